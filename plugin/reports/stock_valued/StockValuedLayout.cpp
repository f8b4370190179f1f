/*
 * Lays out report EST026 in code: page size and margins, then page header, one group per line,
 * detail row, summary and page footer. Small helpers add a named component to a band and set its
 * font, place and mask; positions are millimetres within the band. Captions are translated while
 * the layout is built, and the labels created empty receive their text for each run. The component
 * names are a contract, because StockValuedHtml.cpp finds captions, masks and visibility through
 * them and gets an empty text or a fallback for a name it cannot find.
 */
#include "StockValuedLayout.h"

#include "report/CheckBox.h"
#include "report/DBCalc.h"
#include "report/DBText.h"
#include "report/Image.h"
#include "report/Label.h"
#include "report/Line.h"
#include "report/Memo.h"
#include "report/Report.h"
#include "report/Shape.h"
#include "report/SystemVariable.h"

#include <QCoreApplication>

namespace {

// Used for every text of the report, so the widths below are meant for it.
const QString kFont = QStringLiteral("Arial");
// The 210 mm of an upright A4 page less two margins of 6.35 mm: 210 - 12.7 = 197.3. It has to
// change together with the margins set in buildStockValuedLayout.
constexpr double kPrintableWidth = 197.3;
// kCount serves the boxes, kDecimal kg and values, in the detail row and in the sums, so a column
// reads alike from its rows to its total.
const QString kCount = QStringLiteral("#,0;-#,0");
const QString kDecimal = QStringLiteral("#,0.000;-#,0.000");

// Height of one line of text of SIZE points, in millimetres.
double lineHeight(double sizePt) { return sizePt * 0.3528 * 1.25; }

// The height follows from the font size: 8 points give 8 * 0.3528 * 1.25 = 3.53 mm, one line of
// text. A longer caption needs more WIDTH, as nothing here lets a label grow.
report::Label& label(report::Band& band, const QString& name, const QString& caption, double left, double top,
                     double width, double sizePt, bool bold = false, bool italic = false,
                     Qt::Alignment align = Qt::AlignLeft) {
    auto& l = band.add<report::Label>(name, caption);
    l.setFont(kFont, sizePt, bold, italic);
    l.setAlignment(align);
    l.setGeometry(left, top, width, lineHeight(sizePt));
    return l;
}

// Prints the query's field FIELDNAME. An empty mask sets no format of its own, which suits texts;
// blankWhenZero is for figures where a zero would only be noise.
report::DBText& field(report::Band& band, const QString& name, const QString& fieldName, double left, double top,
                      double width, double sizePt, Qt::Alignment align = Qt::AlignLeft, const QString& mask = {},
                      bool blankWhenZero = false, bool bold = false) {
    auto& t = band.add<report::DBText>(name, fieldName);
    t.setFont(kFont, sizePt, bold);
    t.setAlignment(align);
    t.setGeometry(left, top, width, lineHeight(sizePt));
    t.setDisplayFormat(mask);
    t.setBlankWhenZero(blankWhenZero);
    return t;
}

// Takes the right edge instead of a width, so that it can be compared directly with the detail
// column above: boxes from 127.85 to 137.60 are 9.75 mm wide and end where the detail's boxes end.
report::DBCalc& sum(report::Band& band, const QString& name, const QString& fieldName, double left, double right,
                    const QString& mask, bool blankWhenZero) {
    auto& c = band.add<report::DBCalc>(name, fieldName);
    c.setFont(kFont, 7, true);
    c.setAlignment(Qt::AlignRight);
    c.setGeometry(left, 0.53, right - left, lineHeight(7));
    c.setDisplayFormat(mask);
    c.setBlankWhenZero(blankWhenZero);
    return c;
}

// A rule across the whole printable width. Its 0.75 points are about 0.26 mm, which fits the
// height of 0.3.
void line(report::Band& band, const QString& name, double top) {
    auto& l = band.add<report::Line>(name);
    l.setGeometry(0, top, kPrintableWidth, 0.3);
    l.setWeightPt(0.75);
}

// A filter caption of the header's left column, ending just before the values at 25.40 mm.
void leftCaption(report::Band& band, const QString& name, const QString& caption, double top) {
    label(band, name, caption, 0, top, 24.61, 8, false, true, Qt::AlignRight);
}

// Starts at 25.40 and ends at 113.40, just short of the check boxes at 114.04. TEXT is normally
// left empty, for the run to fill in.
report::Label& leftValue(report::Band& band, const QString& name, double top, const QString& text = {}) {
    return label(band, name, text, 25.40, top, 88.0, 8);
}

// For values that may be long lists: it starts one line high and may stretch, which a label does
// not.
report::Memo& memo(report::Band& band, const QString& name, double left, double top, double width) {
    auto& m = band.add<report::Memo>(name);
    m.setFont(kFont, 8);
    m.setGeometry(left, top, width, lineHeight(8));
    m.setStretch(true);
    return m;
}

// Box and text are two components with two names, because the page reads the ticked state from one
// and the caption from the other. The text sits 1 mm lower to come near the middle of the taller
// box.
void checkBox(report::Band& band, const QString& name, double top, const QString& caption, const QString& labelName) {
    auto& c = band.add<report::CheckBox>(name);
    c.setGeometry(114.04, top, 5.56, 5.03);
    label(band, labelName, caption, 118.27, top + 1.0, 78.0, 8);
}

// A fixed text of the page in the session's language (its Portuguese source marked beside it for lupdate).
QString tx(const char* source) {
    // The context must equal the one in each QT_TRANSLATE_NOOP, or the lookup finds nothing and
    // returns the Portuguese source. The result is a plain string, so a later change of language
    // needs the layout built again.
    return QCoreApplication::translate("StockValuedLayout", source);
}

// Logo and title stand above the rule at 19.58, the filters between it and the rule at 56.64, and
// the column titles below. The left filters are about 3.70 mm apart, just enough for a line of 8
// points at 3.53 mm; a larger font would make them overlap.
void buildPageHeader(report::Band& h) {
    h.setHeight(62.18);
    auto& logo = h.add<report::Image>(QStringLiteral("ppImage2"));
    logo.setGeometry(0.79, 2.12, 46.57, 14.55);
    // The title of the HTML page and its heading are read from this label too.
    label(h, QStringLiteral("ppLabel1"), tx(QT_TRANSLATE_NOOP("StockValuedLayout", "Estoque Físico Valorizado Sintético")), 59.80, 12.97, 136.00,
          14, true, false, Qt::AlignRight);
    line(h, QStringLiteral("ppLine3"), 19.58);

    leftCaption(h, QStringLiteral("ppLabelEmpresa"), tx(QT_TRANSLATE_NOOP("StockValuedLayout", "Empresa:")), 21.43);
    // A query field and not a label, so its text cannot be read as a caption; the HTML page takes
    // P_EMPRESA from the query itself.
    field(h, QStringLiteral("ppDBText4"), QStringLiteral("P_EMPRESA"), 25.40, 21.43, 125.68, 8);
    // Its visibility also decides whether the HTML page shows the moment beside it.
    label(h, QStringLiteral("ppLabel27"), tx(QT_TRANSLATE_NOOP("StockValuedLayout", "Estoque em:")), 153.19, 21.43, 15.88, 8, false, true,
          Qt::AlignRight);
    auto& now = h.add<report::SystemVariable>(QStringLiteral("ppSystemVariable4"),
                                              report::SystemVariable::Kind::PrintDateTime);
    now.setFont(kFont, 8, false, true);
    now.setGeometry(170.39, 21.43, 26.5, lineHeight(8));
    now.setDisplayFormat(QStringLiteral("dd/mm/yyyy hh:nn"));

    leftCaption(h, QStringLiteral("ppLabelLinhaCaption"), tx(QT_TRANSLATE_NOOP("StockValuedLayout", "Linha:")), 25.14);
    leftValue(h, QStringLiteral("ppLabelLinha"), 25.14);
    leftCaption(h, QStringLiteral("ppLabelCamaraCaption"), tx(QT_TRANSLATE_NOOP("StockValuedLayout", "Câmara:")), 28.84);
    leftValue(h, QStringLiteral("pplabelCamara"), 28.84);
    // Caption and value are separate labels; the HTML page looks at the caption's visibility alone
    // to show or leave out the pair.
    label(h, QStringLiteral("pplblMixProduto2"), tx(QT_TRANSLATE_NOOP("StockValuedLayout", "Mix de Produto:")), 100.81, 28.84, 19.84, 8, false,
          true, Qt::AlignRight);
    label(h, QStringLiteral("ppMixProduto2"), QString(), 121.71, 28.84, 75.0, 8);
    leftCaption(h, QStringLiteral("ppLabelContratoCaption"), tx(QT_TRANSLATE_NOOP("StockValuedLayout", "Contrato:")), 32.54);
    leftValue(h, QStringLiteral("pplabelContrato"), 32.54);
    label(h, QStringLiteral("pplblDataBase2"), tx(QT_TRANSLATE_NOOP("StockValuedLayout", "Data Base:")), 107.16, 32.54, 14.02, 8, false, true,
          Qt::AlignRight);
    label(h, QStringLiteral("ppDataBase2"), QString(), 121.97, 32.54, 40.0, 8);
    leftCaption(h, QStringLiteral("ppLabelConservacaoCaption"), tx(QT_TRANSLATE_NOOP("StockValuedLayout", "Tipo Conservação:")), 36.25);
    leftValue(h, QStringLiteral("txtTipoConservacaoLinha"), 36.25);
    label(h, QStringLiteral("ppLabelSIF"), tx(QT_TRANSLATE_NOOP("StockValuedLayout", "SIF:")), 115.89, 36.25, 5.29, 8, false, true,
          Qt::AlignRight);
    memo(h, QStringLiteral("MemoSIF1"), 121.97, 36.25, 72.76);
    leftCaption(h, QStringLiteral("ppLabelProdutoCaption"), tx(QT_TRANSLATE_NOOP("StockValuedLayout", "Produto:")), 39.95);
    leftValue(h, QStringLiteral("ppLabelProduto"), 39.95);
    label(h, QStringLiteral("ppLabelEspecie"), tx(QT_TRANSLATE_NOOP("StockValuedLayout", "Espécie Movimento:")), 95.61, 41.28, 25.57, 8, false,
          true, Qt::AlignRight);
    memo(h, QStringLiteral("ppEspecieMovimento2"), 121.97, 41.28, 72.76);
    leftCaption(h, QStringLiteral("ppLabel132"), tx(QT_TRANSLATE_NOOP("StockValuedLayout", "Período:")), 43.66);
    leftValue(h, QStringLiteral("ppLabelperiodo"), 43.66);
    checkBox(h, QStringLiteral("ppchlListarCaixaDisponivelLinha"), 45.24,
             tx(QT_TRANSLATE_NOOP("StockValuedLayout", "Listar Somente Caixas em Câmaras Disponíveis para Venda")),
             QStringLiteral("ppLabelCaixaDisponivel"));
    leftCaption(h, QStringLiteral("ppLabelAlmoxarifadoCaption"), tx(QT_TRANSLATE_NOOP("StockValuedLayout", "Almoxarifado")), 47.36);
    leftValue(h, QStringLiteral("ppLblAlmoxarifadoLinha"), 47.36);
    checkBox(h, QStringLiteral("ppCkbListarCaixasBloqueadasLinha"), 49.21,
             tx(QT_TRANSLATE_NOOP("StockValuedLayout", "Listar Caixas com produção \"Bloqueada\"")), QStringLiteral("ppLabelCaixasBloqueadas"));
    leftCaption(h, QStringLiteral("ppLabelDiasCaption"), tx(QT_TRANSLATE_NOOP("StockValuedLayout", "Dias Estoque")), 51.42);
    // The only value of the left column with a starting text: it stands until a run sets another.
    leftValue(h, QStringLiteral("ppLblDiasEstoqueLinha"), 51.42, tx(QT_TRANSLATE_NOOP("StockValuedLayout", "0 à 9999")));

    auto& box = h.add<report::Shape>(QStringLiteral("ppShapeEST026"));
    box.setGeometry(182.83, 51.68, 14.55, 5.03);
    box.setBorder(false);
    label(h, QStringLiteral("ppLabelEST026"), QStringLiteral("EST026"), 184.50, 52.47, 12.5, 10, true);
    line(h, QStringLiteral("ppLine4"), 56.64);

    // Shared top of the column titles. Widths are written as right edge less left edge, to be
    // checked against buildDetail: the date title ends at 108.22 and its column at 108.14. The
    // supplier column has no title.
    constexpr double titles = 57.42;
    label(h, QStringLiteral("ppLabelTituloProduto"), tx(QT_TRANSLATE_NOOP("StockValuedLayout", "Produto")), 1.59, titles, 11.0, 7, true);
    label(h, QStringLiteral("ppLabelTituloDescricao"), tx(QT_TRANSLATE_NOOP("StockValuedLayout", "Descrição")), 13.49, titles, 40.0, 7, true);
    label(h, QStringLiteral("ppLabelDataEntrada"), tx(QT_TRANSLATE_NOOP("StockValuedLayout", "Data Custo")), 94.99, titles, 108.22 - 94.99, 7, true,
          false, Qt::AlignRight);
    label(h, QStringLiteral("ppLabelDocumento"), tx(QT_TRANSLATE_NOOP("StockValuedLayout", "Documento")), 111.40, titles, 125.16 - 111.40, 7, true,
          false, Qt::AlignRight);
    label(h, QStringLiteral("ppLabelTituloCaixas"), tx(QT_TRANSLATE_NOOP("StockValuedLayout", "Caixas")), 129.38, titles, 137.32 - 129.38, 7, true,
          false, Qt::AlignRight);
    label(h, QStringLiteral("ppLabelTituloPeso"), tx(QT_TRANSLATE_NOOP("StockValuedLayout", "Peso")), 148.43, titles, 10.0, 7, true);
    label(h, QStringLiteral("ppLabelTituloValorUnit"), tx(QT_TRANSLATE_NOOP("StockValuedLayout", "Valor Unit.")), 160.60, titles, 173.57 - 160.60,
          7, true, false, Qt::AlignRight);
    label(h, QStringLiteral("ppLabelTituloValorTotal"), tx(QT_TRANSLATE_NOOP("StockValuedLayout", "Valor Total")), 183.36, titles,
          196.32 - 183.36, 7, true, false, Qt::AlignRight);
}

// A new group starts when SEQUENCIAL_LINHA changes, so the query has to deliver the rows of a line
// together. The header prints the line's description, not the number it breaks on.
void buildGroup(report::Report& r) {
    report::Group& g = r.addGroup(QStringLiteral("SEQUENCIAL_LINHA"));
    report::Band& gh = g.header();
    gh.setHeight(5.82);
    label(gh, QStringLiteral("ppLabelLinhaGrupo"), tx(QT_TRANSLATE_NOOP("StockValuedLayout", "Linha")), 4.76, 0.53, 11.0, 9, true);
    field(gh, QStringLiteral("ppDBTextLinha"), QStringLiteral("DESCRICAO_LINHA"), 16.40, 0.53, 180.45, 9,
          Qt::AlignLeft, {}, false, true);
    auto& l = gh.add<report::Line>(QStringLiteral("ppLineGrupo"));
    // Indented with the group's title and shortened by the same 4.76 mm, so it ends at 197.3 like
    // the full rules.
    l.setGeometry(4.76, 4.76, kPrintableWidth - 4.76, 0.3);

    report::Band& gf = g.footer();
    gf.setHeight(5.29);
    // Sums of boxes and kg are blank at zero, but the value prints its zero; sumCells in
    // StockValuedHtml.cpp follows the same rule.
    sum(gf, QStringLiteral("ppDBCalcCaixasGrupo"), QStringLiteral("CAIXAS"), 127.85, 137.60, kCount, true);
    sum(gf, QStringLiteral("ppDBCalcPesoGrupo"), QStringLiteral("PESO"), 140.01, 155.89, kDecimal, true);
    sum(gf, QStringLiteral("ppDBCalcValorGrupo"), QStringLiteral("VALOR_TOTAL"), 175.02, 196.54, kDecimal, false);
}

// One row of the query. The masks of date, boxes, kg and values set here are also the ones the
// HTML page uses. Texts of 6 points start at 0.4 and figures of 7 points at 0.2, which puts the
// middle of both near 1.7 mm, so the row looks level.
void buildDetail(report::Band& d) {
    d.setHeight(3.97);
    field(d, QStringLiteral("ppDBTextCodigo"), QStringLiteral("CODIGO_PRODUTO"), 0, 0.4, 12.44, 6, Qt::AlignRight);
    field(d, QStringLiteral("ppDBTextDescricao"), QStringLiteral("DESCRICAO_PRODUTO"), 13.49, 0.4, 54.48 - 13.49, 6);
    field(d, QStringLiteral("ppDBTextFornecedor"), QStringLiteral("RAZAO_SOCIAL"), 55.82, 0.4, 91.77 - 55.82, 6);
    field(d, QStringLiteral("ppDBTextDataEntrada"), QStringLiteral("data_entrada"), 92.86, 0.4, 108.14 - 92.86, 6,
          Qt::AlignRight, QStringLiteral("dd/mm/yyyy"));
    field(d, QStringLiteral("ppDBTextDocumento"), QStringLiteral("DOCUMENTO"), 111.40, 0.4, 125.08 - 111.40, 6,
          Qt::AlignRight);
    field(d, QStringLiteral("ppDBTextCaixas"), QStringLiteral("CAIXAS"), 127.99, 0.2, 137.60 - 127.99, 7,
          Qt::AlignRight, kCount, true);
    field(d, QStringLiteral("ppDBTextPeso"), QStringLiteral("PESO"), 140.01, 0.2, 155.89 - 140.01, 7, Qt::AlignRight,
          kDecimal, true);
    // Unlike boxes and kg, the two value columns do not blank a zero: a cost of zero is
    // information.
    field(d, QStringLiteral("ppDBTextValorUnitario"), QStringLiteral("VALOR_UNITARIO"), 158.80, 0.2, 173.62 - 158.80,
          7, Qt::AlignRight, kDecimal);
    field(d, QStringLiteral("ppDBTextValorTotal"), QStringLiteral("VALOR_TOTAL"), 175.02, 0.2, 196.54 - 175.02, 7,
          Qt::AlignRight, kDecimal);
}

// The report's totals between two rules. Their right edges, 137.60, 155.89 and 196.54, are those
// of the detail and the group sums; move all three bands together.
void buildSummary(report::Band& s) {
    s.setHeight(4.76);
    line(s, QStringLiteral("ppLineSumario1"), 0);
    line(s, QStringLiteral("ppLineSumario2"), 4.50);
    sum(s, QStringLiteral("ppDBCalcCaixasTotal"), QStringLiteral("CAIXAS"), 128.18, 137.60, kCount, true);
    sum(s, QStringLiteral("ppDBCalcPesoTotal"), QStringLiteral("PESO"), 139.98, 155.89, kDecimal, true);
    sum(s, QStringLiteral("ppDBCalcValorTotal"), QStringLiteral("VALOR_TOTAL"), 174.99, 196.54, kDecimal, false);
}

// System, user, time of printing and page number on one line. The spans are tight: the time ends
// at 171.52 and the page number starts at 196.59 - 24.0 = 172.59.
void buildPageFooter(report::Band& f) {
    f.setHeight(4.76);
    line(f, QStringLiteral("ppLineRodape"), 0);
    label(f, QStringLiteral("ppLabelSistema"), QStringLiteral("QUORVANT Software"), 2.38, 0.8, 40.0, 8);
    label(f, QStringLiteral("ppLabelUsuario"), tx(QT_TRANSLATE_NOOP("StockValuedLayout", "Usuário:")), 59.80, 0.8, 11.0, 8);
    field(f, QStringLiteral("ppDBTextUsuario"), QStringLiteral("usuario"), 71.17, 0.8, 55.0, 8);
    label(f, QStringLiteral("ppLabelEmissao"), tx(QT_TRANSLATE_NOOP("StockValuedLayout", "Emissão")), 133.62, 0.8, 11.5, 8);
    auto& printed = f.add<report::SystemVariable>(QStringLiteral("ppSystemVariableEmissao"),
                                                  report::SystemVariable::Kind::PrintDateTime);
    printed.setFont(kFont, 8);
    printed.setGeometry(145.52, 0.8, 26.0, lineHeight(8));
    printed.setDisplayFormat(QStringLiteral("dd/mm/yyyy hh:nn"));
    auto& page = f.add<report::SystemVariable>(QStringLiteral("ppSystemVariablePagina"),
                                               report::SystemVariable::Kind::PageNumber);
    page.setFont(kFont, 8);
    page.setAlignment(Qt::AlignRight);
    page.setGeometry(196.59 - 24.0, 0.8, 24.0, lineHeight(8));
    // A translation has to keep both placeholders, or a number is lost from the text.
    page.setDisplayFormat(tx(QT_TRANSLATE_NOOP("StockValuedLayout", "Página %1 de %2")));
}

} // namespace

// Only adds components and removes none, so it expects a report whose bands are still empty.
void buildStockValuedLayout(report::Report& report) {
    report.setA4(false);
    // These side margins give kPrintableWidth; wider ones would push the rules and the value
    // column past the printable area.
    report.setMargins(QMarginsF(6.35, 6.35, 6.35, 6.35));
    buildPageHeader(report.pageHeader());
    buildGroup(report);
    buildDetail(report.detail());
    buildSummary(report.summary());
    buildPageFooter(report.pageFooter());
}
