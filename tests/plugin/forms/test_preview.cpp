// The preview window driven by keys and clicks while it runs modally.
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>

#include "ScratchPath.h"

#include "FormsTestSupport.h"
#include "TF_Preview.h"
#include "controls/NumEdit.h"
#include "report/Viewer.h"
#include "ui/FormatSettings.h"
#include "ui/testing/RecordingDialogService.h"

namespace {

// Drives a preview window through synthetic keys and clicks while its modal loop runs, and checks
// page, scroll position, zoom, focus and report generation. A test builds a PagedReport and hands
// `run` a body, which is queued before Execute blocks and so executes inside the loop. Control
// comes back to the test once the window has closed, and some checks wait until then. Window and
// dialog recorder belong to the fixture, so a test that calls `run` again reuses the same window.
class PreviewTest : public ::testing::Test {
protected:
    // Opens the window with Execute and runs `body` inside its modal loop; the window is
    // closed afterwards if the body left it open. Returns when Execute returned.
    void run(report::Report& report, const std::function<void()>& body)
    {
        // Guards against a vacuous pass: if Execute returned before the timer fired, none of the
        // body's checks would have run, and the expectation after Execute reports it.
        bool ran = false;
        // Queued before Execute because Execute does not return until the window closes; the zero
        // timer fires once the modal loop handles events.
        QTimer::singleShot(0, preview.get(), [&] {
            // Focus and key checks need an active window, since QApplication::focusWidget() is
            // null while the application has none.
            if (QTest::qWaitForWindowActive(preview.get()))
                body();
            else
                ADD_FAILURE() << "the preview window never became active";
            ran = true;
            // Without this close, a body that leaves the window open would keep Execute from
            // returning. A failed ASSERT in the body returns from that lambda alone, so this line
            // is still reached.
            if (preview->isVisible())
                preview->close();
        });
        preview->Execute(report);
        EXPECT_TRUE(ran);
    }
    // Reads the viewer's own page number and not the page box, so that a test can compare the two.
    int page() const { return preview->ppViewer1->absolutePageNo(); }
    QScrollBar* vertical() const { return preview->ppViewer1->verticalScrollBar(); }

    std::shared_ptr<ui::testing::RecordingDialogService> dialogs =
        std::make_shared<ui::testing::RecordingDialogService>();
    // Members are built in this order and destroyed in reverse, so the recording service is in
    // place before the window exists and until it is gone.
    ui::ScopedDialogService scoped{dialogs};
    std::unique_ptr<TF_Preview> preview = std::make_unique<TF_Preview>();
};

TEST_F(PreviewTest, OpeningShowsPageOneAndEnteringThePageBoxAgainDoesNotRegenerate)
{
    PagedReport paged(5);
    run(paged.report, [&] {
        EXPECT_TRUE(preview->isMaximized());
        // The one generation has already happened when the body starts; the count must still be 1
        // after the focus changes below.
        EXPECT_EQ(paged.runs, 1);
        EXPECT_TRUE(preview->IsExecuted());
        EXPECT_EQ(page(), 1);
        EXPECT_EQ(preview->NumEdit1->Value(), 1);
        EXPECT_EQ(QApplication::focusWidget(), preview->NumEdit1);
        EXPECT_EQ(preview->AdrockComboBox1->currentIndex(), 0);
        // Delivers pending events first, so the label is compared with the viewer's status after
        // any queued update.
        QCoreApplication::processEvents();
        EXPECT_NE(preview->L_Status->text(), "...");
        EXPECT_EQ(preview->L_Status->text(), preview->ppViewer1->status());

        // Ctrl+Z moves to the zoom list and Ctrl+G back to the page box, which is the first
        // re-entry by keyboard.
        typeKey(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(QApplication::focusWidget(), preview->AdrockComboBox1);
        typeKey(Qt::Key_G, Qt::ControlModifier);
        EXPECT_EQ(QApplication::focusWidget(), preview->NumEdit1);
        // Tab leaves the box and the click enters it again, so the run count below covers entry by
        // mouse as well.
        typeKey(Qt::Key_Tab);
        QTest::mouseClick(preview->NumEdit1, Qt::LeftButton);
        EXPECT_EQ(QApplication::focusWidget(), preview->NumEdit1);
        EXPECT_EQ(paged.runs, 1);

        EXPECT_TRUE(preview->grab().save(ScratchPath(QStringLiteral("preview_window.png"))));
    });
    EXPECT_FALSE(preview->isVisible());
    // A new showing generates again.
    run(paged.report, [&] { EXPECT_EQ(paged.runs, 2); });
}

TEST_F(PreviewTest, ThePageBoxFollowsTheNavigationButtons)
{
    // The steps build on each other: 1 to 2 to 3, back to 2, last page 5, next stays at 5, first
    // page 1, previous stays at 1.
    struct Step {
        const char* button;
        int expected;
    } steps[] = {{"SpeedButton5", 2}, {"SpeedButton5", 3}, {"SpeedButton4", 2},
                 {"SpeedButton6", 5}, {"SpeedButton5", 5}, {"SpeedButton3", 1}, {"SpeedButton4", 1}};
    PagedReport paged(5);
    run(paged.report, [&] {
        for (const Step& s : steps) {
            QTest::mouseClick(preview->findChild<TSpeedButton*>(s.button), Qt::LeftButton);
            EXPECT_EQ(page(), s.expected) << s.button;
            EXPECT_EQ(preview->NumEdit1->Value(), s.expected) << s.button;
        }
    });
}

TEST_F(PreviewTest, ATypedPageIsShownOnEnterAndANumberAboveTheLastIsHandled)
{
    // With five pages, 99 ends on 5 and 0 on 1, the nearest existing page; 2 after 4 shows that
    // going backwards works too.
    struct Case {
        const char* typed;
        int expectedPage;
    } cases[] = {{"4", 4}, {"2", 2}, {"99", 5}, {"0", 1}};
    PagedReport paged(5);
    run(paged.report, [&] {
        for (const Case& c : cases) {
            // The typed digits must replace the old number; without the selection they would be
            // added to it.
            preview->NumEdit1->selectAll();
            QTest::keyClicks(preview->NumEdit1, c.typed);
            typeKey(Qt::Key_Return);
            EXPECT_EQ(page(), c.expectedPage) << c.typed;
            // Enter belongs to the page box here and must not close the window.
            EXPECT_TRUE(preview->isVisible());
        }
        // Leaving the box goes to the typed page too.
        preview->NumEdit1->selectAll();
        QTest::keyClicks(preview->NumEdit1, "3");
        // Moves the focus to the zoom list, so the box is left without Enter.
        typeKey(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(page(), 3);
    });
    // The out-of-range numbers 99 and 0 are corrected silently, with no message box.
    EXPECT_TRUE(dialogs->messages.empty());
}

TEST_F(PreviewTest, PageDownWalksThroughAPageAndOnToTheTopOfTheNext)
{
    PagedReport paged(3);
    run(paged.report, [&] {
        QScrollBar* v = vertical();
        const int bottom = v->maximum();
        // On a shorter page the first press would already reach the bottom and the walk would
        // prove nothing.
        ASSERT_GT(bottom, 10 * v->singleStep()) << "the page must be taller than the viewer for this test";
        int expected = 0;
        int presses = 0;
        while (expected < bottom) {
            typeKey(Qt::Key_PageDown);
            // Each press moves ten single steps, capped at the bottom: with a step of 20 and a
            // bottom of 450, the positions are 200, 400 and 450.
            expected = std::min(bottom, expected + 10 * v->singleStep());
            ASSERT_EQ(page(), 1);
            ASSERT_EQ(v->value(), expected);
            // Ends the loop with a failure should the position stop growing, for instance with a
            // single step of 0.
            ASSERT_LT(++presses, 100);
        }
        // The bar is at its maximum now, so this press has nothing left to scroll and turns the
        // page.
        typeKey(Qt::Key_PageDown);
        EXPECT_EQ(page(), 2);
        EXPECT_EQ(v->value(), 0);
        EXPECT_EQ(preview->NumEdit1->Value(), 2);

        // Page Up at the top goes to the bottom of the previous page.
        typeKey(Qt::Key_PageUp);
        EXPECT_EQ(page(), 1);
        EXPECT_EQ(v->value(), v->maximum());
        typeKey(Qt::Key_PageUp);
        EXPECT_EQ(page(), 1);
        EXPECT_EQ(v->value(), v->maximum() - 10 * v->singleStep());

        // Nothing before the first page and nothing after the last.
        typeKey(Qt::Key_Home);
        // After Home there is neither room above nor an earlier page, so the key must change
        // nothing.
        typeKey(Qt::Key_PageUp);
        EXPECT_EQ(page(), 1);
        EXPECT_EQ(v->value(), 0);
        // Ctrl+End opens the last page at its top, so End is needed as well to reach the bottom
        // before Page Down is tried.
        typeKey(Qt::Key_End, Qt::ControlModifier);
        typeKey(Qt::Key_End);
        typeKey(Qt::Key_PageDown);
        EXPECT_EQ(page(), 3);
        EXPECT_EQ(v->value(), v->maximum());
    });
}

TEST_F(PreviewTest, HomeEndAndArrowKeysInThePageBox)
{
    PagedReport paged(5);
    run(paged.report, [&] {
        QScrollBar* v = vertical();
        QScrollBar* h = preview->ppViewer1->horizontalScrollBar();
        const int step = v->singleStep();
        // Each row starts where the one before ended. In `value`, -2 means one step above the
        // bottom, which is where Up leads after End.
        struct Step {
            Qt::Key key;
            Qt::KeyboardModifiers mods;
            int page;
            int value;  // -1: the bottom of the page
        } steps[] = {
            {Qt::Key_End, Qt::ControlModifier, 5, 0},
            {Qt::Key_End, Qt::NoModifier, 5, -1},
            {Qt::Key_Up, Qt::NoModifier, 5, -2},
            {Qt::Key_Home, Qt::ControlModifier, 1, 0},
            {Qt::Key_Down, Qt::NoModifier, 1, step},
            {Qt::Key_Down, Qt::NoModifier, 1, 2 * step},
            {Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier, 1, 0},
        };
        for (const Step& s : steps) {
            typeKey(s.key, s.mods);
            EXPECT_EQ(page(), s.page) << s.key;
            // The markers are resolved after the key was handled, because the bar's maximum is
            // known only for the page then shown.
            const int expected = s.value == -1 ? v->maximum() : s.value == -2 ? v->maximum() - step : s.value;
            EXPECT_EQ(v->value(), expected) << s.key;
            EXPECT_EQ(preview->NumEdit1->Value(), s.page);
        }
        // Ctrl+Shift+Home on a later page only scrolls to the top.
        QTest::mouseClick(preview->SpeedButton5, Qt::LeftButton);
        typeKey(Qt::Key_End);
        typeKey(Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(page(), 2);
        EXPECT_EQ(v->value(), 0);
        // Left and Right move the horizontal bar by one step (at a zoom wider than the viewer).
        preview->ppViewer1->setZoomPercentage(300);
        // A bar without range could not move, and the step checks below would fail for the wrong
        // reason.
        ASSERT_GT(h->maximum(), 0);
        typeKey(Qt::Key_Right);
        typeKey(Qt::Key_Right);
        EXPECT_EQ(h->value(), 2 * h->singleStep());
        typeKey(Qt::Key_Left);
        EXPECT_EQ(h->value(), h->singleStep());
    });
}

TEST_F(PreviewTest, ZoomChoicesAndTamanhoNormalEqualsHundredPercent)
{
    PagedReport paged(2);
    run(paged.report, [&] {
        // The keys walk the list from its last entry to its first and then down, so the order of
        // the rows matters.
        struct Step {
            Qt::Key key;
            const char* item;
            report::Viewer::ZoomSetting setting;
        } steps[] = {
            {Qt::Key_End, "150%", report::Viewer::ZoomSetting::Percentage},
            {Qt::Key_Up, "100%", report::Viewer::ZoomSetting::Percentage},
            {Qt::Key_Home, "Largura da Página", report::Viewer::ZoomSetting::PageWidth},
            {Qt::Key_Down, "Página Inteira", report::Viewer::ZoomSetting::WholePage},
            {Qt::Key_Down, "Tamanho Normal", report::Viewer::ZoomSetting::Percentage},
            {Qt::Key_Down, "10%", report::Viewer::ZoomSetting::Percentage},
        };
        QHash<QString, double> scale;
        for (const Step& s : steps) {
            // Every choice sends the focus back to the page box, so the list has to be entered
            // again before each key.
            typeKey(Qt::Key_Z, Qt::ControlModifier);
            ASSERT_EQ(QApplication::focusWidget(), preview->AdrockComboBox1);
            typeKey(s.key);
            EXPECT_EQ(preview->AdrockComboBox1->currentText(), QString::fromUtf8(s.item));
            EXPECT_EQ(preview->ppViewer1->zoomSetting(), s.setting) << s.item;
            EXPECT_EQ(QApplication::focusWidget(), preview->NumEdit1) << "focus back in the page box";
            scale[QString::fromUtf8(s.item)] = preview->ppViewer1->pixelsPerMm();
        }
        // The two entries are different items, yet must give the same pixels per millimetre.
        EXPECT_DOUBLE_EQ(scale["Tamanho Normal"], scale["100%"]);
        // 10% was the last step, so it is the percentage still in force.
        EXPECT_EQ(preview->ppViewer1->zoomPercentage(), 10);
        EXPECT_NE(scale["150%"], scale["100%"]);
        // Changing the zoom redraws the pages already laid out and must not generate the report
        // again.
        EXPECT_EQ(paged.runs, 1);
    });
}

TEST_F(PreviewTest, EscClosesTheWindowFromAnywhere)
{
    // The focus changes are stored as functions because they have to happen later, inside the
    // modal loop.
    struct Case {
        const char* where;
        std::function<void()> focus;
    } cases[] = {
        {"page box", [&] { preview->NumEdit1->setFocus(); }},
        {"zoom list", [&] { preview->AdrockComboBox1->setFocus(); }},
        {"no control", [&] { preview->NumEdit1->clearFocus(); }},
    };
    PagedReport paged(2);
    for (const Case& c : cases) {
        // A new spy per case starts at zero; a count of exactly 1 shows that Esc goes through the
        // action and fires it once.
        QSignalSpy sair(preview->Sair1, &QAction::triggered);
        // Sampled inside the body, since `run` closes a window left open and would hide the
        // failure. Starting at true makes a body that never ran fail too.
        bool stillOpen = true;
        run(paged.report, [&] {
            c.focus();
            typeKey(Qt::Key_Escape);
            stillOpen = preview->isVisible();
        });
        EXPECT_FALSE(stillOpen) << c.where;
        EXPECT_EQ(sair.count(), 1) << c.where;
    }
}

TEST_F(PreviewTest, ClosingBeforeTheLastPageStopsTheLayout)
{
    // So many pages that the layout is still going on when the body closes the window.
    PagedReport paged(20000);
    bool incompleteWhenClosed = false;
    run(paged.report, [&] {
        incompleteWhenClosed = !paged.report.layoutComplete();
        preview->close();
    });
    ASSERT_TRUE(incompleteWhenClosed) << "the report was laid out before the window could close";
    EXPECT_FALSE(paged.report.layoutRunning());
    // The count is taken after closing; the two rounds of events give any layout work still queued
    // the chance to add pages.
    const int pages = paged.report.pages().count();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(paged.report.pages().count(), pages) << "pages were still laid out after the window closed";
}

TEST_F(PreviewTest, CtrlPPrintsTheViewedReport)
{
    PagedReport paged(4);
    int dialogsShown = 0;
    int offeredPages = 0;
    // Replaces the print dialog, so the test can count its showings and read the page range
    // offered without a user.
    paged.report.setPrintDialog([&](QPrinter&, report::PrintRange& range) {
        ++dialogsShown;
        offeredPages = range.maxPage;
        return false;  // cancelled: nothing printed
    });
    run(paged.report, [&] {
        typeKey(Qt::Key_P, Qt::ControlModifier);
        EXPECT_EQ(dialogsShown, 1);
        EXPECT_EQ(offeredPages, 4);
        EXPECT_TRUE(preview->isVisible());
        // The button must reach the same dialog as Ctrl+P, also after a cancelled attempt.
        QTest::mouseClick(preview->B_Imprime, Qt::LeftButton);
        EXPECT_EQ(dialogsShown, 2);
    });
}

TEST_F(PreviewTest, AFailedGenerationLeavesExecutedFalseAndTheNextEntryTriesAgain)
{
    PagedReport paged(3);
    // Just the first generation fails; the retry further down succeeds.
    paged.failNextRuns = 1;
    run(paged.report, [&] {
        // The failure happened while opening, so its message is already recorded when the body
        // starts.
        ASSERT_EQ(dialogs->messages.size(), 1u);
        EXPECT_TRUE(dialogs->messages[0].text.contains("falha ao gerar"));
        EXPECT_FALSE(preview->IsExecuted()) << paged.runs;
        EXPECT_TRUE(preview->isVisible());
        // Leaving and re-entering the page box starts a new attempt, because the report does not
        // count as executed. The failed run is counted too, hence 2.
        typeKey(Qt::Key_Z, Qt::ControlModifier);
        typeKey(Qt::Key_G, Qt::ControlModifier);
        EXPECT_EQ(paged.runs, 2);
        EXPECT_TRUE(preview->IsExecuted());
        EXPECT_EQ(page(), 1);
    });
}

TEST_F(PreviewTest, LargePageNumbersShowTheThousandsSeparatorOutsideTheBox)
{
    // A copy of settings that outlive this test; they are put back at the end so that later tests
    // see their own separators.
    ui::FormatSettings saved = ui::formatSettings();
    ui::formatSettings().decimalSeparator = QLatin1Char(',');
    ui::formatSettings().thousandSeparator = QLatin1Char('.');
    PagedReport paged(1200, 250);
    run(paged.report, [&] {
        typeKey(Qt::Key_End, Qt::ControlModifier);
        EXPECT_EQ(page(), 1200);
        EXPECT_EQ(preview->NumEdit1->Value(), 1200);
        typeKey(Qt::Key_Z, Qt::ControlModifier);
        // The focus is in the zoom list now, so the box shows the formatted number; back inside
        // it, the plain digits return for editing.
        EXPECT_EQ(preview->NumEdit1->DisplayText(), "1.200");
        typeKey(Qt::Key_G, Qt::ControlModifier);
        EXPECT_EQ(preview->NumEdit1->text(), "1200");
    });
    ui::formatSettings() = saved;
}

}  // namespace
