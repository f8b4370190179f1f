#include "StockAgeingLayout.h"

#include "StockAgeingCharts.h"
#include "report/Chart.h"
#include "report/DBCalc.h"
#include "report/DBText.h"
#include "report/Label.h"
#include "report/Line.h"
#include "report/SystemVariable.h"

namespace {

const QString kFont = QStringLiteral("Arial");
const QString kCount = QStringLiteral("#,0;-#,0");
const QString kDecimal = QStringLiteral("#,0.000;-#,0.000");
constexpr double kWidth = 297.0 - 2 * 6.35;
constexpr double kCodeW = 12.0;
constexpr double kDescW = 42.0;
constexpr double kChartsH = 160.0;

double lineHeight(double pt) {
    return pt * 0.3528 * 1.25;
}

report::Label& label(report::Band& band, const QString& name, const QString& text, double left, double top,
                     double width, double pt, bool bold, Qt::Alignment align = Qt::AlignLeft) {
    auto& l = band.add<report::Label>(name, text);
    l.setFont(kFont, pt, bold);
    l.setAlignment(align);
    l.setAutoSize(false);
    l.setGeometry(left, top, width, lineHeight(pt));
    return l;
}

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
    fields << QStringLiteral("CAIXAS") << QStringLiteral("KG") << QStringLiteral("VALOR")
           << QStringLiteral("TODAS");
    data_.setFields(fields);
    for (const StockAgeingLine& l : ageing.lines) {
        QVariantList row{l.code, l.description};
        for (int b = 0; b < buckets; ++b) {
            const StockAgeingCell c = size_t(b) < l.buckets.size() ? l.buckets[size_t(b)] : StockAgeingCell{};
            row << c.kg << c.value;
        }
        row << l.total.boxes << l.total.kg << l.total.value << 1;
        data_.addRow(row);
    }

    report::Report& r = report_;
    r.setA4(true);
    r.setLocale(locale);
    r.setPipeline(&data_);

    // Columns: code, description, then kg and value of each bucket, then boxes, kg and value in total.
    const int numbers = 2 * buckets + 3;
    const double numberW = (kWidth - kCodeW - kDescW) / numbers;
    auto columnLeft = [&](int i) { return kCodeW + kDescW + i * numberW; };
    const QString value = ageingText(AgeingText::Value, language);
    const QString kg = ageingText(AgeingText::Kg, language);
    const QString total = ageingText(AgeingText::Total, language);

    report::Band& h = r.pageHeader();
    h.setHeight(20);
    label(h, QStringLiteral("lblTituloIdade"), ageingText(AgeingText::Heading, language), 0, 1, kWidth * 0.6,
          14, true);
    label(h, QStringLiteral("lblCodigoIdade"), QStringLiteral("EST026"), kWidth - 30, 2, 30, 10, true,
          Qt::AlignRight);
    label(h, QStringLiteral("lblFiltrosIdade"), subtitle, 0, 8, kWidth, 8, false);
    auto& top = h.add<report::Line>(QStringLiteral("linhaTituloIdade"));
    top.setGeometry(0, 12.5, kWidth, 0);
    label(h, QStringLiteral("lblColLinha"), ageingText(AgeingText::Line, language), 0, 13.2, kCodeW, 7, true);
    label(h, QStringLiteral("lblColDescricao"), ageingText(AgeingText::Description, language), kCodeW, 13.2,
          kDescW, 7, true);
    for (int b = 0; b < buckets; ++b) {
        label(h, QStringLiteral("lblColKg%1").arg(b), ageing.bucketNames[b] + u' ' + kg, columnLeft(2 * b),
              13.2, numberW, 6.5, true, Qt::AlignRight);
        label(h, QStringLiteral("lblColValor%1").arg(b), ageing.bucketNames[b] + u' ' + value,
              columnLeft(2 * b + 1), 13.2, numberW, 6.5, true, Qt::AlignRight);
    }
    label(h, QStringLiteral("lblColCaixas"), ageingText(AgeingText::Boxes, language), columnLeft(2 * buckets),
          13.2, numberW, 6.5, true, Qt::AlignRight);
    label(h, QStringLiteral("lblColKgTotal"), total + u' ' + kg, columnLeft(2 * buckets + 1), 13.2, numberW,
          6.5, true, Qt::AlignRight);
    label(h, QStringLiteral("lblColValorTotal"), total + u' ' + value, columnLeft(2 * buckets + 2), 13.2,
          numberW, 6.5, true, Qt::AlignRight);
    auto& under = h.add<report::Line>(QStringLiteral("linhaColunasIdade"));
    under.setGeometry(0, 17.5, kWidth, 0);

    report::Band& d = r.detail();
    d.setHeight(4.2);
    auto& code = d.add<report::DBText>(QStringLiteral("txtCodigoLinha"), QStringLiteral("CODIGO"));
    code.setFont(kFont, 7);
    code.setGeometry(0, 0.4, kCodeW, lineHeight(7));
    auto& desc = d.add<report::DBText>(QStringLiteral("txtDescricaoLinha"), QStringLiteral("DESCRICAO"));
    desc.setFont(kFont, 7);
    desc.setGeometry(kCodeW, 0.4, kDescW - 1, lineHeight(7));

    // The totals close the table on its own page; the charts follow, on the next page when they must.
    report::Band& t = r.addGroup(QStringLiteral("TODAS")).footer();
    t.setHeight(5.5);
    auto& sumLine = t.add<report::Line>(QStringLiteral("linhaTotalIdade"));
    sumLine.setGeometry(0, 0, kWidth, 0);
    label(t, QStringLiteral("lblTotalIdade"), total, kCodeW, 0.4, kDescW, 7, true);
    report::Band& s = r.summary();
    s.setHeight(kChartsH);

    auto numberColumn = [&](int i, const QString& field, const QString& mask) {
        number<report::DBText>(d, QStringLiteral("txt") + field, field, columnLeft(i), numberW, 6.5, false,
                               mask);
        number<report::DBCalc>(t, QStringLiteral("soma") + field, field, columnLeft(i), numberW, 6.5, true,
                               mask);
    };
    for (int b = 0; b < buckets; ++b) {
        numberColumn(2 * b, QStringLiteral("KG_%1").arg(b), kDecimal);
        numberColumn(2 * b + 1, QStringLiteral("VALOR_%1").arg(b), kDecimal);
    }
    numberColumn(2 * buckets, QStringLiteral("CAIXAS"), kCount);
    numberColumn(2 * buckets + 1, QStringLiteral("KG"), kDecimal);
    numberColumn(2 * buckets + 2, QStringLiteral("VALOR"), kDecimal);

    // The charts under the totals: value by line and by chamber side by side, the ages of each line below.
    const double half = (kWidth - 6) / 2;
    auto& porLinha = s.add<report::Chart>(QStringLiteral("graficoLinha"));
    porLinha.setGeometry(0, 2, half, 72);
    porLinha.setData(chartValueByLine(ageing, language));
    auto& porCamara = s.add<report::Chart>(QStringLiteral("graficoCamara"));
    porCamara.setGeometry(half + 6, 2, half, 72);
    porCamara.setData(chartValueByChamber(ageing, language));
    auto& porIdade = s.add<report::Chart>(QStringLiteral("graficoIdade"));
    porIdade.setGeometry(0, 78, kWidth, kChartsH - 80);
    porIdade.setData(chartValueByAge(ageing, language));

    report::Band& f = r.pageFooter();
    f.setHeight(4.76);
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
    page.setDisplayFormat(ageingText(AgeingText::PageOf, language));
}
