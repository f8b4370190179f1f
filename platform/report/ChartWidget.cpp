#include "report/ChartWidget.h"

#include "report/PagePainter.h"

#include <QPainter>

namespace report {

ChartWidget::ChartWidget(QWidget* parent) : QWidget(parent) {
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
    return std::max(1.0, logicalDpiX() / 25.4);
}

std::vector<PageItem> ChartWidget::items() const {
    const double k = pxPerMm();
    return layoutChart(data_, QRectF(2, 2, width() / k - 4, height() / k - 4), locale_);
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
