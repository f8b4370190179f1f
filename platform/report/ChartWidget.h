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
    QSize sizeHint() const override { return {480, 300}; }
    QSize minimumSizeHint() const override { return {240, 160}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double pxPerMm() const;
    ChartData data_;
    QLocale locale_;
};

} // namespace report
