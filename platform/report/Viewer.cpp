/*
 * Shows one page of a report at a time in a scrollable area and follows the run through the
 * report's signals. page_ is the page on view, counted from 1, with 0 for none; moves between
 * pages end in showPage, which scrolls to the top, repaints and announces the change. Asking for a
 * page beyond those laid out makes the report lay out more at once. Scroll ranges and painting
 * both rest on pageSizeMm and pixelsPerMm, so a change of page, zoom or widget size must be
 * followed by updateScrollBars.
 */
#include "report/Viewer.h"

#include "report/PagePainter.h"
#include "report/Report.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

namespace report {

Viewer::Viewer(QWidget* parent) : QAbstractScrollArea(parent) {
    // A bar that came and went would change the viewport width, and with it the page-width zoom,
    // which could make the bar come and go again.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setSingleStep(20);
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    status_ = QString();
}

Viewer::~Viewer() = default;

void Viewer::setReport(Report* report) {
    // Without this the previous report would go on driving the viewer.
    if (report_) disconnect(report_, nullptr, this, nullptr);
    report_ = report;
    // Resetting to 0 also lets showPage(1) below take effect, since showPage ignores the page
    // already on view.
    page_ = 0;
    failure_.clear();
    if (report_) {
        connect(report_, &Report::layoutStartedSignal, this, &Viewer::onLayoutStarted);
        connect(report_, &Report::pageAdded, this, &Viewer::onPageAdded);
        connect(report_, &Report::layoutFinished, this, &Viewer::onLayoutFinished);
        connect(report_, &Report::layoutFailed, this, &Viewer::onLayoutFailed);
        if (report_->pages().count() > 0) showPage(1);
    }
    updateScrollBars();
    updateStatus();
    viewport()->update();
}

int Viewer::pageCount() const {
    return report_ ? report_->pages().count() : 0;
}

bool Viewer::pageCountFinal() const {
    return report_ && report_->pages().complete;
}

void Viewer::firstPage() {
    gotoPage(1);
}

void Viewer::priorPage() {
    gotoPage(page_ - 1);
}

void Viewer::nextPage() {
    gotoPage(page_ + 1);
}

void Viewer::lastPage() {
    if (!report_) return;
    // layoutAll would start a run if there were none, so the viewer asks only when one has been
    // started.
    if (report_->layoutStarted()) report_->layoutAll();
    gotoPage(pageCount());
}

// Lays out just enough pages to reach n, then cuts n to what exists. With 3 pages ready, asking
// for 7 lays out four more; if the report ends at 5, page 5 is shown. Page 0, from priorPage on
// the first page, becomes 1.
void Viewer::gotoPage(int n) {
    if (!report_) return;
    if (report_->layoutStarted())
        while (n > pageCount() && !report_->layoutComplete())
            report_->layoutNextPage();
    if (pageCount() == 0) return;
    showPage(std::clamp(n, 1, pageCount()));
}

void Viewer::showPage(int n) {
    if (n == page_) return;
    page_ = n;
    verticalScrollBar()->setValue(0);
    updateScrollBars();
    viewport()->update();
    emit pageChanged(page_);
    updateStatus();
}

// The report has already emptied its page list, so the old page number no longer refers to
// anything; onPageAdded brings up page 1 when it arrives.
void Viewer::onLayoutStarted() {
    page_ = 0;
    failure_.clear();
    updateScrollBars();
    updateStatus();
    viewport()->update();
}

void Viewer::onPageAdded(int count) {
    // Only the first page of a run is shown by itself; later ones change the count in the status
    // and leave the reader's page alone.
    if (page_ == 0 && count > 0) showPage(1);
    updateStatus();
}

void Viewer::onLayoutFinished(int) {
    updateStatus();
    // Page-number captions learn the page count only now.
    viewport()->update();
}

void Viewer::onLayoutFailed(const QString& message) {
    // page_ stays, so the pages laid out before the failure can still be read.
    failure_ = message;
    updateStatus();
}

// A failure outranks the page text until a new run or report clears it. The signal goes out only
// when the text differs, so callers may update as often as they like.
void Viewer::updateStatus() {
    QString s;
    if (!failure_.isEmpty())
        s = tr("Erro ao gerar o relatório: ") + failure_;
    else if (report_ && page_ > 0)
        s = pageCountFinal() ? tr("Página %1 de %2").arg(page_).arg(pageCount())
                             : tr("Página %1 de %2 (gerando...)").arg(page_).arg(pageCount());
    else if (report_ && report_->layoutStarted() && !pageCountFinal())
        s = tr("Gerando...");
    if (s == status_) return;
    status_ = s;
    emit statusChanged(status_);
}

bool Viewer::print() {
    if (!report_) return false;
    // Prints the pages of the run on view, completing it first; false means a cancelled dialog as
    // well as no report.
    return report_->printPages();
}

void Viewer::setZoomSetting(ZoomSetting z) {
    zoom_ = z;
    updateScrollBars();
    viewport()->update();
}

void Viewer::setZoomPercentage(int percent) {
    percent_ = std::clamp(percent, 1, 1000);
    zoom_ = ZoomSetting::Percentage;
    updateScrollBars();
    viewport()->update();
}

// A laid-out page keeps its own size, which may differ from the report's if that was changed after
// the run; the report's size serves until a page is shown.
QSizeF Viewer::pageSizeMm() const {
    if (report_ && page_ > 0 && page_ <= pageCount()) return report_->pages().page(page_).sizeMm;
    return report_ ? report_->pageSize() : QSizeF(210, 297);
}

// Fit modes leave spacing_ free on both sides. For A4 in an 840 x 594 pixel area, page width gives
// 840 / 210 = 4 and whole page the smaller of 4 and 594 / 297 = 2. The floor of 0.05 keeps the
// scale positive when the area shrinks to nothing.
double Viewer::pixelsPerMm() const {
    const double real = logicalDpiX() / 25.4;
    const QSizeF mm = pageSizeMm();
    const QSize area = viewport()->size() - QSize(2 * spacing_, 2 * spacing_);
    switch (zoom_) {
    case ZoomSetting::PageWidth:
        return std::max(0.05, area.width() / mm.width());
    case ZoomSetting::WholePage:
        return std::max(0.05, std::min(area.width() / mm.width(), area.height() / mm.height()));
    case ZoomSetting::Percentage:
        break;
    }
    return real * percent_ / 100.0;
}

// Turns the scale in use back into a percentage, so the fit modes report one too: 4 pixels per
// millimetre at 96 dpi is 106.
int Viewer::zoomPercentage() const {
    return int(std::lround(pixelsPerMm() / (logicalDpiX() / 25.4) * 100.0));
}

int Viewer::clientHeight() const {
    return viewport()->height();
}

QRect Viewer::pageRect() const {
    const QSizeF mm = pageSizeMm();
    const double k = pixelsPerMm();
    const int w = int(std::lround(mm.width() * k));
    const int h = int(std::lround(mm.height() * k));
    const int contentW = w + 2 * spacing_;
    int x = spacing_ - horizontalScrollBar()->value();
    // A page narrower than the viewport is centred: 840 pixels in 1000 starts at 80. Vertically it
    // always starts from the top spacing.
    if (contentW < viewport()->width()) x = (viewport()->width() - w) / 2;
    const int y = spacing_ - verticalScrollBar()->value();
    return QRect(x, y, w, h);
}

void Viewer::updateScrollBars() {
    const QSizeF mm = pageSizeMm();
    const double k = pixelsPerMm();
    const int contentW = int(std::lround(mm.width() * k)) + 2 * spacing_;
    const int contentH = int(std::lround(mm.height() * k)) + 2 * spacing_;
    const QSize vp = viewport()->size();
    // The range is the overflow alone: content 1200 high in a viewport of 800 scrolls from 0 to
    // 400. The sizes must be computed as in pageRect, or the page's edge could not be scrolled to
    // exactly.
    horizontalScrollBar()->setRange(0, std::max(0, contentW - vp.width()));
    horizontalScrollBar()->setPageStep(vp.width());
    verticalScrollBar()->setRange(0, std::max(0, contentH - vp.height()));
    verticalScrollBar()->setPageStep(vp.height());
}

void Viewer::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // In the fit modes a new viewport size changes the scale as well as the overflow.
    updateScrollBars();
}

void Viewer::scrollContentsBy(int, int) {
    // pageRect reads the scroll bars while painting, so a repaint is all that scrolling needs.
    viewport()->update();
}

void Viewer::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().color(QPalette::Dark));
    if (!report_ || page_ < 1 || page_ > pageCount()) return;
    const QRect r = pageRect();
    painter.fillRect(r, palette().color(QPalette::Base));
    painter.setPen(palette().color(QPalette::Shadow));
    // drawRect's outline reaches one pixel past the given width and height, so the rectangle is
    // reduced to keep it on the page.
    painter.drawRect(r.adjusted(0, 0, -1, -1));
    // Zero tells the painter that the count is not final yet.
    const int total = pageCountFinal() ? pageCount() : 0;
    PagePainter::paint(painter, report_->pages().page(page_), pixelsPerMm(), r.topLeft(), total);
}

void Viewer::keyPressEvent(QKeyEvent* event) {
    QScrollBar* v = verticalScrollBar();
    QScrollBar* h = horizontalScrollBar();
    const bool ctrl = event->modifiers() == Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_PageDown:
        // At the bottom of a page the key moves on. While the run is incomplete one page past the
        // count is allowed: on page 3 of 3, 3 < 4 holds and nextPage lays out the fourth.
        if (v->value() >= v->maximum() && page_ < pageCount() + (pageCountFinal() ? 0 : 1)) {
            const int before = page_;
            nextPage();
            if (page_ != before) v->setValue(0);
        } else {
            v->setValue(v->value() + 10 * v->singleStep());
        }
        break;
    case Qt::Key_PageUp:
        if (v->value() <= 0 && page_ > 1) {
            priorPage();
            // Going back lands at the bottom of the previous page, so reading upwards continues;
            // this must follow priorPage, which scrolls to the top and sets the new range.
            v->setValue(v->maximum());
        } else {
            v->setValue(v->value() - 10 * v->singleStep());
        }
        break;
    case Qt::Key_Home:
        if (ctrl)
            firstPage();
        else
            v->setValue(0);
        break;
    case Qt::Key_End:
        if (ctrl)
            lastPage();
        else
            v->setValue(v->maximum());
        break;
    case Qt::Key_Up:
        v->setValue(v->value() - v->singleStep());
        break;
    case Qt::Key_Down:
        v->setValue(v->value() + v->singleStep());
        break;
    case Qt::Key_Left:
        h->setValue(h->value() - h->singleStep());
        break;
    case Qt::Key_Right:
        h->setValue(h->value() + h->singleStep());
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        // Returns before accept(), leaving the event to the base class's handling.
        return;
    }
    event->accept();
}

} // namespace report
