#pragma once
#include "report/Component.h"
#include "report/Page.h"

#include <QByteArray>
#include <QColor>
#include <QLocale>
#include <QRectF>
#include <QSizeF>
#include <QStringList>
#include <vector>

namespace report {

// One series of a bar chart: a value per category, drawn in one colour and named in the legend.
struct ChartSeries {
    QString name;
    QColor color;
    std::vector<double> values; // one per category
};

// What a bar chart shows. With `stacked` the series of a category stand on each other in one bar;
// otherwise each series has a bar of its own beside the others.
struct ChartData {
    QString title;
    QStringList categories;
    std::vector<ChartSeries> series;
    bool stacked = false;
    bool valueLabels = true; // each bar (or stack) carries its value
    int decimals =
        2; // of the value labels, in the locale's own form; the axis shows what its step needs, up to these
};

// Lays CHART out in BOX (millimetres on the page) as page items (boxes, lines, texts), so every device that
// draws pages (screen, printer, PDF, SVG) draws the same chart. Numbers follow LOCALE. From the top: the
// title, the plot (axis numbers on the left, round steps from zero, a light grid, the bars, their values,
// the category names under them in at most two lines, the first keeping a longer name's beginning and the
// second its end), the legend in rows at the foot. Bars are boxes
// without a border; legend swatches have one. Texts are named "chart.title", "chart.axis", "chart.value",
// "chart.category" and "chart.legend".
std::vector<PageItem> layoutChart(const ChartData& chart, const QRectF& box, const QLocale& locale);

// Each category's column in the chart LAYOUTCHART lays out in BOX: its bars and its name, in category order.
std::vector<QRectF> chartCategorySlots(const ChartData& chart, const QRectF& box, const QLocale& locale);

// A chart printed in a band: lays its data out in its own rectangle.
class Chart : public Component {
public:
    explicit Chart(QString name);
    const ChartData& data() const { return data_; }
    void setData(ChartData data) { data_ = std::move(data); }
    double render(const RenderContext& ctx, std::vector<PageItem>& out) const override;

private:
    ChartData data_;
};

// The chart as one self-contained SVG document of SIZE millimetres (for an HTML page).
QByteArray chartSvg(const ChartData& chart, const QSizeF& sizeMm, const QLocale& locale);

} // namespace report
