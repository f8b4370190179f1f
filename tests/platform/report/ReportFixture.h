/*
 * Supplies a report whose layout, locale and print time are fixed, so that tests can compare texts
 * and positions with constants. The rows are made first, by smallData or manyRows, and handed to
 * build, which returns them together with the report that reads them. ensureApp has to run before
 * build, because the controls set fonts. Once a test has laid out the pages, the helpers at the
 * end turn a page into placed texts, narrow them to one control and reduce them to plain strings.
 */
#pragma once
// A small two-level grouped report (region, then product line) used by the report tests.
#include "report/CheckBox.h"
#include "report/DBCalc.h"
#include "report/DBText.h"
#include "report/Label.h"
#include "report/Line.h"
#include "report/Memo.h"
#include "report/MemoryPipeline.h"
#include "report/PagePainter.h"
#include "report/Report.h"
#include "report/Shape.h"
#include "report/SystemVariable.h"

#include <QApplication>
#include <memory>

namespace fixture {

// Widgets and fonts need an application object; one for the whole test program.
inline void ensureApp() {
    // Qt allows a single application object, so a second call does nothing.
    if (QApplication::instance()) return;
    // QApplication keeps a reference to argc and uses argv for as long as it lives, so these must
    // outlast the function; hence static. The object itself is left alive until the process ends.
    static int argc = 1;
    static char name[] = "test_report";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

// Sizes are in millimetres. This margin on both sides of an A4 page leaves 210 - 2 * 6.35 = 197.3,
// the length of the horizontal lines drawn below.
constexpr double kMargin = 6.35;
constexpr double kHeaderH = 20.0;
constexpr double kRegionH = 6.0;
constexpr double kLineH = 5.0;
constexpr double kDetailH = 4.0;
constexpr double kLineFooterH = 5.0;
constexpr double kRegionFooterH = 5.0;
constexpr double kSummaryH = 6.0;
constexpr double kFooterH = 5.0;

// The rows below give their values by position, so a change of order here must be made in
// smallData and manyRows too.
inline QStringList fields() {
    return {"REGIAO", "LINHA", "CODIGO", "DESCRICAO", "CAIXAS", "PESO", "OBS"};
}

// Keeps the report and its rows together, since the report is given a bare pointer to them. Both
// live on the heap, so moving a Built does not change the address the report was given.
struct Built {
    std::unique_ptr<report::Report> report;
    std::unique_ptr<report::MemoryPipeline> data;
};

// Builds the report over `data`.
inline Built build(std::unique_ptr<report::MemoryPipeline> data) {
    using namespace report;
    Built b{std::make_unique<Report>(), std::move(data)};
    Report& r = *b.report;
    r.setA4();
    // A fixed locale and print time keep the printed texts the same on whatever machine and day
    // the tests run.
    r.setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    r.setPrintDateTime(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 33)));
    r.setPipeline(b.data.get());

    Band& ph = r.pageHeader();
    ph.setHeight(kHeaderH);
    auto& title = ph.add<Label>("lblTitulo", "Estoque de Teste");
    title.setGeometry(59.80, 2.0, 136.0, 6.0);
    title.setFont("Arial", 14, true);
    title.setAlignment(Qt::AlignRight);
    title.setAutoSize(false);
    auto& filtro = ph.add<Label>("lblFiltro", "Filtro:");
    filtro.setGeometry(0, 10, 20, 4);
    filtro.setFont("Arial", 8, false, true);
    auto& marca = ph.add<CheckBox>("chkDisponivel");
    marca.setGeometry(114.04, 10, 5.56, 5.03);
    ph.add<Line>("linhaTopo").setGeometry(0, 19.5, 197.3, 0);

    // Groups nest in the order they are added, so this is the outer one and LINHA below is the
    // inner one. Adding them the other way round would turn the report inside out.
    Group& regiao = r.addGroup("REGIAO");
    regiao.header().setHeight(kRegionH);
    auto& regiaoTxt = regiao.header().add<DBText>("txtRegiao", "REGIAO");
    regiaoTxt.setGeometry(4.76, 0.53, 100, 4);
    regiaoTxt.setFont("Arial", 9, true);
    regiao.footer().setHeight(kRegionFooterH);
    auto& somaRegiao = regiao.footer().add<DBCalc>("somaCaixasRegiao", "CAIXAS");
    somaRegiao.setGeometry(127.85, 0.5, 9.75, 3.5);
    somaRegiao.setAlignment(Qt::AlignRight);
    somaRegiao.setDisplayFormat("#,0;-#,0");

    Group& linha = r.addGroup("LINHA");
    linha.header().setHeight(kLineH);
    auto& linhaTxt = linha.header().add<DBText>("txtLinha", "LINHA");
    linhaTxt.setGeometry(16.40, 0.53, 180.45, 4);
    linhaTxt.setFont("Arial", 9, true);
    linha.footer().setHeight(kLineFooterH);
    auto& somaCx = linha.footer().add<DBCalc>("somaCaixasLinha", "CAIXAS");
    somaCx.setGeometry(127.85, 0.5, 9.75, 3.5);
    somaCx.setAlignment(Qt::AlignRight);
    somaCx.setDisplayFormat("#,0;-#,0");
    // Set for the line's boxes but not for the region's, so the two footers treat a zero
    // differently. The Suino line in smallData has 0 boxes and brings this about.
    somaCx.setBlankWhenZero(true);
    somaCx.setFont("Arial", 7, true);
    auto& somaPeso = linha.footer().add<DBCalc>("somaPesoLinha", "PESO");
    somaPeso.setGeometry(140.01, 0.5, 15.88, 3.5);
    somaPeso.setAlignment(Qt::AlignRight);
    somaPeso.setDisplayFormat("#,0.000;-#,0.000");
    somaPeso.setFont("Arial", 7, true);

    Band& d = r.detail();
    d.setHeight(kDetailH);
    auto& cod = d.add<DBText>("txtCodigo", "CODIGO");
    cod.setGeometry(0, 0, 12.44, 3.5);
    cod.setAlignment(Qt::AlignRight);
    cod.setFont("Arial", 6);
    auto& desc = d.add<DBText>("txtDescricao", "descricao"); // any letter case reaches the field
    desc.setGeometry(13.49, 0, 40.99, 3.5);
    desc.setFont("Arial", 6);
    auto& cx = d.add<DBText>("txtCaixas", "CAIXAS");
    cx.setGeometry(127.99, 0, 9.61, 3.5);
    cx.setAlignment(Qt::AlignRight);
    cx.setDisplayFormat("#,0;-#,0");
    cx.setBlankWhenZero(true);
    cx.setFont("Arial", 7);
    auto& peso = d.add<DBText>("txtPeso", "PESO");
    peso.setGeometry(140.01, 0, 15.88, 3.5);
    peso.setAlignment(Qt::AlignRight);
    peso.setDisplayFormat("#,0.000;-#,0.000");
    peso.setBlankWhenZero(true);
    peso.setFont("Arial", 7);
    auto& obs = d.add<Memo>("memoObs");
    // The memo takes its field from a separate call, unlike the DBText controls, which get it on
    // construction. The rows made below leave this field null.
    obs.setDataField("OBS");
    obs.setGeometry(160, 0, 36, 3.5);
    obs.setFont("Arial", 6);

    Band& s = r.summary();
    s.setHeight(kSummaryH);
    s.add<Line>("linhaTotal").setGeometry(0, 0, 197.3, 0);
    // The same two fields feed this band and the group footers, so the grand totals can be checked
    // against those of the groups.
    auto& totCx = s.add<DBCalc>("totalCaixas", "CAIXAS");
    totCx.setGeometry(128.18, 1, 9.42, 3.5);
    totCx.setAlignment(Qt::AlignRight);
    totCx.setDisplayFormat("#,0;-#,0");
    auto& totPeso = s.add<DBCalc>("totalPeso", "PESO");
    totPeso.setGeometry(139.98, 1, 15.91, 3.5);
    totPeso.setAlignment(Qt::AlignRight);
    totPeso.setDisplayFormat("#,0.000;-#,0.000");

    Band& pf = r.pageFooter();
    pf.setHeight(kFooterH);
    pf.add<Line>("linhaRodape").setGeometry(0, 0, 197.3, 0);
    auto& emissao = pf.add<SystemVariable>("sysEmissao", SystemVariable::Kind::PrintDateTime);
    emissao.setGeometry(145.52, 0.5, 30, 3.5);
    // Here "mm" is the month and "nn" the minutes, so the time set above prints as 05/03/2024
    // 14:07.
    emissao.setDisplayFormat("dd/mm/yyyy hh:nn");
    auto& pagina = pf.add<SystemVariable>("sysPagina", SystemVariable::Kind::PageNumber);
    pagina.setGeometry(170, 0.5, 26.59, 3.5);
    pagina.setAlignment(Qt::AlignRight);
    // %1 is the page number and %2 the page count, which is not known until the last page has been
    // laid out.
    pagina.setDisplayFormat("Página %1 de %2");
    return b;
}

// Rows: region Norte with lines Bovino (10 boxes, 5 boxes) and Suino (0 boxes); region Sul with
// line Bovino (1000 boxes).
inline std::unique_ptr<report::MemoryPipeline> smallData() {
    // The rows are already sorted by region and line, as grouping needs. Bovino occurs in both
    // regions, so a change of region must start a new line group even where the names match. Boxes
    // come to 15 for Norte and 1000 for Sul, 1015 in total; the weights come to 1248.75. The last
    // row is large enough to need a thousands separator.
    auto p = std::make_unique<report::MemoryPipeline>(fields());
    p->addRow({"Norte", "Bovino", 101, "Picanha", 10, 10.25, QVariant()});
    p->addRow({"Norte", "Bovino", 102, "Alcatra", 5, 2.5, QVariant()});
    p->addRow({"Norte", "Suino", 201, "Lombo", 0, 1.5, QVariant()});
    p->addRow({"Sul", "Bovino", 101, "Picanha", 1000, 1234.5, QVariant()});
    return p;
}

// `n` rows in regions of 40 and lines of 10 rows; CAIXAS = 1 per row, PESO = 0.5 per row.
inline std::unique_ptr<report::MemoryPipeline> manyRows(int n) {
    // Integer division forms the groups: row 45 falls in region R001 and line L0004 with code
    // 1045. Line numbers run on through the regions, so no line name occurs in two of them. With n
    // = 0 the pipeline has no rows.
    auto p = std::make_unique<report::MemoryPipeline>(fields());
    for (int i = 0; i < n; ++i)
        p->addRow({QString("R%1").arg(i / 40, 3, 10, QChar('0')),
                   QString("L%1").arg(i / 10, 4, 10, QChar('0')), 1000 + i, QString("Produto %1").arg(i), 1,
                   0.5, QVariant()});
    return p;
}

// Every text item of a page, with page numbers filled in.
struct PlacedText {
    QString text;
    QString name;
    QRectF rect;
    Qt::Alignment align;
};

inline std::vector<PlacedText> texts(const report::PageList& pages, int pageNo) {
    std::vector<PlacedText> out;
    const report::Page& page = pages.page(pageNo);
    // Other kinds of item, such as lines, are skipped, and the texts keep the order of the page's
    // items. The page count is passed as 0 until the list is complete, because the final number is
    // not settled before then.
    for (const auto& item : page.items)
        if (const auto* t = std::get_if<report::TextItem>(&item))
            out.push_back(
                {report::PagePainter::displayText(*t, page.number, pages.complete ? pages.count() : 0),
                 t->name, t->rect, t->align});
    return out;
}

// A control in a repeated band yields one entry for each time it was printed on the page; one that
// is not there yields an empty list.
inline std::vector<PlacedText> named(const report::PageList& pages, int pageNo, const QString& name) {
    std::vector<PlacedText> out;
    for (auto& t : texts(pages, pageNo))
        if (t.name == name) out.push_back(t);
    return out;
}

// Keeps the order of the items, so the result can be compared with a literal list.
inline QStringList textsOf(const std::vector<PlacedText>& items) {
    QStringList l;
    for (const auto& t : items)
        l << t.text;
    return l;
}

} // namespace fixture
