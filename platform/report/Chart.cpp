#include "report/Chart.h"

#include "common/PlainText.h"

#include "report/PagePainter.h"
#include "report/TextMetrics.h"

#include <QBuffer>
#include <QPainter>
#include <QSvgGenerator>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace report {
namespace {

const QString kFamily = QStringLiteral("Arial");
const FontSpec kTitleFont{kFamily, 9.0, true, false};
const FontSpec kAxisFont{kFamily, 6.0, false, false};
const FontSpec kLegendFont{kFamily, 6.5, false, false};
constexpr double kGap = 1.5; // mm between the chart's parts
constexpr double kMinLabelPt = 4.0;

// An axis from `low` to `high` in steps of `step`, with round numbers at every tick.
struct Scale {
    double low = 0;
    double high = 1;
    double step = 1;
    int decimals = 0; // what the ticks need to show their step
};

Scale niceScale(double minValue, double maxValue, int maxDecimals) {
    Scale s;
    const double low = std::min(0.0, minValue);
    const double high = std::max(0.0, maxValue);
    const double span = high - low;
    if (!(span > 0) || !std::isfinite(span)) return s;
    const double rough = span / 5.0;
    const double magnitude = std::pow(10.0, std::floor(std::log10(rough)));
    double step = magnitude;
    for (double m : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (m * magnitude >= rough) {
            step = m * magnitude;
            break;
        }
    s.step = step;
    s.low = std::floor(low / step + 1e-9) * step;
    s.high = std::ceil(high / step - 1e-9) * step;
    if (s.high <= s.low) s.high = s.low + step;
    s.decimals = step >= 1 ? 0 : std::min(maxDecimals, int(std::ceil(-std::log10(step) - 1e-9)));
    return s;
}

TextItem text(const QRectF& rect, const QString& s, const FontSpec& font, Qt::Alignment align,
              const QString& name) {
    return TextItem{rect, s, font, align, false, name};
}

// The font size at which `s` fits `width`, from `font` down to a floor; the floor when nothing fits.
FontSpec fitted(FontSpec font, const QString& s, double width) {
    while (font.sizePt > kMinLabelPt && TextMetrics::widthMm(font, s) > width)
        font.sizePt -= 0.5;
    return font;
}

// The value shown at the end of a bar or stack.
QString valueText(double v, const ChartData& chart, const QLocale& locale) {
    return locale.toString(v, 'f', std::max(0, chart.decimals));
}

// `s` within `width`, shortened from the middle when it must be: its head and its tail stay, an ellipsis
// between them. Names that differ at their ends ("... RESFRIADOS", "... CONGELADOS") stay apart.
QString elideMiddle(const QString& s, double width) {
    if (TextMetrics::widthMm(kAxisFont, s) <= width) return s;
    const QString dots = QStringLiteral("…");
    qsizetype keep = s.size() - 1;
    while (keep > 1) {
        const qsizetype head = (keep + 1) / 2;
        const QString cut = s.left(head).trimmed() + dots + s.right(keep - head).trimmed();
        if (TextMetrics::widthMm(kAxisFont, cut) <= width) return cut;
        --keep;
    }
    return TextMetrics::fitPrefix(kAxisFont, s, width);
}

// `s` within `width`, shortened from its start when it must be: an ellipsis, then as much of its end as fits.
QString elideStart(const QString& s, double width) {
    if (TextMetrics::widthMm(kAxisFont, s) <= width) return s;
    const QString dots = QStringLiteral("…");
    for (qsizetype keep = s.size() - 1; keep > 0; --keep) {
        const QString cut = dots + s.right(keep).trimmed();
        if (TextMetrics::widthMm(kAxisFont, cut) <= width) return cut;
    }
    return dots;
}

// At most two lines of `s` within `width`, wrapped at blanks. The first line keeps the name's beginning
// (shortened from the middle when one word is too long), the second its end: names that differ only at their
// ends ("... RESFRIADOS", "... CONGELADOS") stay apart.
QStringList categoryLines(const QString& s, double width) {
    const QStringList wrapped = TextMetrics::wrap(kAxisFont, s, width);
    if (wrapped.isEmpty()) return {};
    QStringList lines{elideMiddle(wrapped[0], width)};
    if (wrapped.size() > 1) {
        const qsizetype at = s.indexOf(wrapped[1], wrapped[0].size());
        lines << elideStart(at < 0 ? wrapped.mid(1).join(u' ') : s.mid(at), width);
    }
    return lines;
}

// The legend in rows that fit `width`: swatch, gap, name, gap; returns its height.
double legendHeight(const ChartData& chart, double width, std::vector<std::pair<QPointF, int>>* placed) {
    const double lineH = TextMetrics::lineHeightMm(kLegendFont);
    const double swatch = lineH * 0.8;
    double x = 0;
    double y = 0;
    for (size_t i = 0; i < chart.series.size(); ++i) {
        const double w = swatch + 1.0 + TextMetrics::widthMm(kLegendFont, chart.series[i].name) + 3.0;
        if (x > 0 && x + w > width) {
            x = 0;
            y += lineH + 0.8;
        }
        if (placed) placed->push_back({QPointF(x, y), int(i)});
        x += w;
    }
    return chart.series.empty() ? 0 : y + lineH;
}

} // namespace

namespace {

// The chart's items; COLUMNS, when given, receives each category's column (its bars and its
// name).
std::vector<PageItem> layout(const ChartData& chart, const QRectF& box, const QLocale& locale,
                             std::vector<QRectF>* columns) {
    std::vector<PageItem> out;
    double top = box.top();
    const double axisLineH = TextMetrics::lineHeightMm(kAxisFont);

    if (!chart.title.isEmpty()) {
        const double h = TextMetrics::lineHeightMm(kTitleFont);
        const FontSpec f = fitted(kTitleFont, chart.title, box.width());
        out.push_back(text(QRectF(box.left(), top, box.width(), h), chart.title, f, Qt::AlignHCenter,
                           QStringLiteral("chart.title")));
        top += h + kGap;
    }

    // Legend at the foot, as many rows as its names need.
    std::vector<std::pair<QPointF, int>> legend;
    const double legendH = legendHeight(chart, box.width(), &legend);
    const double legendTop = box.bottom() - legendH;
    {
        const double lineH = TextMetrics::lineHeightMm(kLegendFont);
        const double swatch = lineH * 0.8;
        for (const auto& [at, i] : legend) {
            const ChartSeries& s = chart.series[size_t(i)];
            const QPointF p = QPointF(box.left(), legendTop) + at;
            out.push_back(
                BoxItem{QRectF(p.x(), p.y() + (lineH - swatch) / 2, swatch, swatch), true, 0.25, s.color});
            out.push_back(
                text(QRectF(p.x() + swatch + 1.0, p.y(), TextMetrics::widthMm(kLegendFont, s.name), lineH),
                     s.name, kLegendFont, Qt::AlignLeft, QStringLiteral("chart.legend")));
        }
    }

    // The values the axis must reach: each bar, or each stack's positive and negative parts.
    const int categories = int(chart.categories.size());
    double minValue = 0;
    double maxValue = 0;
    for (int c = 0; c < categories; ++c) {
        double up = 0;
        double down = 0;
        for (const ChartSeries& s : chart.series) {
            const double v = size_t(c) < s.values.size() ? s.values[size_t(c)] : 0.0;
            if (!std::isfinite(v)) continue;
            if (chart.stacked)
                (v >= 0 ? up : down) += v;
            else {
                maxValue = std::max(maxValue, v);
                minValue = std::min(minValue, v);
            }
        }
        maxValue = std::max(maxValue, up);
        minValue = std::min(minValue, down);
    }
    const Scale scale = niceScale(minValue, maxValue, std::max(0, chart.decimals));
    auto tickText = [&](double v) { return locale.toString(v, 'f', scale.decimals); };

    double axisW = 0;
    for (double v = scale.low; v <= scale.high + scale.step / 2; v += scale.step)
        axisW = std::max(axisW, TextMetrics::widthMm(kAxisFont, tickText(v)));

    const double plotLeft = box.left() + axisW + 1.5;
    const double plotRight = box.right() - 1.0;
    const double plotTop = top + (chart.valueLabels ? axisLineH + 0.5 : axisLineH / 2);
    const double categoryH = 2 * axisLineH + 0.5;
    const double plotBottom = legendTop - (legendH > 0 ? kGap : 0) - categoryH - 0.8;
    if (plotRight - plotLeft <= 1 || plotBottom - plotTop <= 1) return out; // no room for a plot
    const double plotH = plotBottom - plotTop;
    auto yOf = [&](double v) { return plotBottom - (v - scale.low) / (scale.high - scale.low) * plotH; };

    // Grid and axis numbers.
    for (double v = scale.low; v <= scale.high + scale.step / 2; v += scale.step) {
        const double y = yOf(v);
        out.push_back(LineItem{QPointF(plotLeft, y), QPointF(plotRight, y), 0.2}); // hairline grid
        out.push_back(text(QRectF(box.left(), y - axisLineH / 2, axisW, axisLineH),
                           tickText(std::abs(v) < scale.step / 1e6 ? 0.0 : v), kAxisFont, Qt::AlignRight,
                           QStringLiteral("chart.axis")));
    }
    out.push_back(LineItem{QPointF(plotLeft, plotTop), QPointF(plotLeft, plotBottom), 0.5});
    out.push_back(LineItem{QPointF(plotLeft, yOf(0)), QPointF(plotRight, yOf(0)), 0.5});

    if (categories == 0) return out;
    const double slot = (plotRight - plotLeft) / categories;
    const int bars = chart.stacked ? 1 : std::max<int>(1, int(chart.series.size()));
    const double groupW = slot * (chart.stacked ? 0.6 : 0.75);
    const double barW = groupW / bars;

    for (int c = 0; c < categories; ++c) {
        const double slotLeft = plotLeft + c * slot;
        const double groupLeft = slotLeft + (slot - groupW) / 2;
        double up = 0;
        double down = 0;
        for (size_t si = 0; si < chart.series.size(); ++si) {
            const ChartSeries& s = chart.series[si];
            const double v = c < int(s.values.size()) ? s.values[size_t(c)] : 0.0;
            if (!std::isfinite(v) || v == 0) continue;
            double from = 0;
            double x = groupLeft + (chart.stacked ? 0 : double(si) * barW);
            if (chart.stacked) {
                from = v >= 0 ? up : down;
                (v >= 0 ? up : down) += v;
            }
            const double y1 = yOf(from);
            const double y2 = yOf(from + v);
            out.push_back(BoxItem{QRectF(x, std::min(y1, y2), barW, std::abs(y2 - y1)), false, 0, s.color});
            if (chart.valueLabels && !chart.stacked) {
                const QString label = valueText(v, chart, locale);
                const FontSpec f = fitted(kAxisFont, label, std::max(barW, slot / bars));
                const double ly = v >= 0 ? y2 - axisLineH - 0.3 : y2 + 0.3;
                out.push_back(text(QRectF(x + barW / 2 - slot / 2, ly, slot, axisLineH), label, f,
                                   Qt::AlignHCenter, QStringLiteral("chart.value")));
            }
        }
        if (chart.valueLabels && chart.stacked && (up != 0 || down != 0)) {
            const double total = up + down;
            const QString label = valueText(total, chart, locale);
            const FontSpec f = fitted(kAxisFont, label, slot);
            const double y = up != 0 ? yOf(up) - axisLineH - 0.3 : yOf(down) + 0.3;
            out.push_back(text(QRectF(slotLeft, y, slot, axisLineH), label, f, Qt::AlignHCenter,
                               QStringLiteral("chart.value")));
        }
        if (columns) columns->push_back(QRectF(slotLeft, plotTop, slot, plotBottom - plotTop + categoryH + 0.8));
        const QStringList lines = categoryLines(chart.categories[c], slot - 0.5);
        for (int l = 0; l < lines.size(); ++l)
            out.push_back(text(QRectF(slotLeft, plotBottom + 0.8 + l * axisLineH, slot, axisLineH), lines[l],
                               kAxisFont, Qt::AlignHCenter, QStringLiteral("chart.category")));
    }
    return out;
}

} // namespace

std::vector<PageItem> layoutChart(const ChartData& chart, const QRectF& box, const QLocale& locale) {
    return layout(chart, box, locale, nullptr);
}

std::vector<QRectF> chartCategorySlots(const ChartData& chart, const QRectF& box, const QLocale& locale) {
    std::vector<QRectF> columns;
    layout(chart, box, locale, &columns);
    return columns;
}

Chart::Chart(QString name) : Component(std::move(name)) {}

double Chart::render(const RenderContext& ctx, std::vector<PageItem>& out) const {
    std::vector<PageItem> items = layoutChart(data_, QRectF(left(), top(), width(), height()), ctx.locale);
    for (PageItem& item : items) {
        if (auto* t = std::get_if<TextItem>(&item)) t->name = name() + u'.' + t->name;
        out.push_back(std::move(item));
    }
    return top() + height();
}

QByteArray chartSvg(const ChartData& data, const QSizeF& sizeMm, const QLocale& locale) {
    // No control character may stand in an XML document.
    ChartData chart = data;
    chart.title = common::withoutControlCharacters(chart.title);
    for (QString& c : chart.categories)
        c = common::withoutControlCharacters(c);
    for (ChartSeries& s : chart.series)
        s.name = common::withoutControlCharacters(s.name);
    constexpr double kDpi = 96.0;
    const double pxPerMm = kDpi / 25.4;
    Page page;
    page.number = 1;
    page.sizeMm = sizeMm;
    page.items = layoutChart(chart, QRectF(QPointF(0, 0), sizeMm), locale);

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setResolution(int(kDpi));
    const QSize px(int(std::ceil(sizeMm.width() * pxPerMm)), int(std::ceil(sizeMm.height() * pxPerMm)));
    svg.setSize(px);
    svg.setViewBox(QRect(QPoint(0, 0), px));
    {
        QPainter painter(&svg);
        PagePainter::paint(painter, page, pxPerMm, QPointF(0, 0), 1);
    }
    QByteArray doc = buffer.data();
    // The document goes inside a page: no XML declaration before the element.
    const qsizetype start = doc.indexOf("<svg");
    if (start > 0) doc = doc.mid(start);
    // The generator names itself in the document's title and description, which a browser shows on hover:
    // the chart's own title (escaped here, the generator would not) stands there instead.
    const auto replaceElement = [&doc](const char* open, const char* close, const QByteArray& with) {
        const qsizetype from = doc.indexOf(open);
        const qsizetype to = from < 0 ? -1 : doc.indexOf(close, from);
        if (to >= 0) doc.replace(from, to + qsizetype(std::strlen(close)) - from, with);
    };
    replaceElement("<title>", "</title>",
                   chart.title.isEmpty() ? QByteArray()
                                         : "<title>" + chart.title.toHtmlEscaped().toUtf8() + "</title>");
    replaceElement("<desc>", "</desc>", QByteArray());
    return doc;
}

} // namespace report
