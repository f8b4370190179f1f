#pragma once
#include "report/Chart.h"

#include <QWidget>

namespace report {

// A chart on screen: the same page items the printed and exported chart is made of, laid out in the
// widget's own size (millimetres at the screen's resolution) and drawn by the page painter.
class ChartWidget : public QWidget {
    Q_OBJECT
public:
    explicit ChartWidget(QWidget* parent = nullptr);
    const ChartData& data() const { return data_; }
    void setData(ChartData data);
    void setChartLocale(const QLocale& locale);
    // The items as the widget draws them now, in millimetres from its top-left corner.
    std::vector<PageItem> items() const;
    // What the pointer at POS (in the widget) is over: the whole name of the category there and its values,
    // one line a series; empty over no category. Shown as the tooltip, since a long name may be shortened.
    QString toolTipAt(const QPoint& pos) const;
    QSize sizeHint() const override { return {480, 300}; }
    QSize minimumSizeHint() const override { return {240, 160}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    double pxPerMm() const;
    QRectF box() const;
    ChartData data_;
    QLocale locale_;
};

} // namespace report
