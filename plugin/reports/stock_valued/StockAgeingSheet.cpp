/*
 * Lays out the ageing as a worksheet and dresses the report's own rows, so that the workbook saved
 * to a path and the one written to a staged file look the same. Both public exports build one
 * callback and hand it to the shared exporter; the callback formats sheet 0, appends the ageing
 * sheet and activates it. Inside the ageing sheet a single row counter runs downwards from the
 * summary through the table to the products without a value. The column order set by the headers
 * is the contract for the column formats and the cell writer, so the three have to change
 * together.
 */
#include "StockAgeingSheet.h"

#include "Query.h"
#include "StockAgeingCharts.h"
#include "StockSummary.h"
#include "export/ExportOperations.h"
#include "office/XlsxWorkbook.h"

namespace {

// A language other than 2 or 3 gets the Portuguese text. The literals are read as UTF-8, which the
// accented names need.
QString pick(int language, const char* pt, const char* es, const char* en) {
    return QString::fromUtf8(language == 2 ? es : language == 3 ? en : pt);
}

} // namespace

QString StockAgeingSheet::name(int language) {
    return pick(language, "Idade do Estoque", "Antigüedad del Stock", "Stock Ageing");
}

// The column count is 2 + 2 × buckets + 3: three buckets give 11 headers, the last three being
// boxes, total kg and total value. Code below finds the boxes column by counting back from the
// end.
QStringList StockAgeingSheet::headers(const StockAgeing& ageing, int language) {
    const QString value = pick(language, "valor", "valor", "value");
    QStringList h{pick(language, "Linha", "Línea", "Line"),
                  pick(language, "Descrição", "Descripción", "Description")};
    for (const QString& bucket : ageing.bucketNames)
        h << bucket + QStringLiteral(" kg") << bucket + u' ' + value;
    h << ageingText(AgeingText::Boxes, language) << QStringLiteral("Total kg")
      << QStringLiteral("Total ") + value;
    return h;
}

namespace {

// These are filled during static initialisation. That is sound because spreadsheetFormat builds
// its results from literals and reads no other global, whose initialisation order across sources
// would be undefined.
const QString kKgFormat = StockSummary::spreadsheetFormat(StockSummaryItem::Kind::Kg);
const QString kMoneyFormat = StockSummary::spreadsheetFormat(StockSummaryItem::Kind::Money);
const QString kCountFormat = StockSummary::spreadsheetFormat(StockSummaryItem::Kind::Count);

// The number format of a column of the report's rows, by its field: kilograms, money, box counts.
QString reportColumnFormat(const QString& field) {
    static const QStringList kg{"PESO_NAO_END", "PESO_END", "PESO", "MEDIA"};
    static const QStringList money{"VALOR_UNITARIO", "VALOR_TOTAL"};
    static const QStringList boxes{"CAIXAS_NAO_END", "CAIXAS_END", "CAIXAS"};
    // The name is put in upper case to match the lists whatever case the query returns. A field in
    // none of them yields an empty format, which tells the caller to leave the column alone.
    const QString name = field.toUpper();
    if (kg.contains(name)) return kKgFormat;
    if (money.contains(name)) return kMoneyFormat;
    if (boxes.contains(name)) return kCountFormat;
    return {};
}

void writeItem(office::XlsxSheet& sheet, int row, const StockSummaryItem& item) {
    sheet.writeText(row, 0, item.label);
    if (item.kind == StockSummaryItem::Kind::Text) {
        sheet.writeText(row, 1, item.text);
        return;
    }
    // The cell takes the raw number with a format, not the prepared text, so a spreadsheet can
    // calculate with it.
    sheet.writeNumber(row, 1, item.number, StockSummary::spreadsheetFormat(item.kind));
    if (!item.detail.isEmpty()) sheet.writeText(row, 2, item.detail);
}

} // namespace

void StockAgeingSheet::formatReportSheet(office::XlsxSheet& sheet, zdb::Query& Q_Linha) {
    for (int c = 0; c < Q_Linha.fieldCount(); ++c) {
        // The field index doubles as the sheet column, so this relies on the export writing the
        // fields in query order from column A.
        const QString format = reportColumnFormat(Q_Linha.field(c).fieldName());
        if (!format.isEmpty()) sheet.setColumnFormat(c, format == kCountFormat ? 10 : 15, format);
    }
    sheet.freezeRows(1);
}

// With seven figures and ten filters, the title is row 0, the figures rows 1 to 7 and the filters
// rows 9 to 18; rows 8 and 19 stay blank and 20 is returned.
int StockAgeingSheet::writeContext(office::XlsxSheet& sheet, const StockSummary& summary) {
    int row = 0;
    sheet.writeText(row++, 0, summary.title().trimmed());
    for (const StockSummaryItem& item : summary.figures())
        writeItem(sheet, row++, item);
    ++row;
    for (const StockSummaryItem& item : summary.filters())
        writeItem(sheet, row++, item);
    return row + 1;
}

void StockAgeingSheet::write(office::XlsxWorkbook& book, const StockAgeing& ageing, int language,
                             const StockSummary* summary) {
    office::XlsxSheet& sheet = book.addSheet(name(language));
    int row = summary ? writeContext(sheet, *summary) : 0;
    const QStringList h = headers(ageing, language);
    for (int c = 0; c < h.size(); ++c)
        sheet.writeText(row, c, h[c]);
    // Column A is widened when it also has to hold the summary's labels; otherwise it holds little
    // more than line codes.
    sheet.setColumnWidth(0, summary ? 28 : 8.43);
    sheet.setColumnWidth(1, 30);
    // With three buckets this is 8. Buckets start at column 2, so even columns before 8 are kg and
    // odd ones value; 9 is total kg and 10 total value.
    const int boxesColumn = int(h.size()) - 3; // then Total kg and Total value
    for (int c = 2; c < h.size(); ++c)
        sheet.setColumnFormat(c, 14,
                              c == boxesColumn                                        ? kCountFormat
                              : (c < boxesColumn ? c % 2 == 0 : c == boxesColumn + 1) ? kKgFormat
                                                                                      : kMoneyFormat);

    // Writes one row from column 2 on, in header order. The buckets must be as many as the bucket
    // names, or the three totals would land under the wrong headers.
    auto cells = [&sheet](int row, const std::vector<StockAgeingCell>& buckets,
                          const StockAgeingCell& total) {
        int c = 2;
        for (const StockAgeingCell& b : buckets) {
            sheet.writeNumber(row, c++, b.kg);
            sheet.writeNumber(row, c++, b.value);
        }
        sheet.writeNumber(row, c++, double(total.boxes));
        sheet.writeNumber(row, c++, total.kg);
        sheet.writeNumber(row, c, total.value);
    };
    ++row;
    for (const StockAgeingLine& line : ageing.lines) {
        // Line codes are numbers in the suite; one that is not stays text.
        bool number = false;
        // Conversion fails on an empty or non-numeric code, leaving the flag false. A code such as
        // 007 is stored as the number 7.
        const double code = line.code.toDouble(&number);
        if (number)
            sheet.writeNumber(row, 0, code, QStringLiteral("0"));
        else
            sheet.writeText(row, 0, line.code);
        sheet.writeText(row, 1, line.description);
        cells(row, line.buckets, line.total);
        ++row;
    }
    sheet.writeText(row, 1, ageingText(AgeingText::Total, language));
    cells(row, ageing.bucketTotals, ageing.total);

    // What has no value, product by product, under the table whose value totals leave it out.
    if (ageing.unvaluedProducts.empty()) return;
    // The counter still stands on the total row, so adding two leaves one blank row: a total in
    // row 30 puts the heading in row 32.
    row += 2;
    sheet.writeText(row++, 0, ageingText(AgeingText::UnvaluedHeading, language));
    const QStringList uh{ageingText(AgeingText::Line, language), ageingText(AgeingText::Product, language),
                         ageingText(AgeingText::Description, language),
                         ageingText(AgeingText::Boxes, language), ageingText(AgeingText::Kg, language)};
    for (int c = 0; c < uh.size(); ++c)
        sheet.writeText(row, c, uh[c]);
    ++row;
    for (const StockAgeingUnvalued& p : ageing.unvaluedProducts) {
        bool number = false;
        const double line = p.lineCode.toDouble(&number);
        if (number)
            sheet.writeNumber(row, 0, line, QStringLiteral("0"));
        else
            sheet.writeText(row, 0, p.lineCode);
        const double code = p.code.toDouble(&number);
        if (number)
            sheet.writeNumber(row, 1, code, QStringLiteral("0"));
        else
            sheet.writeText(row, 1, p.code);
        sheet.writeText(row, 2, p.description);
        // The formats are given per cell because this table reuses columns formatted for the
        // ageing: column 3, for one, carries the first bucket's money format.
        sheet.writeNumber(row, 3, double(p.boxes), kCountFormat);
        sheet.writeNumber(row, 4, p.kg, kKgFormat);
        ++row;
    }
    sheet.writeText(row, 2, ageingText(AgeingText::Total, language));
    sheet.writeNumber(row, 3, double(ageing.unvalued.boxes), kCountFormat);
    sheet.writeNumber(row, 4, ageing.unvalued.kg, kKgFormat);
}

namespace {

// The EST026 workbook's sheets after "Relatório": its formats and frozen header, then the ageing with the
// summary above it, the sheet a spreadsheet opens on.
std::function<void(office::XlsxWorkbook&)> est026Sheets(zdb::Query& Q_Linha, const StockAgeing& ageing,
                                                        const StockSummary& summary) {
    // The callback holds references to the query, ageing and summary, so it must run while they
    // are alive; both callers pass it straight into the export call. The ageing sheet has to be
    // added before the last sheet is activated, since the index is taken from the sheet count.
    return [&Q_Linha, &ageing, &summary](office::XlsxWorkbook& book) {
        StockAgeingSheet::formatReportSheet(book.sheet(0), Q_Linha);
        StockAgeingSheet::write(book, ageing, summary.language(), &summary);
        book.sheet(book.sheetCount() - 1).activate();
    };
}

} // namespace

bool StockAgeingSheet::exportar(zdb::Query& Q_Linha, const StockAgeing& ageing, const StockSummary& summary,
                                const QString& caminho) {
    return exportacao::exportar_excel2(Q_Linha, caminho, est026Sheets(Q_Linha, ageing, summary));
}

void StockAgeingSheet::write(zdb::Query& Q_Linha, const StockAgeing& ageing, const StockSummary& summary,
                             files::StagedFile& file) {
    exportacao::writeXlsx(Q_Linha, file, est026Sheets(Q_Linha, ageing, summary));
}
