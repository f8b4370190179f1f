#pragma once
// The stock ageing in the EST026 spreadsheet: a sheet of its own after the report's rows.
//
// Row 1 the headers; then one row per product line with stock, in line-code order: A the line code, B its
// description, then each bucket's kg and value ("0-30 kg", "0-30 valor"), then the line's "Total kg" and
// "Total valor"; the last row "Total" in B and the column sums. Numbers as numbers. Texts in LANGUAGE
// (1 Portuguese, 2 Spanish, 3 English).

#include "StockAgeing.h"

#include <QString>

namespace office {
class XlsxWorkbook;
}
namespace zdb {
class Query;
}
namespace files {
class StagedFile;
}

class StockAgeingSheet {
public:
    // "Idade do Estoque", "Antigüedad del Stock", "Stock Ageing".
    static QString name(int language);
    // The header row, from column A on.
    static QStringList headers(const StockAgeing& ageing, int language);
    // Adds the sheet to BOOK and fills it. Raises office::XlsxError when a cell cannot be stored.
    static void write(office::XlsxWorkbook& book, const StockAgeing& ageing, int language);

    // The EST026 workbook: the report query's rows exactly as the suite's export writes them (sheet
    // "Relatório"), then the ageing sheet, into CAMINHO. Asks whether to open it and shows the export's
    // error message on failure, as the export does; never throws. Returns whether the file was written.
    static bool exportar(zdb::Query& Q_Linha, const StockAgeing& ageing, int language,
                         const QString& caminho);
    // The same workbook into FILE, finished but not renamed, without a question or a message: raises
    // files::FileError or office::XlsxError.
    static void write(zdb::Query& Q_Linha, const StockAgeing& ageing, int language, files::StagedFile& file);
};
