/*
 * Builds the whole printed ageing in the constructor. The figures are first copied into memory as
 * one row per product line, then the bands are laid out with fields that read those rows by name,
 * while the charts take their data straight from the ageing. Table positions come from one grid of
 * equal number columns, shared by captions, rows and totals. The height of the charts is worked
 * out from the room the table leaves, so the band heights used in that sum must be the ones the
 * bands really have.
 */
#include "StockAgeingLayout.h"

#include "StockAgeingCharts.h"
#include "report/Chart.h"
#include "report/DBCalc.h"
#include "report/DBText.h"
#include "report/Label.h"
#include "report/Line.h"
#include "report/SystemVariable.h"

#include <algorithm>

namespace {

const QString kFont = QStringLiteral("Arial");
// In these masks the part after the semicolon is the form for negative numbers, with its minus
// sign written out. Counts have no decimals, kilograms three and money two.
const QString kCount = QStringLiteral("#,0;-#,0");
const QString kKg = QStringLiteral("#,0.000;-#,0.000");
const QString kMoney = QStringLiteral("#,0.00;-#,0.00");
// Landscape A4 less a margin of 6.35 mm on each side, which leaves 284.3 by 197.3 mm.
constexpr double kWidth = 297.0 - 2 * 6.35;
constexpr double kHeight = 210.0 - 2 * 6.35;
constexpr double kCodeW = 12.0;
constexpr double kDescW = 42.0;
constexpr double kHeaderH = 12.8;
constexpr double kColumnsH = 5.6;
constexpr double kRowH = 4.2;
constexpr double kTotalH = 5.5;
constexpr double kFooterH = 4.76;
// The charts take the room the table leaves on its page, so the ageing is one page; a table too long for
// that leaves them this much on a page of their own.
constexpr double kChartsMinH = 100.0;
constexpr double kChartsMaxH = 160.0;

// Converts a font size to a height in millimetres: a point is 0.3528 mm, and a quarter more is
// added for line spacing. 7 pt gives about 3.1 mm, which fits a row of 4.2 mm below its 0.4 mm
// offset.
double lineHeight(double pt) {
    return pt * 0.3528 * 1.25;
}

// Automatic sizing is turned off so that the label keeps the given width; a right-aligned caption
// then ends at the right edge of its column whatever its text.
report::Label& label(report::Band& band, const QString& name, const QString& text, double left, double top,
                     double width, double pt, bool bold, Qt::Alignment align = Qt::AlignLeft) {
    auto& l = band.add<report::Label>(name, text);
    l.setFont(kFont, pt, bold);
    l.setAlignment(align);
    l.setAutoSize(false);
    l.setGeometry(left, top, width, lineHeight(pt));
    return l;
}

// Used for both the value in a row and the total below it, so the two share left edge, width,
// alignment and mask and their digits line up.
template <class T>
T& number(report::Band& band, const QString& name, const QString& field, double left, double width, double pt,
          bool bold, const QString& mask) {
    auto& t = band.add<T>(name, field);
    t.setFont(kFont, pt, bold);
    t.setAlignment(Qt::AlignRight);
    t.setGeometry(left, 0.4, width, lineHeight(pt));
    t.setDisplayFormat(mask);
    return t;
}

} // namespace

StockAgeingReport::StockAgeingReport(const StockAgeing& ageing, int language, const QLocale& locale,
                                     const QString& subtitle) {
    const int buckets = int(ageing.bucketNames.size());
    QStringList fields{QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO")};
    for (int b = 0; b < buckets; ++b)
        fields << QStringLiteral("KG_%1").arg(b) << QStringLiteral("VALOR_%1").arg(b);
    // TODAS holds the same 1 in every row. Grouping on it puts the whole table in one group, whose
    // header can carry the captions and whose footer the totals.
    fields << QStringLiteral("CAIXAS") << QStringLiteral("KG") << QStringLiteral("VALOR")
           << QStringLiteral("TODAS");
    // Rows are filled by position, so the values added below must follow this order of fields
    // exactly. Six buckets make 2 + 12 + 4 = 18 fields.
    data_.setFields(fields);
    for (const StockAgeingLine& l : ageing.lines) {
        QVariantList row{l.code, l.description};
        for (int b = 0; b < buckets; ++b) {
            // A missing bucket becomes a cell of zeros, so that the row keeps its length and the
            // totals after it stay under their own fields.
            const StockAgeingCell c = size_t(b) < l.buckets.size() ? l.buckets[size_t(b)] : StockAgeingCell{};
            row << c.kg << c.value;
        }
        row << l.total.boxes << l.total.kg << l.total.value << 1;
        data_.addRow(row);
    }

    report::Report& r = report_;
    r.setA4(true);
    r.setLocale(locale);
    // The report is given the address of data_, a member of the same object, so it must not be
    // used after this StockAgeingReport is gone.
    r.setPipeline(&data_);

    // Columns: code, description, then kg and value of each bucket, then boxes, kg and value in total.
    const int numbers = 2 * buckets + 3;
    // The number columns share equally what code and description leave: with six buckets, 230.3 mm
    // over 15 columns is about 15.4 mm each. Every further bucket takes two more columns from the
    // same width, while the font sizes stay as they are.
    const double numberW = (kWidth - kCodeW - kDescW) / numbers;
    auto columnLeft = [&](int i) { return kCodeW + kDescW + i * numberW; };
    const QString value = ageingText(AgeingText::Value, language);
    const QString kg = ageingText(AgeingText::Kg, language);
    const QString total = ageingText(AgeingText::Total, language);

    // The page header carries the title and the filters only: a page of charts alone repeats no column
    // captions over rows it does not have. The captions open the table, in the header of its one group.
    report::Band& h = r.pageHeader();
    h.setHeight(kHeaderH);
    label(h, QStringLiteral("lblTituloIdade"), ageingText(AgeingText::Heading, language), 0, 1, kWidth * 0.6,
          14, true);
    label(h, QStringLiteral("lblCodigoIdade"), QStringLiteral("EST026"), kWidth - 30, 2, 30, 10, true,
          Qt::AlignRight);
    label(h, QStringLiteral("lblFiltrosIdade"), subtitle, 0, 8, kWidth, 8, false);
    auto& top = h.add<report::Line>(QStringLiteral("linhaTituloIdade"));
    top.setGeometry(0, 12.5, kWidth, 0);

    report::Group& todas = r.addGroup(QStringLiteral("TODAS"));
    report::Band& c = todas.header();
    c.setHeight(kColumnsH);
    label(c, QStringLiteral("lblColLinha"), ageingText(AgeingText::Line, language), 0, 0.7, kCodeW, 7, true);
    label(c, QStringLiteral("lblColDescricao"), ageingText(AgeingText::Description, language), kCodeW, 0.7,
          kDescW, 7, true);
    // Bucket b has its kg at column 2b and its value at 2b + 1, the same indexes numberColumn is
    // given further down; change both places together or the captions will stand over the wrong
    // figures.
    for (int b = 0; b < buckets; ++b) {
        label(c, QStringLiteral("lblColKg%1").arg(b), ageing.bucketNames[b] + u' ' + kg, columnLeft(2 * b),
              0.7, numberW, 6.5, true, Qt::AlignRight);
        label(c, QStringLiteral("lblColValor%1").arg(b), ageing.bucketNames[b] + u' ' + value,
              columnLeft(2 * b + 1), 0.7, numberW, 6.5, true, Qt::AlignRight);
    }
    label(c, QStringLiteral("lblColCaixas"), ageingText(AgeingText::Boxes, language), columnLeft(2 * buckets),
          0.7, numberW, 6.5, true, Qt::AlignRight);
    label(c, QStringLiteral("lblColKgTotal"), total + u' ' + kg, columnLeft(2 * buckets + 1), 0.7, numberW,
          6.5, true, Qt::AlignRight);
    label(c, QStringLiteral("lblColValorTotal"), total + u' ' + value, columnLeft(2 * buckets + 2), 0.7,
          numberW, 6.5, true, Qt::AlignRight);
    auto& under = c.add<report::Line>(QStringLiteral("linhaColunasIdade"));
    under.setGeometry(0, 5.0, kWidth, 0);

    report::Band& d = r.detail();
    d.setHeight(kRowH);
    auto& code = d.add<report::DBText>(QStringLiteral("txtCodigoLinha"), QStringLiteral("CODIGO"));
    code.setFont(kFont, 7);
    code.setGeometry(0, 0.4, kCodeW, lineHeight(7));
    auto& desc = d.add<report::DBText>(QStringLiteral("txtDescricaoLinha"), QStringLiteral("DESCRICAO"));
    desc.setFont(kFont, 7);
    // One millimetre narrower than its column, which keeps a gap before the first kg figure.
    desc.setGeometry(kCodeW, 0.4, kDescW - 1, lineHeight(7));

    // The totals close the table; the charts follow in the room left, on the next page only when the table
    // leaves less than they need.
    report::Band& t = todas.footer();
    t.setHeight(kTotalH);
    auto& sumLine = t.add<report::Line>(QStringLiteral("linhaTotalIdade"));
    sumLine.setGeometry(0, 0, kWidth, 0);
    label(t, QStringLiteral("lblTotalIdade"), total, kCodeW, 0.4, kDescW, 7, true);
    // The height of a single page with everything but the charts, one detail row per product line.
    // Ten lines give 12.8 + 5.6 + 42 + 5.5 + 4.76 = 70.66 mm.
    const double tableH = kHeaderH + kColumnsH + kRowH * double(ageing.lines.size()) + kTotalH + kFooterH;
    // One millimetre is held back as slack, so that the charts don't fill the page to its very
    // end. Ten lines leave 125.64 mm.
    const double left = kHeight - tableH - 1.0;
    // Up to 16 lines leave at least 100 mm (16 leave 100.44) and the charts fill that room, capped
    // at 160. With 17 lines only 96.24 mm are left, so the charts take the fixed 100 mm and move
    // to the next page. A table longer than a page makes the room negative and takes the same
    // branch.
    const double chartsH = left >= kChartsMinH ? std::min(left, kChartsMaxH) : kChartsMinH;
    report::Band& s = r.summary();
    s.setHeight(chartsH);

    // Adds one column to two bands at once, the value to the detail and its sum to the group's
    // footer, so that a column can't end up without its total. FIELD must be one of the names
    // given to data_, and it also makes the two component names unique.
    auto numberColumn = [&](int i, const QString& field, const QString& mask) {
        number<report::DBText>(d, QStringLiteral("txt") + field, field, columnLeft(i), numberW, 6.5, false,
                               mask);
        number<report::DBCalc>(t, QStringLiteral("soma") + field, field, columnLeft(i), numberW, 6.5, true,
                               mask);
    };
    for (int b = 0; b < buckets; ++b) {
        numberColumn(2 * b, QStringLiteral("KG_%1").arg(b), kKg);
        numberColumn(2 * b + 1, QStringLiteral("VALOR_%1").arg(b), kMoney);
    }
    numberColumn(2 * buckets, QStringLiteral("CAIXAS"), kCount);
    numberColumn(2 * buckets + 1, QStringLiteral("KG"), kKg);
    numberColumn(2 * buckets + 2, QStringLiteral("VALOR"), kMoney);

    // The charts under the totals: value by line and by chamber side by side, the ages of each line below.
    const double half = (kWidth - 6) / 2;
    auto& porLinha = s.add<report::Chart>(QStringLiteral("graficoLinha"));
    // The 6 mm taken off are the gaps above and between the charts, and the upper pair gets 48% of
    // the rest. In a band of 100 mm it is 45.12 mm high and ends at 47.12.
    const double upperH = (chartsH - 6) * 0.48;
    porLinha.setGeometry(0, 2, half, upperH);
    porLinha.setData(chartValueByLine(ageing, language));
    auto& porCamara = s.add<report::Chart>(QStringLiteral("graficoCamara"));
    porCamara.setGeometry(half + 6, 2, half, upperH);
    porCamara.setData(chartValueByChamber(ageing, language));
    auto& porIdade = s.add<report::Chart>(QStringLiteral("graficoIdade"));
    // Starts 4 mm below the upper pair and ends 2 mm before the end of the band whatever its
    // height: for 100 mm, from 51.12 to 98.
    porIdade.setGeometry(0, upperH + 6, kWidth, chartsH - upperH - 8);
    porIdade.setData(chartValueByAge(ageing, language));

    report::Band& f = r.pageFooter();
    f.setHeight(kFooterH);
    auto& footLine = f.add<report::Line>(QStringLiteral("linhaRodapeIdade"));
    footLine.setGeometry(0, 0, kWidth, 0);
    auto& printed = f.add<report::SystemVariable>(QStringLiteral("sysEmissaoIdade"),
                                                  report::SystemVariable::Kind::PrintDateTime);
    printed.setFont(kFont, 8);
    printed.setGeometry(0, 0.8, 40, lineHeight(8));
    auto& page = f.add<report::SystemVariable>(QStringLiteral("sysPaginaIdade"),
                                               report::SystemVariable::Kind::PageNumber);
    page.setFont(kFont, 8);
    page.setAlignment(Qt::AlignRight);
    page.setGeometry(kWidth - 40, 0.8, 40, lineHeight(8));
    // The translated text itself serves as the format, so each translation has to keep both of its
    // placeholders, for the page and for the number of pages.
    page.setDisplayFormat(ageingText(AgeingText::PageOf, language));
}
