/*
 * Drives the viewer with a report of 200 rows and checks page numbers, status text, zoom,
 * scrolling, keys and painting. PrintToDevices returns once the first page exists, and the
 * remaining pages are laid out as the event loop runs. Tests that need the final page count
 * therefore call finishLayout first, while others use the unfinished state on purpose. The viewer
 * works on the report through a plain pointer, so the fixture keeps the report alive longer than
 * the viewer.
 */
#include "ReportFixture.h"
#include "report/Viewer.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace report;

namespace {

class ViewerTest : public ::testing::Test {
protected:
    void SetUp() override {
        fixture::ensureApp();
        built = fixture::build(fixture::manyRows(200));
        viewer = std::make_unique<Viewer>();
        viewer->resize(800, 600);
        viewer->setReport(built.report.get());
        viewer->show();
    }
    // Lets the event loop lay out the remaining pages; bounded by page count, not by time.
    void finishLayout() {
        for (int i = 0; i < 10000 && !built.report->layoutComplete(); ++i)
            QCoreApplication::processEvents();
        // A failed assertion here only leaves this helper; the calling test still goes on.
        ASSERT_TRUE(built.report->layoutComplete());
    }
    // Declared before viewer so that it is destroyed after it: members go in reverse order, and
    // the viewer holds a pointer to this report.
    fixture::Built built;
    std::unique_ptr<Viewer> viewer;
};

TEST_F(ViewerTest, ShowsPageOneAsSoonAsItExistsAndTheRestFromTheEventLoop) {
    // The spy must exist before PrintToDevices, which already emits the signal for page 1.
    QSignalSpy pages(viewer.get(), &Viewer::pageChanged);
    built.report->PrintToDevices();
    EXPECT_EQ(viewer->absolutePageNo(), 1);
    EXPECT_EQ(viewer->pageCount(), 1);
    EXPECT_FALSE(viewer->pageCountFinal());
    ASSERT_EQ(pages.count(), 1);
    EXPECT_EQ(pages.at(0).at(0).toInt(), 1);
    // While the layout runs, the total is only the number of pages so far, and the suffix marks it
    // as provisional.
    EXPECT_EQ(viewer->status(), "Página 1 de 1 (gerando...)");
    finishLayout();
    EXPECT_GE(viewer->pageCount(), 3);
    EXPECT_EQ(viewer->status(), QString("Página 1 de %1").arg(viewer->pageCount()));
    EXPECT_EQ(viewer->absolutePageNo(), 1);
}

TEST_F(ViewerTest, NavigatesAndSignalsEveryPageChange) {
    built.report->PrintToDevices();
    finishLayout();
    // Read after the layout has finished, so n is the final count that lastPage and the limits
    // below refer to.
    const int n = viewer->pageCount();
    QSignalSpy pages(viewer.get(), &Viewer::pageChanged);
    QSignalSpy status(viewer.get(), &Viewer::statusChanged);
    // Each step starts from the page where the one before it ended. Moves past either end stop
    // there: n + 50 gives n, while 0 and -4 give 1.
    struct Step {
        std::function<void()> action;
        int expected;
    } steps[] = {
        {[&] { viewer->nextPage(); }, 2},       {[&] { viewer->nextPage(); }, 3},
        {[&] { viewer->priorPage(); }, 2},      {[&] { viewer->lastPage(); }, n},
        {[&] { viewer->nextPage(); }, n},       {[&] { viewer->firstPage(); }, 1},
        {[&] { viewer->priorPage(); }, 1},      {[&] { viewer->gotoPage(3); }, 3},
        {[&] { viewer->gotoPage(n + 50); }, n}, {[&] { viewer->gotoPage(0); }, 1},
        {[&] { viewer->gotoPage(-4); }, 1},
    };
    QList<int> expectedSignals;
    int current = 1;
    for (const Step& s : steps) {
        s.action();
        EXPECT_EQ(viewer->absolutePageNo(), s.expected);
        // A step that stays on its page must not signal. With more than three pages the list
        // becomes 2, 3, 2, n, 1, 3, n, 1: eight signals from eleven steps.
        if (s.expected != current) expectedSignals << s.expected;
        current = s.expected;
    }
    QList<int> got;
    for (const auto& args : pages)
        got << args.at(0).toInt();
    EXPECT_EQ(got, expectedSignals);
    EXPECT_EQ(status.count(), expectedSignals.size());
    EXPECT_EQ(viewer->status(), QString("Página 1 de %1").arg(n));
}

TEST_F(ViewerTest, LastPageAndGotoLayOutMissingPagesFirst) {
    built.report->PrintToDevices();
    // Makes sure pages are still missing; otherwise the calls below would have nothing to lay out.
    ASSERT_FALSE(built.report->layoutComplete());
    // No events are processed in this test, so gotoPage and lastPage have to lay out the missing
    // pages themselves before they return.
    viewer->gotoPage(3);
    EXPECT_EQ(viewer->absolutePageNo(), 3);
    viewer->lastPage();
    EXPECT_TRUE(built.report->layoutComplete());
    EXPECT_EQ(viewer->absolutePageNo(), viewer->pageCount());
}

TEST_F(ViewerTest, ZoomSettingsFitThePage) {
    built.report->PrintToDevices();
    // Pixels per millimetre at real size, with 25.4 mm to the inch. At 96 dpi this is about 3.78.
    const double real = viewer->logicalDpiX() / 25.4;
    const QSize vp = viewer->viewport()->size();

    viewer->setZoomPercentage(100);
    EXPECT_DOUBLE_EQ(viewer->pixelsPerMm(), real);
    EXPECT_EQ(viewer->zoomPercentage(), 100);
    EXPECT_EQ(viewer->zoomSetting(), Viewer::ZoomSetting::Percentage);
    viewer->setZoomPercentage(50);
    EXPECT_DOUBLE_EQ(viewer->pixelsPerMm(), real / 2);
    // The paper is 210 mm wide. At 96 dpi and 50 percent that is 210 * 1.89 = 396.85, rounded to
    // 397 pixels.
    EXPECT_EQ(viewer->pageRect().width(), int(std::lround(210 * real / 2)));

    viewer->setZoomSetting(Viewer::ZoomSetting::PageWidth);
    // The page and a gap on either side fill the width, with one pixel allowed for rounding.
    EXPECT_NEAR(viewer->pageRect().width(), vp.width() - 2 * viewer->pageSpacing(), 1);
    EXPECT_GT(viewer->verticalScrollBar()->maximum(), 0);

    viewer->setZoomSetting(Viewer::ZoomSetting::WholePage);
    const QRect page = viewer->pageRect();
    // Both sides have to fit, so the tighter one sets the scale and the other may leave room.
    EXPECT_LE(page.height(), vp.height() - 2 * viewer->pageSpacing() + 1);
    EXPECT_LE(page.width(), vp.width() - 2 * viewer->pageSpacing() + 1);
    EXPECT_EQ(viewer->verticalScrollBar()->maximum(), 0);
}

TEST_F(ViewerTest, ScrollBarsCoverThePageAtTheZoom) {
    built.report->PrintToDevices();
    viewer->setZoomPercentage(150);
    const QRect page = viewer->pageRect();
    QScrollBar* v = viewer->verticalScrollBar();
    QScrollBar* h = viewer->horizontalScrollBar();
    // The range is the page plus a gap at both ends, less what is visible. Unlike the width below,
    // the height needs no lower limit of 0, as the page is taller than the view at this zoom.
    EXPECT_EQ(v->maximum(), page.height() + 2 * viewer->pageSpacing() - viewer->clientHeight());
    EXPECT_EQ(h->maximum(),
              std::max(0, page.width() + 2 * viewer->pageSpacing() - viewer->viewport()->width()));
    v->setValue(100);
    // Scrolling moves the page rectangle up, so its top may be negative, above the edge of the
    // viewport.
    EXPECT_EQ(viewer->pageRect().top(), viewer->pageSpacing() - 100);
}

TEST_F(ViewerTest, PageKeysWalkThroughThePageAndOnToTheNext) {
    built.report->PrintToDevices();
    finishLayout();
    // At this zoom the page is taller than the view, so Page Down has something to scroll before
    // it changes page.
    viewer->setZoomPercentage(150);
    QScrollBar* v = viewer->verticalScrollBar();
    ASSERT_GT(v->maximum(), 0);
    int presses = 0;
    // The limit on presses ends the loop if the key never reaches page 2.
    while (viewer->absolutePageNo() == 1 && presses < 1000) {
        QTest::keyClick(viewer.get(), Qt::Key_PageDown);
        ++presses;
    }
    EXPECT_EQ(viewer->absolutePageNo(), 2);
    EXPECT_EQ(v->value(), 0);
    EXPECT_GT(presses, 1); // it scrolled within page 1 before moving on
    QTest::keyClick(viewer.get(), Qt::Key_PageUp);
    EXPECT_EQ(viewer->absolutePageNo(), 1);
    // Going back lands at the bottom of the earlier page, so reading continues upwards without a
    // jump.
    EXPECT_EQ(v->value(), v->maximum());

    QTest::keyClick(viewer.get(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(viewer->absolutePageNo(), viewer->pageCount());
    v->setValue(200);
    // With Shift added, Ctrl+Home goes to the top of the current page; without it, to the first
    // page.
    QTest::keyClick(viewer.get(), Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(viewer->absolutePageNo(), viewer->pageCount());
    EXPECT_EQ(v->value(), 0);
    QTest::keyClick(viewer.get(), Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(viewer->absolutePageNo(), 1);
    QTest::keyClick(viewer.get(), Qt::Key_Down);
    // Relies on Ctrl+Home having left the scroll bar at 0, so one step is the whole value.
    EXPECT_EQ(v->value(), v->singleStep());
}

TEST_F(ViewerTest, PaintsThePageItShows) {
    built.report->PrintToDevices();
    viewer->setZoomPercentage(100);
    const QImage shot = viewer->viewport()->grab().toImage();
    const QRect page = viewer->pageRect();
    // Background outside the page, paper colour inside, and some black ink from the texts.
    EXPECT_EQ(shot.pixelColor(5, 5).rgb(), viewer->palette().color(QPalette::Dark).rgb());
    int dark = 0;
    // Takes every second pixel in both directions, about a quarter of them. The bounds are cut to
    // the image because the page can reach beyond the viewport, where there is no pixel to read.
    for (int y = page.top() + 1; y < std::min(page.bottom(), shot.height()); y += 2)
        for (int x = page.left() + 1; x < std::min(page.right(), shot.width()); x += 2)
            if (qGray(shot.pixel(x, y)) < 100) ++dark;
    EXPECT_GT(dark, 50);
}

TEST_F(ViewerTest, AFailingRunShowsItsErrorInTheStatus) {
    struct Failing : DataPipeline {
        int row = 0;
        void first() override { row = 0; }
        // The data never ends, so only the exception can stop this run.
        bool eof() const override { return false; }
        void next() override {
            // The first 150 calls succeed and the 151st throws, late enough for a page to be
            // finished before the failure.
            if (++row > 150) throw std::runtime_error("conexão perdida");
        }
        QVariant value(const QString&) const override { return row; }
    } failing;
    built.report->setPipeline(&failing);
    QSignalSpy failed(built.report.get(), &Report::layoutFailed);
    built.report->PrintToDevices();
    // The failure is expected from the event loop, after PrintToDevices has returned. The count
    // keeps the test from hanging if it never comes.
    for (int i = 0; i < 1000 && failed.isEmpty(); ++i)
        QCoreApplication::processEvents();
    ASSERT_EQ(failed.count(), 1);
    EXPECT_TRUE(viewer->status().contains("conexão perdida"));
    // Pages finished before the error stay in the viewer.
    EXPECT_GE(viewer->pageCount(), 1);
}

} // namespace
