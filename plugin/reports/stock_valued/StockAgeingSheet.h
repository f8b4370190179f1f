#pragma once
// The stock ageing in the EST026 spreadsheet: a sheet of its own after the report's rows.
//
// Above the table, when a summary is given: the report's title, the summary's figures (label in A, the figure
// in B as a formatted number or a text, what it says beyond the number in C), a blank row, the filters, a
// blank row. Then the table: the headers; one row per product line with stock, in line-code order: A the line
// code, B its description, then each bucket's kg and value ("0-30 kg", "0-30 valor"), then the line's
// "Caixas", "Total kg" and "Total valor"; the row "Total" in B and the column sums. Below it, when some boxes
// have no value, their products (line, product, description, boxes, kg) and their total. Numbers as
// numbers, kg shown with three decimals, money with two. Texts in LANGUAGE (1 Portuguese, 2 Spanish,
// 3 English).

#include "StockAgeing.h"

#include <QString>

class StockSummary;
namespace office {
class XlsxSheet;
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
    // Adds the sheet to BOOK and fills it, with SUMMARY above the table when given. Raises office::XlsxError
    // when a cell cannot be stored.
    static void write(office::XlsxWorkbook& book, const StockAgeing& ageing, int language,
                      const StockSummary* summary = nullptr);
    // The summary and filters from row 1 of SHEET; returns the row (from 0) the table starts on.
    static int writeContext(office::XlsxSheet& sheet, const StockSummary& summary);
    // The report's rows as a spreadsheet shows them: kg columns with three decimals, money with two, box
    // counts whole, and the header row kept in view. Cells, labels and values stay the export's.
    static void formatReportSheet(office::XlsxSheet& sheet, zdb::Query& Q_Linha);

    // The EST026 workbook: the report query's rows as the suite's export writes them (sheet "Relatório",
    // formatted as above), then the ageing sheet with SUMMARY (whose language it takes) above its table,
    // the sheet the file opens on, into CAMINHO. Asks whether to open it and shows the export's error
    // message on failure, as the export does; never throws. Returns whether the file was written.
    static bool exportar(zdb::Query& Q_Linha, const StockAgeing& ageing, const StockSummary& summary,
                         const QString& caminho);
    // The same workbook into FILE, finished but not renamed, without a question or a message: raises
    // files::FileError or office::XlsxError.
    static void write(zdb::Query& Q_Linha, const StockAgeing& ageing, const StockSummary& summary,
                      files::StagedFile& file);
};
