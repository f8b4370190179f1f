/*
 * Builds the EST026 page as one UTF-8 byte array that Page::build appends to from top to bottom,
 * so the order of its calls is the order of the page. The summary is computed first because that
 * step also sets the header captions; mode and masks are read next, then the parts are written.
 * Captions, visibility and masks come from the report's components, found by name, rows from
 * Q_Linha and ageing figures from the caller. Plain text passes through esc, while finished markup
 * such as the summary and the charts is appended as it stands. The functions at the end return the
 * page or put it into a staged file.
 */
#include "StockValuedHtml.h"

#include "StockAgeingCharts.h"
#include "StockSummary.h"
#include "TF_REstoqueFisicoValorizadoTellari.h"
#include "common/PlainText.h"
#include "files/StagedFile.h"
#include "report/CheckBox.h"
#include "report/DBText.h"
#include "report/FormatMask.h"
#include "report/Image.h"
#include "report/Label.h"
#include "report/Memo.h"
#include "report/SystemVariable.h"

#include <QBuffer>
#include <QDateTime>

namespace {

// Used only when the report has no component to take a mask from; both texts equal kCount and
// kDecimal in StockValuedLayout.cpp, so a change there belongs here too.
const QString kCountMask = QStringLiteral("#,0;-#,0");
const QString kDecimalMask = QStringLiteral("#,0.000;-#,0.000");

// Control characters go first, then angle brackets, ampersands and double quotes are escaped. A
// description such as A<B therefore stays text and cannot open a tag. Apply it once to each plain
// text: a second pass would show the escapes themselves.
QString esc(const QString& s) {
    return common::withoutControlCharacters(s).toHtmlEscaped();
}

// The page's look: the printed page's columns and weights, readable on a screen and on paper.
const char* const kStyle = R"(
body{font-family:Arial,"Liberation Sans",Helvetica,sans-serif;font-size:13px;color:#000;margin:16px auto;max-width:1200px;padding:0 12px}
header{border-bottom:1.5px solid #000;margin-bottom:8px}
.top{display:flex;justify-content:space-between;align-items:flex-end;border-bottom:1px solid #000;padding-bottom:6px}
.top img{max-height:56px}
h1{font-size:20px;margin:0;text-align:right}
.filtros{display:grid;grid-template-columns:max-content 1fr max-content 1fr;gap:1px 8px;padding:6px 0;font-size:12px}
.filtros .c{font-style:italic;text-align:right}
.code{font-weight:bold;font-size:14px;text-align:right}
h2{font-size:16px;margin:18px 0 6px}
.r{display:grid;grid-template-columns:var(--cols);gap:0 8px;padding:1px 0;font-size:12px}
.r>span{overflow:hidden;text-overflow:ellipsis;white-space:nowrap}
.n{text-align:right;font-variant-numeric:tabular-nums}
.t{font-weight:bold;font-size:11px;border-bottom:1px solid #000}
.g{font-weight:bold;font-size:14px;border-bottom:1px solid #000;margin-top:10px;padding-left:2em}
.s{font-weight:bold;border-top:1px solid #999}
.total{font-weight:bold;border-top:1.5px solid #000;border-bottom:1.5px solid #000;margin-top:6px}
details>summary{list-style:none;cursor:pointer}
details>summary::-webkit-details-marker{display:none}
details>summary>.r>span:first-child::before{content:"\25B8\00A0"}
details[open]>summary>.r>span:first-child::before{content:"\25BE\00A0"}
details>.r{color:#333;background:#f4f6f8}
table{border-collapse:collapse;font-size:11px;margin:4px 0 12px}
.wide{overflow-x:auto}
th,td{padding:2px 4px;border-bottom:1px solid #ddd}
td.n{white-space:nowrap}
th{background:#eef1f4;font-weight:bold}
tr.total td{font-weight:bold;border-top:1.5px solid #000}
.charts{display:flex;flex-wrap:wrap;gap:12px}
.charts figure{margin:0;flex:1 1 480px}
.charts svg{width:100%;height:auto}
footer{margin-top:16px;border-top:1px solid #000;font-size:11px;display:flex;flex-wrap:wrap;gap:0 12px;justify-content:space-between}
.summary{margin:10px 0 14px;padding:6px 10px;border:1px solid #999;background:#f8f9fa}
.summary h2{margin:2px 0 6px}
.summary dl{display:grid;grid-template-columns:repeat(auto-fit,minmax(15em,1fr));gap:4px 16px;margin:0}
.summary dt{font-size:11px;color:#444}
.summary dd{margin:0;font-weight:bold;font-size:14px;font-variant-numeric:tabular-nums}
.summary table{margin:8px 0 2px}
.summary caption{text-align:left;font-weight:bold;padding:2px 0}
.nv{font-style:italic;color:#a00}
@media print{.charts figure{break-inside:avoid}}
@media (max-width:640px){
body{margin:8px auto;padding:0 6px;font-size:12px}
.filtros{grid-template-columns:max-content minmax(0,1fr)}
.filtros>span{overflow-wrap:anywhere}
.r{gap:0 4px;font-size:10.5px}
main.sint .r,main.anal .r{grid-template-columns:3.9em minmax(0,1fr) 3.4em 6.4em 5.2em 7.6em}
.r.t>span{white-space:normal;font-size:10px}
main.anal .r>span:nth-child(1){grid-area:1/1}
main.anal .r>span:nth-child(2){grid-area:1/2}
main.anal .r>span:nth-child(3){grid-area:2/2;font-size:10px}
main.anal .r>span:nth-child(4){grid-area:2/3/2/5;font-size:10px}
main.anal .r>span:nth-child(5){grid-area:2/5/2/7;font-size:10px}
main.anal .r>span:nth-child(6){grid-area:1/3}
main.anal .r>span:nth-child(7){grid-area:1/4}
main.anal .r>span:nth-child(8){grid-area:1/5}
main.anal .r>span:nth-child(9){grid-area:1/6}
.g{padding-left:0;font-size:13px}
h1{font-size:16px}
.charts figure{flex-basis:100%}
}
)";

// Holds references to the form, its report and the ageing, which must outlive it. One object
// builds one page: out_ is appended to and never cleared, so a second build() would return the
// first page followed by another.
class Page {
public:
    // The time is taken once here, so the header and the footer show the same moment however long
    // the rows take.
    Page(TF_REstoqueFisicoValorizadoTellari& form, const StockAgeing& ageing, int language)
        : form_(form), report_(form.ppReport_Linha), ageing_(ageing), language_(language),
          locale_(form.ppReport_Linha.locale()), printTime_(QDateTime::currentDateTime()) {}

    // Works through the page in order. The summary must stay the first step, since the header
    // prints captions that it sets.
    QByteArray build() {
        // The captions the printed header would show for this run are set on the way.
        const StockSummary summary = StockSummary::of(form_, ageing_, language_);
        // Item 1 of the form's choice is the analytic mode, any other the synthetic one.
        // writeGroups, row and the total line depend on it, so it is set before anything is
        // written.
        analytic_ = form_.rdgItemIndex() == 1;
        readMasks();

        zdb::Query& q = form_.Q_Linha;
        // The summary has moved the cursor, so the query is rewound before company and user are
        // read from its first row. With no rows both stay empty and the page is still written.
        q.first();
        const QString company = q.eof() ? QString() : q.fieldByName(QStringLiteral("P_EMPRESA")).asString();
        const QString user = q.eof() ? QString() : q.fieldByName(QStringLiteral("usuario")).asString();

        out_ += "<!DOCTYPE html>\n<html lang=\"";
        // Any language but 2 and 3 is marked as Brazilian Portuguese.
        out_ += language_ == 2 ? "es" : language_ == 3 ? "en" : "pt-BR";
        out_ += "\">\n<head>\n<meta charset=\"utf-8\">\n";
        // Nothing is fetched: the page's own policy forbids it, and the browser enforces it.
        out_ += "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src "
                "'unsafe-inline'; img-src data:; form-action 'none'; base-uri 'none'\">\n";
        out_ += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
        add(esc(QStringLiteral("EST026 - ") + caption("ppLabel1")));
        out_ += "</title>\n<style>";
        out_ += kStyle;
        out_ += "</style>\n</head>\n<body>\n";
        writeHeader(company);
        // Already escaped markup, so it bypasses esc; escaping it again would show its tags as
        // text.
        out_ += summary.html();
        writeGroups();
        writeAgeing();
        writeFooter(user);
        out_ += "</body>\n</html>\n";
        return out_;
    }

private:
    void add(const QString& s) { out_ += s.toUtf8(); }
    void add(const char* s) { out_ += s; }

    report::Component* find(const char* name) const {
        return report_.findComponent(QString::fromLatin1(name));
    }
    // A component that does not exist counts as hidden, so its filter leaves an empty place
    // instead of failing.
    bool shown(const char* name) const {
        const report::Component* c = find(name);
        return c && c->visible();
    }
    // Reads the text of a label or a memo. A missing name or another kind of component gives an
    // empty text and no error, so a component renamed in the layout silently loses its text on the
    // page.
    QString caption(const char* name) const {
        if (auto* l = dynamic_cast<report::Label*>(find(name))) return l->caption();
        if (auto* m = dynamic_cast<report::Memo*>(find(name))) return m->text();
        return {};
    }

    // Takes the masks from the detail row's fields, so that a mask changed in the layout changes
    // the page as well. The fallback serves only a missing component: a field whose mask is empty
    // keeps the empty one.
    void readMasks() {
        auto mask = [this](const char* name, const QString& fallback) {
            auto* t = dynamic_cast<report::DBText*>(find(name));
            return t ? t->displayFormat() : fallback;
        };
        countMask_ = mask("ppDBTextCaixas", kCountMask);
        weightMask_ = mask("ppDBTextPeso", kDecimalMask);
        unitMask_ = mask("ppDBTextValorUnitario", kDecimalMask);
        valueMask_ = mask("ppDBTextValorTotal", kDecimalMask);
        dateMask_ = mask("ppDBTextDataEntrada", QStringLiteral("dd/mm/yyyy"));
    }

    // With blankWhenZero a zero gives an empty cell, as the layout asks for boxes and kg. The
    // product code passes an empty mask and false, so a code of 0 is not blanked.
    QString number(const QString& mask, const QVariant& v, bool blankWhenZero) const {
        if (blankWhenZero && report::isZeroValue(v)) return {};
        return report::formatMask(mask, v, locale_);
    }
    // A value the report prints blank when missing (a product without cost) says so on the page.
    QString value(const QString& mask, const QVariant& v) const {
        // Only null becomes the no-value text; a cost of zero is a real figure and is formatted as
        // one.
        return v.isNull() ? noValue_ : report::formatMask(mask, v, locale_);
    }
    // Compares with a small tolerance because sums of doubles seldom cancel exactly: 0.1 + 0.2 -
    // 0.3 leaves about 5.6e-17, which counts as zero here and gives an empty cell.
    QString sumText(const QString& mask, double v, bool blankWhenZero) const {
        if (blankWhenZero && std::abs(v) < 1e-9) return {};
        return report::formatMask(mask, v, locale_);
    }

    // Writes two cells, caption and value, of a grid four cells wide, so two filters share a line.
    // A hidden filter still writes two empty cells; without them each later filter would move one
    // place and captions would change columns.
    void filter(const char* captionName, const QString& value, bool visible = true) {
        if (!visible) {
            add("<span></span><span></span>");
            return;
        }
        add("<span class=\"c\">" + esc(caption(captionName)) + "</span><span>" + esc(value) + "</span>");
    }
    // Draws the box as a character, U+2611 when ticked and U+2610 when not, followed by the
    // caption of its separate label. A missing box reads as not ticked.
    QString check(const char* box, const char* label) const {
        auto* c = dynamic_cast<report::CheckBox*>(find(box));
        return QString(c && c->checked() ? QChar(0x2611) : QChar(0x2610)) + u' ' + caption(label);
    }

    void writeHeader(const QString& company) {
        add("<header>\n<div class=\"top\">");
        // The picture is encoded as PNG in memory and embedded as base64, because the page's
        // policy admits images from data: addresses only.
        auto* logo = dynamic_cast<report::Image*>(find("ppImage2"));
        if (logo && !logo->picture().isNull()) {
            QByteArray png;
            QBuffer b(&png);
            b.open(QIODevice::WriteOnly);
            logo->picture().save(&b, "PNG");
            add("<img alt=\"\" src=\"data:image/png;base64,");
            out_ += png.toBase64();
            add("\">");
        } else {
            // Stands in for the logo: the line spreads its children to both ends, so a title left
            // alone would move to the left edge.
            add("<span></span>");
        }
        // The filters follow in reading order, left then right, nine lines of two places. Places
        // without a caption of their own, such as the check boxes, write their two cells by hand
        // to keep the count even.
        add("<h1>" + esc(caption("ppLabel1")) + "</h1></div>\n<div class=\"filtros\">");
        QString printed;
        if (auto* when = dynamic_cast<report::SystemVariable*>(find("ppSystemVariable4")))
            printed = report::formatMask(when->displayFormat(), printTime_, locale_);
        // The report prints the company from a query field and not from a label, hence the value
        // passed in by build().
        filter("ppLabelEmpresa", company);
        filter("ppLabel27", printed, shown("ppLabel27"));
        filter("ppLabelLinhaCaption", caption("ppLabelLinha"));
        filter("pplblMixProduto2", caption("ppMixProduto2"), shown("pplblMixProduto2"));
        filter("ppLabelCamaraCaption", caption("pplabelCamara"));
        filter("pplblDataBase2", caption("ppDataBase2"), shown("pplblDataBase2"));
        filter("ppLabelContratoCaption", caption("pplabelContrato"));
        filter("ppLabelSIF", caption("MemoSIF1"));
        filter("ppLabelConservacaoCaption", caption("txtTipoConservacaoLinha"));
        filter("ppLabelEspecie", caption("ppEspecieMovimento2"));
        filter("ppLabelProdutoCaption", caption("ppLabelProduto"));
        add("<span></span><span>" + esc(check("ppchlListarCaixaDisponivelLinha", "ppLabelCaixaDisponivel")) +
            "</span>");
        filter("ppLabel132", caption("ppLabelperiodo"), shown("ppLabel132"));
        add("<span></span><span>" +
            esc(check("ppCkbListarCaixasBloqueadasLinha", "ppLabelCaixasBloqueadas")) + "</span>");
        filter("ppLabelAlmoxarifadoCaption", caption("ppLblAlmoxarifadoLinha"));
        add("<span></span><span></span>");
        filter("ppLabelDiasCaption", caption("ppLblDiasEstoqueLinha"));
        add("<span></span><span class=\"code\">" + esc(caption("ppLabelEST026")) + "</span>");
        add("</div>\n</header>\n");
    }

    // One row of the grid: product, description, supplier, cost date, document, boxes, weight, unit value,
    // total value; the analytic columns only in the analytic mode.
    void row(const char* cls, const QStringList& cells) {
        // CLS picks the look: t titles, d a synthetic row, p a product's sums, a an analytic row,
        // s a group's sums.
        add(QStringLiteral("<div class=\"r %1\">").arg(QString::fromLatin1(cls)));
        for (int i = 0; i < cells.size(); ++i) {
            // Callers pass nine cells in both modes. Leaving out supplier, cost date and document
            // gives the six that the synthetic column list in writeGroups has room for; a seventh
            // would wrap to a new line.
            if (!analytic_ && (i == 2 || i == 3 || i == 4)) continue;
            // The test looks only at the two value columns, so a description that happens to read
            // like the no-value text is not marked.
            const bool missing = i >= 7 && cells[i] == noValue_;
            add(missing ? "<span class=\"n nv\">" : i >= 3 || i == 0 ? "<span class=\"n\">" : "<span>");
            add(esc(cells[i]));
            add("</span>");
        }
        add("</div>\n");
    }

    // Sums for a product, a group or the whole report. Rows of 5 boxes worth 50 and 3 boxes
    // without value give 8 boxes, value 50 and valued true; with the second row alone valued stays
    // false.
    struct Sums {
        double boxes = 0, weight = 0, value = 0;
        bool valued = false; // whether any row had a value: a sum of none is no value, not a zero
        void add(double b, double w, const QVariant& v) {
            boxes += b;
            weight += w;
            if (v.isNull()) return;
            value += v.toDouble();
            valued = true;
        }
    };

    // Lays sums out in the same nine places as a row, leaving supplier, date, document and unit
    // value empty. The no-value text appears only when there are boxes and no row had a value: 3
    // boxes without value show it, while a report without rows shows a formatted zero.
    QStringList sumCells(const QString& first, const QString& second, const Sums& s) const {
        return {first,
                second,
                {},
                {},
                {},
                sumText(countMask_, s.boxes, true),
                sumText(weightMask_, s.weight, true),
                {},
                s.valued || s.boxes == 0 ? sumText(valueMask_, s.value, false) : noValue_};
    }

    // Reads Q_Linha once and breaks on changes, so the rows must arrive with equal lines together
    // and, in the analytic mode, equal products together. A line that came back later would get a
    // second section.
    void writeGroups() {
        // The column list is set once on the main element and shared by titles, rows and sums,
        // nine columns or six. On narrow screens kStyle replaces it with six and folds the nine
        // analytic cells over two lines.
        add(analytic_ ? "<main class=\"anal\" style=\"--cols:" : "<main class=\"sint\" style=\"--cols:");
        add(analytic_ ? "5em minmax(10em,2fr) minmax(8em,1.5fr) 6.5em 6.5em 5em 7em 7em 8.5em"
                      : "5em minmax(14em,3fr) 5em 8em 8em 9em");
        add("\">\n<h2>" + esc(ageingText(AgeingText::ReportRows, language_)) + "</h2>\n");
        // The supplier column has no title in the report. The date and document titles follow the
        // visibility of their labels; an empty cell keeps the later titles above their columns.
        row("t", {caption("ppLabelTituloProduto"),
                  caption("ppLabelTituloDescricao"),
                  {},
                  shown("ppLabelDataEntrada") ? caption("ppLabelDataEntrada") : QString(),
                  shown("ppLabelDocumento") ? caption("ppLabelDocumento") : QString(),
                  caption("ppLabelTituloCaixas"),
                  caption("ppLabelTituloPeso"),
                  caption("ppLabelTituloValorUnit"),
                  caption("ppLabelTituloValorTotal")});

        zdb::Query& q = form_.Q_Linha;
        // The fields are looked up once and then read at each step of the cursor.
        zdb::Field& fLinha = q.fieldByName(QStringLiteral("SEQUENCIAL_LINHA"));
        zdb::Field& fDescLinha = q.fieldByName(QStringLiteral("DESCRICAO_LINHA"));
        zdb::Field& fCodigo = q.fieldByName(QStringLiteral("CODIGO_PRODUTO"));
        zdb::Field& fDescricao = q.fieldByName(QStringLiteral("DESCRICAO_PRODUTO"));
        zdb::Field& fFornecedor = q.fieldByName(QStringLiteral("RAZAO_SOCIAL"));
        zdb::Field& fData = q.fieldByName(QStringLiteral("data_entrada"));
        zdb::Field& fDocumento = q.fieldByName(QStringLiteral("DOCUMENTO"));
        zdb::Field& fCaixas = q.fieldByName(QStringLiteral("CAIXAS"));
        zdb::Field& fPeso = q.fieldByName(QStringLiteral("PESO"));
        zdb::Field& fUnitario = q.fieldByName(QStringLiteral("VALOR_UNITARIO"));
        zdb::Field& fValor = q.fieldByName(QStringLiteral("VALOR_TOTAL"));

        Sums total;
        Sums group;
        Sums product;
        // State of the walk: the open line, the open product with its code and description, and
        // the rows held back until that product ends.
        QVariant currentLine;
        bool inGroup = false;
        QString productKey;
        QStringList productHead;
        std::vector<QStringList> productRows;

        // Writes the held rows as one foldable block whose visible part is the product's sums.
        // Rows have to wait because the sums come before them on the page. Does nothing without
        // held rows, which is the case throughout the synthetic mode.
        auto flushProduct = [&] {
            if (productRows.empty()) return;
            add("<details><summary>");
            row("p", sumCells(productHead.value(0), productHead.value(1), product));
            add("</summary>\n");
            for (const QStringList& r : productRows)
                row("a", r);
            add("</details>\n");
            productRows.clear();
            product = {};
        };
        // The last product is flushed first, so that it lands inside its section and above the
        // group's sums. Before the first group there is nothing to close.
        auto closeGroup = [&] {
            if (!inGroup) return;
            flushProduct();
            row("s", sumCells({}, {}, group));
            add("</section>\n");
            group = {};
        };

        for (q.first(); !q.eof(); q.next()) {
            const QVariant line = fLinha.value();
            // inGroup makes the first row open a section whatever its line is, since currentLine
            // holds nothing to compare with yet.
            if (!inGroup || line != currentLine) {
                closeGroup();
                add("<section>\n<div class=\"g\">" + esc(caption("ppLabelLinhaGrupo")) + ' ' +
                    esc(fDescLinha.asString()) + "</div>\n");
                inGroup = true;
                currentLine = line;
                // A product that ends one line and starts the next is thus taken as new; a real
                // key is never empty, as it contains the separator.
                productKey.clear();
            }
            const QVariant caixas = fCaixas.value();
            const QVariant peso = fPeso.value();
            const QVariant valor = fValor.value();
            const QStringList cells{number(QString(), fCodigo.value(), false),
                                    fDescricao.asString(),
                                    fFornecedor.asString(),
                                    report::formatMask(dateMask_, fData.value(), locale_),
                                    fDocumento.asString(),
                                    number(countMask_, caixas, true),
                                    number(weightMask_, peso, true),
                                    value(unitMask_, fUnitario.value()),
                                    value(valueMask_, valor)};
            // Missing boxes or kg convert to 0 and add nothing. The value stays a variant, because
            // Sums has to tell a missing one from a zero.
            const double b = caixas.toDouble(), w = peso.toDouble();
            const QVariant& v = valor;
            total.add(b, w, v);
            group.add(b, w, v);
            if (!analytic_) {
                row("d", cells);
                continue;
            }
            // Analytic rows fold under their product, whose summary carries the product's sums.
            const QString key = cells[0] + QChar(0x1f) + cells[1];
            if (key != productKey) {
                // Flush before the head is replaced, or the held rows would appear under the next
                // product's name.
                flushProduct();
                productKey = key;
                productHead = {cells[0], cells[1]};
            }
            // Must follow the flush, which resets these sums; added earlier, the row would count
            // for the previous product.
            product.add(b, w, v);
            productRows.push_back(cells);
        }
        // No later row closes the last group, so it is closed here.
        closeGroup();
        // Written without row() because the cells for boxes, kg and total value carry ids; the
        // columns skipped are the same.
        add("<div id=\"total\" class=\"r total\">");
        const QStringList cells = sumCells(ageingText(AgeingText::Total, language_), {}, total);
        for (int i = 0; i < cells.size(); ++i) {
            if (!analytic_ && (i == 2 || i == 3 || i == 4)) continue;
            const char* id = i == 5   ? " id=\"total-caixas\""
                             : i == 6 ? " id=\"total-peso\""
                             : i == 8 ? " id=\"total-valor\""
                                      : "";
            add(QStringLiteral("<span class=\"%1\"%2>")
                    .arg(i >= 3 ? QStringLiteral("n") : QString(), QString::fromLatin1(id)));
            add(esc(cells[i]));
            add("</span>");
        }
        add("</div>\n</main>\n");
    }

    // Two columns for each bucket, kg and value, between the line's two and the three totals: four
    // buckets give 2 + 8 + 3 = 13 columns. Zeros are printed here, not blanked.
    void writeAgeing() {
        const QString value = ageingText(AgeingText::Value, language_);
        const QString kg = ageingText(AgeingText::Kg, language_);
        add("<h2>" + esc(ageingText(AgeingText::Heading, language_)) +
            "</h2>\n<div class=\"wide\"><table id=\"ageing\">\n<tr><th>" +
            esc(ageingText(AgeingText::Line, language_)) + "</th><th>" +
            esc(ageingText(AgeingText::Description, language_)) + "</th>");
        for (const QString& b : ageing_.bucketNames)
            add("<th>" + esc(b + u' ' + kg) + "</th><th>" + esc(b + u' ' + value) + "</th>");
        const QString total = ageingText(AgeingText::Total, language_);
        add("<th>" + esc(ageingText(AgeingText::Boxes, language_)) + "</th><th>" + esc(total + u' ' + kg) +
            "</th><th>" + esc(total + u' ' + value) + "</th></tr>\n");
        // Completes a table row the caller has opened. The loop follows the bucket names and not
        // the cells, so a line with fewer cells is filled with zeros and its totals stay under
        // their titles.
        auto cellsOf = [&](const std::vector<StockAgeingCell>& buckets, const StockAgeingCell& t) {
            for (size_t i = 0; i < size_t(ageing_.bucketNames.size()); ++i) {
                const StockAgeingCell c = i < buckets.size() ? buckets[i] : StockAgeingCell{};
                add("<td class=\"n\">" + esc(sumText(weightMask_, c.kg, false)) + "</td><td class=\"n\">" +
                    esc(sumText(valueMask_, c.value, false)) + "</td>");
            }
            add("<td class=\"n\">" + esc(sumText(countMask_, double(t.boxes), false)) +
                "</td><td class=\"n\">" + esc(sumText(weightMask_, t.kg, false)) + "</td><td class=\"n\">" +
                esc(sumText(valueMask_, t.value, false)) + "</td></tr>\n");
        };
        for (const StockAgeingLine& l : ageing_.lines) {
            add("<tr><td>" + esc(l.code) + "</td><td>" + esc(l.description) + "</td>");
            cellsOf(l.buckets, l.total);
        }
        add("<tr class=\"total\"><td></td><td>" + esc(total) + "</td>");
        cellsOf(ageing_.bucketTotals, ageing_.total);
        add("</table></div>\n<div class=\"charts\">\n");
        const QLocale& loc = locale_;
        // The chart arrives as finished SVG and goes in unescaped; kStyle then scales it to the
        // width of its figure.
        const auto figure = [&](const report::ChartData& c, QSizeF size) {
            add("<figure>");
            out_ += report::chartSvg(c, size, loc);
            add("</figure>\n");
        };
        figure(chartValueByLine(ageing_, language_), QSizeF(130, 85));
        figure(chartValueByChamber(ageing_, language_), QSizeF(130, 85));
        figure(chartValueByAge(ageing_, language_), QSizeF(265, 110));
        add("</div>\n");
    }

    // The user is the one read from the query's first row, and the time is the header's.
    void writeFooter(const QString& user) {
        add("<footer><span>" + esc(caption("ppLabelSistema")) + "</span><span>" +
            esc(caption("ppLabelUsuario")) + ' ' + esc(user) + "</span><span>" +
            esc(caption("ppLabelEmissao")) + ' ' +
            esc(report::formatMask(QStringLiteral("dd/mm/yyyy hh:nn"), printTime_, locale_)) +
            "</span></footer>\n");
    }

    TF_REstoqueFisicoValorizadoTellari& form_;
    report::Report& report_;
    const StockAgeing& ageing_;
    int language_;
    QLocale locale_;
    QDateTime printTime_;
    bool analytic_ = false;
    // Initialised from language_, so it must stay declared after it: members are initialised in
    // the order of declaration.
    QString noValue_ = ageingText(AgeingText::NoValue, language_);
    QString countMask_, weightMask_, unitMask_, valueMask_, dateMask_;
    QByteArray out_;
};

} // namespace

// Leaves Q_Linha at its end; a caller that needs the rows again has to rewind it.
QByteArray stockValuedHtml(TF_REstoqueFisicoValorizadoTellari& form, const StockAgeing& ageing,
                           int language) {
    return Page(form, ageing, language).build();
}

// The commit comes last, so an exception while the page is built or written leaves before PATH is
// replaced.
void writeStockValuedHtml(TF_REstoqueFisicoValorizadoTellari& form, const StockAgeing& ageing, int language,
                          const QString& path) {
    files::StagedFile file(path);
    writeStockValuedHtml(form, ageing, language, file);
    file.commit();
}

// The page is complete in memory before the first write, so a failure while building it writes
// nothing to FILE. The commit is left to the caller.
void writeStockValuedHtml(TF_REstoqueFisicoValorizadoTellari& form, const StockAgeing& ageing, int language,
                          files::StagedFile& file) {
    const QByteArray page = stockValuedHtml(form, ageing, language);
    file.write(page);
    file.finish();
}
