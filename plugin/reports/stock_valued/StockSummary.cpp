/*
 * Collects the figures and filters of one report run into labelled items, then renders them as a
 * subject line, plain text or an HTML fragment. Building comes first and needs the live form: it
 * fires the report's print handlers, because the filter texts are read back from the page header's
 * components, and it moves the query to its first row. Each figure carries a ready text for
 * reading and a number for the spreadsheet. The renderers work from what was stored and no longer
 * touch the form.
 */
#include "StockSummary.h"

#include "StockAgeingCharts.h"
#include "TF_REstoqueFisicoValorizadoTellari.h"
#include "common/PlainText.h"
#include "report/CheckBox.h"
#include "report/FormatMask.h"
#include "report/Label.h"
#include "report/Memo.h"

#include <QLineEdit>
#include <algorithm>

namespace {

// Masks for report::formatMask, with a positive and a negative section. They are spelt differently
// from the spreadsheet formats below, but the decimals must agree (0, 3 and 2) for a figure to
// read alike in both places.
const QString kCount = QStringLiteral("#,0;-#,0");
const QString kKg = QStringLiteral("#,0.000;-#,0.000");
const QString kMoney = QStringLiteral("#,0.00;-#,0.00");
constexpr int kOldDays = 90;

// Control characters are dropped first, then the HTML specials are escaped. Every label, value and
// heading that html() inserts goes through here.
QString esc(const QString& s) {
    return common::withoutControlCharacters(s).toHtmlEscaped();
}

// A header caption without the colon it ends in on the page.
QString label(QString caption) {
    // Trimming on both sides of the loop matters: "Linha :: " loses its outer blank, then both
    // colons, then the blank that stood before them, giving "Linha".
    caption = caption.trimmed();
    while (caption.endsWith(u':'))
        caption.chop(1);
    return caption.trimmed();
}

StockSummaryItem textItem(const QString& label, const QString& text) {
    StockSummaryItem i;
    i.label = label;
    i.text = text;
    return i;
}

} // namespace

// Share expects a fraction, since the percent format multiplies by 100 when shown: 0.125 appears
// as 12.5%. Text has no number format and returns an empty string.
QString StockSummary::spreadsheetFormat(StockSummaryItem::Kind kind) {
    switch (kind) {
    case StockSummaryItem::Kind::Money:
        return QStringLiteral("#,##0.00");
    case StockSummaryItem::Kind::Kg:
        return QStringLiteral("#,##0.000");
    case StockSummaryItem::Kind::Count:
        return QStringLiteral("#,##0");
    case StockSummaryItem::Kind::Share:
        return QStringLiteral("0.0%");
    case StockSummaryItem::Kind::Text:
        break;
    }
    return {};
}

// Calling this has effects on the form: the report's and the header's print handlers run, and the
// query is left on its first row rather than where the caller had it.
StockSummary StockSummary::of(TF_REstoqueFisicoValorizadoTellari& form, const StockAgeing& ageing,
                              int language) {
    StockSummary s;
    s.language_ = language;
    report::Report& rep = form.ppReport_Linha;
    s.locale_ = rep.locale();
    // The lambdas below format through this reference into the summary being built, so they are
    // for use within this function.
    const QLocale& loc = s.locale_;
    auto t = [language](AgeingText what) { return ageingText(what, language); };
    auto money = [&loc](double v) { return report::formatMask(kMoney, v, loc); };
    auto kg = [&loc](double v) { return report::formatMask(kKg, v, loc); };
    auto count = [&loc](double v) { return report::formatMask(kCount, v, loc); };
    // Takes a fraction, as the spreadsheet's percent format does: 0.125 becomes 12.5 % with the
    // locale's decimal sign.
    auto share = [&loc](double fraction) {
        return loc.toString(fraction * 100.0, 'f', 1) + QStringLiteral(" %");
    };

    // The captions printing would set for this run.
    if (rep.beforePrint) rep.beforePrint(rep);
    // The header's handler runs after the report's own, and either may be unset. Reading captions
    // or visibility before both have run could pick up values from design time or an earlier run.
    report::Band& header = rep.pageHeader();
    if (header.beforePrint) header.beforePrint(header);
    auto find = [&rep](const char* name) { return rep.findComponent(QString::fromLatin1(name)); };
    // A component that is neither a label nor a memo, or that is not found, gives an empty string,
    // so callers need no null check.
    auto caption = [&find](const char* name) -> QString {
        if (auto* l = dynamic_cast<report::Label*>(find(name))) return l->caption();
        if (auto* m = dynamic_cast<report::Memo*>(find(name))) return m->text();
        return {};
    };
    auto shown = [&find](const char* name) {
        const report::Component* c = find(name);
        return c && c->visible();
    };
    s.title_ = caption("ppLabel1");

    zdb::Query& q = form.Q_Linha;
    // After moving to the first row, end of data means the query is empty; the company then comes
    // from the form's edit box instead of the row.
    q.first();
    s.company_ =
        q.eof() ? form.edt_empresa->text() : q.fieldByName(QStringLiteral("P_EMPRESA")).asString().trimmed();

    const QString companyLabel = label(caption("ppLabelEmpresa"));
    s.figures_.append(textItem(companyLabel.isEmpty() ? t(AgeingText::Company) : companyLabel, s.company_));
    // At a base date the moment is a plain day, so no time is shown. In the other mask nn is the
    // minutes, because mm is already the month.
    const QString moment =
        ageing.atBaseDate ? report::formatMask(QStringLiteral("dd/mm/yyyy"), ageing.dataMoment.date(), loc)
                          : report::formatMask(QStringLiteral("dd/mm/yyyy hh:nn"), ageing.dataMoment, loc);
    s.day_ = report::formatMask(QStringLiteral("dd/mm/yyyy"), ageing.dataMoment.date(), loc);
    s.figures_.append(
        textItem(t(ageing.atBaseDate ? AgeingText::DataMomentBase : AgeingText::DataMoment), moment));

    const StockAgeingCell& total = ageing.total;
    // The fields are label, text, kind, number and detail. The detail stays empty here because the
    // number says all that the text does.
    s.figures_.append(
        {t(AgeingText::TotalValue), money(total.value), StockSummaryItem::Kind::Money, total.value, {}});
    s.figures_.append({t(AgeingText::TotalKg), kg(total.kg), StockSummaryItem::Kind::Kg, total.kg, {}});
    s.figures_.append({t(AgeingText::Boxes),
                       count(double(total.boxes)),
                       StockSummaryItem::Kind::Count,
                       double(total.boxes),
                       {}});

    // Older than 90 days when 90 is an edge; else the last bucket, the oldest there is.
    const auto ninety = std::find(ageing.upperEdges.begin(), ageing.upperEdges.end(), kOldDays);
    // Edge i closes bucket i, so the first bucket beyond it is i + 1. With edges 30, 60, 90 and
    // 120, 90 is at index 2 and buckets 3 and 4 are summed. With edges 30 and 60 there is no 90,
    // and the start is 2, the last of three buckets.
    const size_t firstOld = ninety != ageing.upperEdges.end() ? size_t(ninety - ageing.upperEdges.begin()) + 1
                                                              : ageing.upperEdges.size();
    StockAgeingCell old;
    for (size_t b = firstOld; b < ageing.bucketTotals.size(); ++b) {
        old.kg += ageing.bucketTotals[b].kg;
        old.value += ageing.bucketTotals[b].value;
    }
    // An empty stock gives a share of 0 instead of a division by zero.
    const double oldShare = total.kg > 0 ? old.kg / total.kg : 0;
    // The label follows the same choice as the sum above, so both must test for the 90-day edge
    // alike. value() returns an empty string for an index out of range, so an empty list of names
    // does no harm.
    const QString oldLabel =
        ninety != ageing.upperEdges.end()
            ? t(AgeingText::OlderThan).arg(kOldDays)
            : t(AgeingText::LastBucket).arg(ageing.bucketNames.value(ageing.bucketNames.size() - 1));
    const QString oldText = t(AgeingText::ShareOfKg).arg(share(oldShare), kg(old.kg), money(old.value));
    // The sentence is passed twice: as the text for readers, and as the detail the spreadsheet
    // puts beside the bare percentage.
    s.figures_.append({oldLabel, oldText, StockSummaryItem::Kind::Share, oldShare, oldText});

    const StockAgeingCell& none = ageing.unvalued;
    // Each arg call fills the lowest-numbered markers still left, so the order of the chain fixes
    // which value goes where. Zero boxes selects the sentence without markers, and the spreadsheet
    // number is then 0 kg.
    const QString unvaluedText = none.boxes == 0 ? t(AgeingText::UnvaluedNone)
                                                 : t(AgeingText::UnvaluedText)
                                                       .arg(kg(none.kg), count(double(none.boxes)))
                                                       .arg(ageing.unvaluedProducts.size())
                                                       .arg(share(total.kg > 0 ? none.kg / total.kg : 0));
    s.figures_.append(
        {t(AgeingText::Unvalued), unvaluedText, StockSummaryItem::Kind::Kg, none.kg, unvaluedText});
    s.unvalued_ = ageing.unvaluedProducts;

    // The filters as the report's header prints them.
    auto filter = [&](const char* captionName, const char* valueName, bool visible = true) {
        if (!visible) return;
        // simplified() folds line breaks and runs of blanks from a memo into single blanks,
        // keeping a filter on one line. A filter whose value is empty is left out.
        const QString value = caption(valueName).simplified();
        if (!value.isEmpty()) s.filters_.append(textItem(label(caption(captionName)), value));
    };
    filter("ppLabelAlmoxarifadoCaption", "ppLblAlmoxarifadoLinha");
    filter("ppLabelLinhaCaption", "ppLabelLinha");
    filter("ppLabelProdutoCaption", "ppLabelProduto");
    // This filter and the two others given a shown() test depend on their caption's visibility
    // after the handlers ran: a hidden caption drops the filter even when its value has text.
    filter("pplblMixProduto2", "ppMixProduto2", shown("pplblMixProduto2"));
    filter("ppLabelCamaraCaption", "pplabelCamara");
    filter("ppLabelContratoCaption", "pplabelContrato");
    filter("ppLabelConservacaoCaption", "txtTipoConservacaoLinha");
    filter("ppLabelSIF", "MemoSIF1");
    filter("ppLabelEspecie", "ppEspecieMovimento2");
    filter("pplblDataBase2", "ppDataBase2", shown("pplblDataBase2"));
    filter("ppLabel132", "ppLabelperiodo", shown("ppLabel132"));
    filter("ppLabelDiasCaption", "ppLblDiasEstoqueLinha");
    for (const auto& [box, text] :
         {std::pair{"ppchlListarCaixaDisponivelLinha", "ppLabelCaixaDisponivel"},
          std::pair{"ppCkbListarCaixasBloqueadasLinha", "ppLabelCaixasBloqueadas"}}) {
        // Unlike the filters above, both box options are listed whatever their state, as a ticked
        // or an empty ballot box. A check box that is not found counts as unticked.
        auto* c = dynamic_cast<report::CheckBox*>(find(box));
        s.filters_.append(
            textItem(label(caption(text)), QString(c && c->checked() ? QChar(0x2611) : QChar(0x2610))));
    }
    return s;
}

QString StockSummary::subject() const {
    // One arg call with three strings replaces all markers in a single pass, so a company name
    // that itself contains %3 is inserted unchanged.
    return QStringLiteral("%1 - %2 - %3").arg(title_.trimmed(), company_, day_);
}

QString StockSummary::plainText() const {
    // The underline is as long as the trimmed title: a title of 20 characters gets 20 equals
    // signs.
    QString out = title_.trimmed() + u'\n' + QString(title_.trimmed().size(), u'=') + u'\n';
    auto lines = [&out](const QList<StockSummaryItem>& items) {
        for (const StockSummaryItem& i : items)
            out += i.label + QStringLiteral(": ") + common::withoutControlCharacters(i.text) + u'\n';
    };
    lines(figures_);
    out += u'\n';
    lines(filters_);
    // The heading is written along with its products, so a stock valued in full ends after the
    // filters.
    if (!unvalued_.empty()) {
        out += u'\n' + ageingText(AgeingText::UnvaluedHeading, language_) + QStringLiteral(":\n");
        for (const StockAgeingUnvalued& p : unvalued_)
            out += QStringLiteral("  %1  %2  %3 kg  %4 %5\n")
                       .arg(p.code, common::withoutControlCharacters(p.description),
                            report::formatMask(kKg, p.kg, locale_),
                            report::formatMask(kCount, double(p.boxes), locale_),
                            ageingText(AgeingText::Boxes, language_).toLower());
    }
    return out;
}

// Returns a section to be placed in a page, not a whole document, encoded as UTF-8. It shows the
// figures and the products without a value; the filters are not part of it.
QByteArray StockSummary::html() const {
    QString out;
    out += QStringLiteral("<section id=\"summary\" class=\"summary\">\n<h2>") +
           esc(ageingText(AgeingText::Summary, language_)) + QStringLiteral("</h2>\n<dl>");
    for (const StockSummaryItem& i : figures_)
        out += QStringLiteral("<div><dt>") + esc(i.label) + QStringLiteral("</dt><dd>") + esc(i.text) +
               QStringLiteral("</dd></div>");
    out += QStringLiteral("</dl>\n");
    if (!unvalued_.empty()) {
        out += QStringLiteral("<table id=\"unvalued\">\n<caption>") +
               esc(ageingText(AgeingText::UnvaluedHeading, language_)) +
               QStringLiteral("</caption>\n<tr><th>") + esc(ageingText(AgeingText::Line, language_)) +
               QStringLiteral("</th><th>") + esc(ageingText(AgeingText::Product, language_)) +
               QStringLiteral("</th><th>") + esc(ageingText(AgeingText::Description, language_)) +
               QStringLiteral("</th><th>") + esc(ageingText(AgeingText::Boxes, language_)) +
               QStringLiteral("</th><th>kg</th></tr>\n");
        // Each value is escaped before it enters the template, so the template's own tags survive.
        // The five strings go in by one arg call, which keeps a percent sign in a description from
        // being taken for a marker.
        for (const StockAgeingUnvalued& p : unvalued_)
            out += QStringLiteral("<tr><td>%1</td><td class=\"n\">%2</td><td>%3</td><td class=\"n\">%4</td>"
                                  "<td class=\"n\">%5</td></tr>\n")
                       .arg(esc(p.lineCode), esc(p.code), esc(p.description),
                            esc(report::formatMask(kCount, double(p.boxes), locale_)),
                            esc(report::formatMask(kKg, p.kg, locale_)));
        out += QStringLiteral("</table>\n");
    }
    out += QStringLiteral("</section>\n");
    return out.toUtf8();
}
