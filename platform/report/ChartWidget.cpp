/*
 * Draws a chart by laying its data out as page items in millimetres and giving them to the page
 * painter as a single page. Painting and tooltips work from the same box, data and locale, so the
 * pointer is matched against the columns of the current layout. The layout is not cached: each
 * paint or tooltip request computes it afresh, and the setters just store their value and schedule
 * a repaint.
 */
#include "report/ChartWidget.h"

#include "report/PagePainter.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace report {

ChartWidget::ChartWidget(QWidget* parent) : QWidget(parent) {
    // Qt skips clearing the background for this widget, so paintEvent has to cover the whole
    // rectangle itself; its white fill does that.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void ChartWidget::setData(ChartData data) {
    data_ = std::move(data);
    update();
}

void ChartWidget::setChartLocale(const QLocale& locale) {
    locale_ = locale;
    update();
}

double ChartWidget::pxPerMm() const {
    // At 96 dpi this is about 3.78 pixels a millimetre. The floor of 1 keeps the divisions by this
    // value finite.
    return std::max(1.0, logicalDpiX() / 25.4);
}

QRectF ChartWidget::box() const {
    const double k = pxPerMm();
    return QRectF(2, 2, width() / k - 4, height() / k - 4);
}

std::vector<PageItem> ChartWidget::items() const {
    return layoutChart(data_, box(), locale_);
}

QString ChartWidget::toolTipAt(const QPoint& pos) const {
    const QPointF mm = QPointF(pos) / pxPerMm();
    const std::vector<QRectF> columns = chartCategorySlots(data_, box(), locale_);
    for (size_t c = 0; c < columns.size() && c < size_t(data_.categories.size()); ++c) {
        if (!columns[c].contains(mm)) continue;
        QStringList lines{data_.categories[int(c)]};
        for (const ChartSeries& s : data_.series)
            if (c < s.values.size())
                lines << s.name + QStringLiteral(": ") + locale_.toString(s.values[c], 'f', std::max(0, data_.decimals));
        return lines.join(u'\n');
    }
    return {};
}

bool ChartWidget::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = toolTipAt(help->pos());
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, this);
        return true;
    }
    return QWidget::event(event);
}

void ChartWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    Page page;
    page.number = 1;
    page.sizeMm = QSizeF(width() / pxPerMm(), height() / pxPerMm());
    page.items = items();
    PagePainter::paint(painter, page, pxPerMm(), QPointF(0, 0), 1);
}

} // namespace report
