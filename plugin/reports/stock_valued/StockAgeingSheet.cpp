#include "StockAgeingSheet.h"

#include "export/ExportOperations.h"
#include "office/XlsxWorkbook.h"

namespace {

QString pick(int language, const char* pt, const char* es, const char* en) {
    return QString::fromUtf8(language == 2 ? es : language == 3 ? en : pt);
}

} // namespace

QString StockAgeingSheet::name(int language) {
    return pick(language, "Idade do Estoque", "Antigüedad del Stock", "Stock Ageing");
}

QStringList StockAgeingSheet::headers(const StockAgeing& ageing, int language) {
    const QString value = pick(language, "valor", "valor", "value");
    QStringList h{pick(language, "Linha", "Línea", "Line"),
                  pick(language, "Descrição", "Descripción", "Description")};
    for (const QString& bucket : ageing.bucketNames)
        h << bucket + QStringLiteral(" kg") << bucket + u' ' + value;
    h << QStringLiteral("Total kg") << QStringLiteral("Total ") + value;
    return h;
}

void StockAgeingSheet::write(office::XlsxWorkbook& book, const StockAgeing& ageing, int language) {
    office::XlsxSheet& sheet = book.addSheet(name(language));
    const QStringList h = headers(ageing, language);
    for (int c = 0; c < h.size(); ++c)
        sheet.writeText(0, c, h[c]);
    sheet.setColumnWidth(1, 30);

    auto cells = [&sheet](int row, const std::vector<StockAgeingCell>& buckets,
                          const StockAgeingCell& total) {
        int c = 2;
        for (const StockAgeingCell& b : buckets) {
            sheet.writeNumber(row, c++, b.kg);
            sheet.writeNumber(row, c++, b.value);
        }
        sheet.writeNumber(row, c++, total.kg);
        sheet.writeNumber(row, c, total.value);
    };
    int row = 1;
    for (const StockAgeingLine& line : ageing.lines) {
        // Line codes are numbers in the suite; one that is not stays text.
        bool number = false;
        const double code = line.code.toDouble(&number);
        if (number)
            sheet.writeNumber(row, 0, code);
        else
            sheet.writeText(row, 0, line.code);
        sheet.writeText(row, 1, line.description);
        cells(row, line.buckets, line.total);
        ++row;
    }
    sheet.writeText(row, 1, QStringLiteral("Total"));
    cells(row, ageing.bucketTotals, ageing.total);
}

bool StockAgeingSheet::exportar(zdb::Query& Q_Linha, const StockAgeing& ageing, int language,
                                const QString& caminho) {
    return exportacao::exportar_excel2(
        Q_Linha, caminho, [&ageing, language](office::XlsxWorkbook& book) { write(book, ageing, language); });
}

void StockAgeingSheet::write(zdb::Query& Q_Linha, const StockAgeing& ageing, int language,
                             files::StagedFile& file) {
    exportacao::writeXlsx(Q_Linha, file,
                          [&ageing, language](office::XlsxWorkbook& book) { write(book, ageing, language); });
}
