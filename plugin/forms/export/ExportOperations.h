#pragma once
// The export operations of the print base form: a query's rows to an xlsx file, a report to a PDF
// file, and opening a written spreadsheet for the user. Free functions taking what they need, so
// the form's methods of the same names are thin calls into these.

#include <QString>
#include <functional>

namespace zdb {
class Query;
}
namespace report {
class Report;
}
namespace office {
class XlsxWorkbook;
struct Opening;
}
namespace files {
class StagedFile;
}

namespace exportacao {

// Writes every field of the open query `Q_Registro`, from its first row to its end (where it is
// left), into the xlsx file `caminho`: sheet "Relatório" with the display labels in row 1 and one
// row per record, cells typed by field type; a second, empty sheet follows. An existing file is
// replaced without asking. Then asks whether to open it and opens it on Yes (with `abrir` when given,
// else abrir_planilha). Never throws: a file that cannot be written is shown with its name and the reason,
// any other failure as the one error message.
void exportar_excel2(zdb::Query& Q_Registro, const QString& caminho,
                     const std::function<void(const QString&)>& abrir = {});

// The same workbook with other sheets after "Relatório": `outrasPlanilhas` adds and fills them in place
// of the empty second sheet. The first sheet, the question and the error message are exportar_excel2's.
// Returns whether the file was written.
bool exportar_excel2(zdb::Query& Q_Registro, const QString& caminho,
                     const std::function<void(office::XlsxWorkbook&)>& outrasPlanilhas,
                     const std::function<void(const QString&)>& abrir = {});

// The workbook exportar_excel2 writes (with `outrasPlanilhas` as there), into `arquivo`, finished but
// not renamed, and without a question or a message: raises files::FileError or office::XlsxError.
void writeXlsx(zdb::Query& Q_Registro, files::StagedFile& arquivo,
               const std::function<void(office::XlsxWorkbook&)>& outrasPlanilhas);

// Prints `ppRelatorio` into the PDF file `caminho` (asking first when the file exists; No ends
// silently) and reports success. The report keeps DeviceType "PDFFile", TextFileName `caminho` and
// its print dialog off afterwards. Failures (an unwritable path) propagate to the caller.
void exportar_pdf(report::Report& ppRelatorio, const QString& caminho);

// Writes the first `NumeroTotalColunas` fields (all when 0) of the open query, first row to end,
// into a new spreadsheet through the spreadsheet application stand-in: labels in row 1 written
// with the first record, each cell typed by how its text reads, columns widened to fit; saves it
// as `caminho` (asking first when the file exists; No ends silently) and reports success. The busy
// cursor shows meanwhile and is restored on every path. Failures propagate; a column count that is
// negative or above the query's field count is refused before anything is done.
void exportar_excel(zdb::Query& Q_Registro, const QString& caminho, int NumeroTotalColunas);

// Opens the written file for the user (desktop application, else LibreOffice) and says what opened
// it; when neither can be started, shows the warning. Never throws.
office::Opening abrir_planilha(const QString& caminho);

// Shows the export-to-file dialog for the query, the report and the column count. The dialog is
// built with the base forms; it registers itself here with setExportDialog(). Raises an error
// when no dialog was registered.
void exportar_relatorio(zdb::Query& Q_Registro, report::Report& ppRelatorio, int NumeroTotalColunas);

using ExportDialog = std::function<void(zdb::Query&, report::Report&, int)>;
// Installs the function that creates, fills, shows modally and releases the export dialog.
void setExportDialog(ExportDialog dialog);

} // namespace exportacao
