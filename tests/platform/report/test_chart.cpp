/*
 * Checks what layoutChart returns for a chart in a box: a flat list of page items holding boxes
 * and named texts. oneSeries and stackedByAge build the input, and bars and textsNamed pick the
 * filled boxes and the texts back out, so tests compare positions and strings without painting.
 * The last two tests take the same charts further, one through a report band onto a page and one
 * through chartSvg into markup.
 */
#include "ReportFixture.h"
#include "report/Chart.h"
#include "report/TextMetrics.h"

#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <map>

using namespace report;

namespace {

// Slack in millimetres for positions, which are sums of doubles; ratios of heights are held to the
// tighter 1e-9.
constexpr double kTol = 1e-6;
const QLocale kPtBr(QLocale::Portuguese, QLocale::Brazil);
// Spans x 10 to 190 and y 20 to 110. The corner is away from the origin, so a layout that ignored
// the box's offset would fail the containment check.
const QRectF kBox(10, 20, 180, 90);

class ChartLayout : public ::testing::Test {
protected:
    void SetUp() override { fixture::ensureApp(); }
};

// Bars are the borderless filled boxes; legend swatches carry a border.
std::vector<BoxItem> bars(const std::vector<PageItem>& items, const QColor& color = QColor()) {
    // The default colour is invalid, which switches the colour filter off. Copies keep the order
    // of the items, and callers rely on that to match a bar to its category by index.
    std::vector<BoxItem> out;
    for (const auto& item : items)
        if (const auto* b = std::get_if<BoxItem>(&item))
            if (!b->border && (!color.isValid() || b->fill == color)) out.push_back(*b);
    return out;
}

// Gives one entry per text item in item order, so a category label broken over two lines counts as
// two entries.
QStringList textsNamed(const std::vector<PageItem>& items, const QString& name) {
    QStringList out;
    for (const auto& item : items)
        if (const auto* t = std::get_if<TextItem>(&item))
            if (t->name == name) out << t->text;
    return out;
}

// Values belong to categories by position: values[i] is drawn for categories[i]. The one series is
// added even when both lists are empty, so the empty case still has a series without points.
ChartData oneSeries(const QStringList& categories, std::vector<double> values) {
    ChartData c;
    c.title = "Valor por linha";
    c.categories = categories;
    c.series.push_back({"Valor", QColor(40, 90, 160), std::move(values)});
    return c;
}

// The totals are 1000 + 500.25 + 234.25 = 1734.50 and 200 + 0 + 800 = 1000. The zero in the middle
// of the second stack checks that the segment above it closes the gap.
ChartData stackedByAge() {
    ChartData c;
    c.title = "Valor por idade";
    c.categories = {"BOVINOS", "SUÍNOS"};
    c.stacked = true;
    c.series.push_back({"0-30", QColor(0, 150, 0), {1000, 200}});
    c.series.push_back({"31-60", QColor(200, 200, 0), {500.25, 0}});
    c.series.push_back({"61+", QColor(200, 0, 0), {234.25, 800}});
    return c;
}

TEST_F(ChartLayout, BarHeightsAreProportionalToTheValuesOnOneBaseline) {
    const auto items = layoutChart(oneSeries({"A", "B", "C"}, {100, 250, 50}), kBox, kPtBr);
    const auto b = bars(items);
    ASSERT_EQ(b.size(), 3u);
    // Ratios cancel the scale the layout picked: 250 / 100 = 2.5 and 50 / 100 = 0.5, however many
    // millimetres one unit gets.
    EXPECT_NEAR(b[1].rect.height() / b[0].rect.height(), 2.5, 1e-9);
    EXPECT_NEAR(b[2].rect.height() / b[0].rect.height(), 0.5, 1e-9);
    // y grows downwards, so bottom() is the foot of a positive bar and equal bottoms mean one
    // shared baseline.
    EXPECT_NEAR(b[0].rect.bottom(), b[1].rect.bottom(), kTol);
    EXPECT_NEAR(b[0].rect.bottom(), b[2].rect.bottom(), kTol);
    EXPECT_LT(b[0].rect.left(), b[1].rect.left());
    EXPECT_LT(b[1].rect.left(), b[2].rect.left());
    for (const auto& bar : b)
        EXPECT_TRUE(kBox.contains(bar.rect)) << bar.rect.top();
    EXPECT_EQ(textsNamed(items, "chart.value"), QStringList({"100,00", "250,00", "50,00"}));
    EXPECT_EQ(textsNamed(items, "chart.category"), QStringList({"A", "B", "C"}));
    EXPECT_EQ(textsNamed(items, "chart.title"), QStringList({"Valor por linha"}));
}

TEST_F(ChartLayout, StackedBarsSumTheirSeriesAndShowTheTotal) {
    const ChartData chart = stackedByAge();
    const auto items = layoutChart(chart, kBox, kPtBr);
    const auto all = bars(items);
    ASSERT_EQ(all.size(), 5u); // the zero segment draws nothing
    // Per category: segments stand on each other, in series order, from the same baseline.
    double heightPerUnit = 0;
    for (int c = 0; c < 2; ++c) {
        // A negative value marks that no segment has been seen yet; real edges inside kBox lie at
        // 20 or more.
        double bottom = -1;
        double total = 0;
        double height = 0;
        for (const ChartSeries& s : chart.series) {
            const double v = s.values[size_t(c)];
            // Skipping zero matches the box that was not drawn and also keeps v from being zero in
            // the divisions below.
            if (v == 0) continue;
            const auto seg = bars(items, s.color);
            // Filtered by colour, a series gives one box per non-zero category, in category order.
            // So front() is the first category and back() the second; the series with a zero has a
            // single box, but it is skipped above before back() could pick it wrongly.
            const BoxItem& box = c == 0 ? seg.front() : seg.back();
            if (bottom >= 0) {
                EXPECT_NEAR(box.rect.bottom(), bottom, kTol);
            }
            // The top of this segment is where the bottom of the next one has to be.
            bottom = box.rect.top();
            total += v;
            height += box.rect.height();
            // The first segment, 1000 units high, sets the scale. Every later one, those of the
            // second category included, must have the same height per unit.
            if (heightPerUnit == 0) heightPerUnit = box.rect.height() / v;
            EXPECT_NEAR(box.rect.height() / v, heightPerUnit, 1e-9);
        }
        EXPECT_NEAR(height / total, heightPerUnit, 1e-9);
    }
    // One value per category, the sum of its stack, rather than one per segment.
    EXPECT_EQ(textsNamed(items, "chart.value"), QStringList({"1.734,50", "1.000,00"}));
}

TEST_F(ChartLayout, LegendNamesEverySeriesInOrderWithItsColour) {
    const ChartData chart = stackedByAge();
    const auto items = layoutChart(chart, kBox, kPtBr);
    EXPECT_EQ(textsNamed(items, "chart.legend"), QStringList({"0-30", "31-60", "61+"}));
    std::vector<QColor> swatches;
    for (const auto& item : items)
        if (const auto* b = std::get_if<BoxItem>(&item))
            if (b->border) swatches.push_back(b->fill);
    // Stops here on a wrong count, since the loop below indexes three swatches.
    ASSERT_EQ(swatches.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(swatches[i], chart.series[i].color);
}

TEST_F(ChartLayout, AxisAndValuesSpeakTheLocalesNumbers) {
    struct Case {
        QLocale locale;
        const char* tick;
        const char* value;
    };
    const Case cases[] = {
        {kPtBr, "10.000", "23.456,78"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "10,000", "23,456.78"},
        {QLocale(QLocale::Spanish, QLocale::Spain), "10.000", "23.456,78"},
    };
    for (const Case& c : cases) {
        const auto items = layoutChart(oneSeries({"A"}, {23456.78}), kBox, c.locale);
        const QStringList ticks = textsNamed(items, "chart.axis");
        // Asks for a single round tick, 10000 written the locale's way, and leaves the step
        // between ticks open.
        EXPECT_TRUE(ticks.contains(QString::fromUtf8(c.tick))) << ticks.join('|').toStdString();
        EXPECT_EQ(ticks.first(), "0");
        EXPECT_EQ(textsNamed(items, "chart.value"), QStringList({QString::fromUtf8(c.value)}));
    }
}

TEST_F(ChartLayout, NegativeBarsHangBelowTheZeroLine) {
    const auto items = layoutChart(oneSeries({"A", "B"}, {300, -100}), kBox, kPtBr);
    const auto b = bars(items);
    ASSERT_EQ(b.size(), 2u);
    // The positive bar ends at the zero line and the negative one starts there, so the bottom of
    // the first equals the top of the second.
    EXPECT_NEAR(b[0].rect.bottom(), b[1].rect.top(), kTol);
    EXPECT_NEAR(b[0].rect.height() / b[1].rect.height(), 3.0, 1e-9);
    // The axis has to reach below zero and label it, not just extend the bars.
    EXPECT_TRUE(textsNamed(items, "chart.axis").contains("-100"));
}

TEST_F(ChartLayout, NoCategoriesGivesAnEmptyPlotWithoutBars) {
    ChartData c = oneSeries({}, {});
    const auto items = layoutChart(c, kBox, kPtBr);
    EXPECT_TRUE(bars(items).empty());
    EXPECT_EQ(textsNamed(items, "chart.title"), QStringList({"Valor por linha"}));
    // With no values to scale by, the axis must still find a range and print ticks.
    EXPECT_FALSE(textsNamed(items, "chart.axis").isEmpty());
}

TEST_F(ChartLayout, LongCategoryNamesStayWithinTheirSlot) {
    const auto items =
        layoutChart(oneSeries({"MIÚDOS BOVINOS CONGELADOS PARA EXPORTAÇÃO E MERCADO INTERNO", "B", "C", "D"},
                              {1, 2, 3, 4}),
                    kBox, kPtBr);
    for (const auto& item : items)
        if (const auto* t = std::get_if<TextItem>(&item))
            if (t->name == "chart.category") {
                // Measured in the item's own font, so the check holds even if the layout picks
                // another size for narrow slots.
                EXPECT_LE(TextMetrics::widthMm(t->font, t->text), t->rect.width() + kTol);
            }
    // B, C and D take one line each, which makes 3, and the long name may add 2, so 5 entries at
    // most.
    EXPECT_LE(textsNamed(items, "chart.category").size(), 2 + 3); // two lines at most for the long name
}

// Names that share their beginning stay apart in a narrow slot: the first line keeps the beginning, the
// second the end; a single word too long for the slot keeps its head and its tail.
TEST_F(ChartLayout, LongCategoryNamesAreShortenedFromTheMiddleAndStayApart) {
    const QStringList names{"CORTES BOVINOS RESFRIADOS", "CORTES BOVINOS CONGELADOS", "INDUSTRIALIZADOS",
                            "SUBPRODUTOS", "MIÚDOS", "A", "B", "C"};
    // Eight categories share 90 mm, so a slot gets at most 11.25 mm. The first two names differ
    // only in their last word, which cutting at the end would lose.
    const QRectF box(0, 0, 90, 60);
    const auto items = layoutChart(oneSeries(names, {1, 2, 3, 4, 5, 6, 7, 8}), box, kPtBr);
    // The map sorts by left edge, so walking it gives the slots from left to right, the order of
    // names. The key is an exact double: both lines of a label need the very same left edge to be
    // joined.
    std::map<double, QString> labels; // each slot's lines, joined
    for (const auto& item : items)
        if (const auto* t = std::get_if<TextItem>(&item); t && t->name == "chart.category") {
            EXPECT_LE(TextMetrics::widthMm(t->font, t->text), t->rect.width() + kTol) << t->text.toStdString();
            labels[t->rect.left()] += (labels[t->rect.left()].isEmpty() ? "" : " ") + t->text;
        }
    ASSERT_EQ(labels.size(), size_t(names.size()));
    QStringList shown;
    for (const auto& [left, text] : labels) shown << text;
    // The set drops duplicates, so an equal size means that no two labels read the same.
    EXPECT_EQ(QSet<QString>(shown.begin(), shown.end()).size(), names.size()) << shown.join(" | ").toStdString();
    for (int i = 0; i < names.size(); ++i) {
        // A name that fits, on one line or split at a space over two, joins back to the original
        // and needs no further check.
        if (shown[i] == names[i]) continue;
        EXPECT_TRUE(shown[i].contains(QStringLiteral("…"))) << shown[i].toStdString();
        EXPECT_EQ(shown[i].front(), names[i].front()) << shown[i].toStdString();
        EXPECT_EQ(shown[i].back(), names[i].back()) << shown[i].toStdString();
    }
    // each category's column, in order, for what the pointer is over
    const std::vector<QRectF> columns = chartCategorySlots(oneSeries(names, {1, 2, 3, 4, 5, 6, 7, 8}), box, kPtBr);
    ASSERT_EQ(columns.size(), size_t(names.size()));
    // Neighbouring columns share an edge, so a pointer moving across them meets no gap and no
    // overlap.
    for (size_t c = 1; c < columns.size(); ++c) EXPECT_NEAR(columns[c].left(), columns[c - 1].right(), kTol);
}

TEST_F(ChartLayout, ChartInABandPrintsInsideItsRectangleOnThePage) {
    auto b = fixture::build(fixture::smallData());
    auto& chart = b.report->summary().add<Chart>("grafico");
    chart.setGeometry(0, 8, 190, 70);
    chart.setData(oneSeries({"Norte", "Sul"}, {15, 1000}));
    // The chart starts 8 mm down and is 70 mm high, so it ends at 78 mm, inside a band of 80.
    b.report->summary().setHeight(80);
    b.report->layoutAll();
    const Page& page = b.report->pages().page(1);
    int barsOnPage = 0;
    QRectF area;
    // The page position of the chart is read from its title, whose top left corner serves as the
    // corner of the whole 190 by 70 area. Items from a chart in a band carry the chart's name as a
    // prefix.
    for (const auto& t : fixture::texts(b.report->pages(), 1))
        if (t.name == "grafico.chart.title") area = QRectF(t.rect.left(), t.rect.top(), 190, 70);
    // A default QRectF is null, so this fails when no title was found.
    ASSERT_FALSE(area.isNull());
    for (const auto& item : page.items)
        if (const auto* box = std::get_if<BoxItem>(&item))
            if (!box->border) {
                ++barsOnPage;
                EXPECT_TRUE(area.adjusted(-kTol, -kTol, kTol, kTol).contains(box->rect));
            }
    // The loop counts every borderless box on the page, so 2 also means that nothing else there
    // passes for a bar.
    EXPECT_EQ(barsOnPage, 2);
    EXPECT_EQ(fixture::textsOf(fixture::named(b.report->pages(), 1, "grafico.chart.category")),
              QStringList({"Norte", "Sul"}));
}

TEST_F(ChartLayout, SvgIsOneEscapedElementWithEveryBar) {
    ChartData c = oneSeries({"<b>Linha & \"Cia\"</b>", "B"}, {10, 20});
    c.title = "Valor <script>alert(1)</script>";
    const QByteArray svg = chartSvg(c, QSizeF(120, 70), kPtBr);
    ASSERT_TRUE(svg.startsWith("<svg")) << svg.left(400).toStdString();
    EXPECT_FALSE(svg.contains("<?xml"));
    EXPECT_FALSE(svg.contains("<script"));
    EXPECT_FALSE(svg.contains("<b>"));
    QXmlStreamReader xml(svg);
    int elements = 0;
    QStringList texts;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement) {
            ++elements;
            // readElementText reads on to the end tag and, by default, raises an error on a child
            // element, so the hasError check below also shows that the texts hold characters only.
            if (xml.name() == u"text") texts << xml.readElementText();
        }
    }
    // atEnd() is also true after a parse error, so the loop can end early; the counts mean
    // something only once this has passed.
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_GT(elements, 5);
    // The parser turns the entities back into characters, so the label must read as it was given.
    EXPECT_TRUE(texts.join('|').contains("Linha & \"Cia\"")) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains("20,00"));
    // What a browser shows on hover is the chart's own title, never the generator's name.
    EXPECT_FALSE(svg.contains("Qt SVG Document"));
    EXPECT_FALSE(svg.contains("Generated with Qt"));
    EXPECT_TRUE(svg.contains("<title>Valor &lt;script&gt;alert(1)&lt;/script&gt;</title>"))
        << svg.left(600).toStdString();
}

} // namespace
