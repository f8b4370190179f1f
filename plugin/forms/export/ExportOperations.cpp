/*
 * Writes a query to a spreadsheet by two routes, prints a report to PDF, and opens finished
 * spreadsheets. exportar_excel2 and writeXlsx share fillWorkbook and differ in how the file is
 * finished and how failures surface; exportar_excel instead sets cells one at a time through
 * SpreadsheetApp. Both routes rewind the caller's query and read it forward to its end, so its
 * position is not kept. exportar_relatorio only forwards to the function that setExportDialog
 * stored, which therefore has to be called first.
 */
#include "export/ExportOperations.h"

#include "Query.h"
#include "files/StagedFile.h"
#include "office/CellText.h"
#include "office/FileOpener.h"
#include "office/SpreadsheetApp.h"
#include "office/XlsxError.h"
#include "office/XlsxWorkbook.h"
#include "report/Report.h"
#include "ui/DialogService.h"
#include "ui/Errors.h"

#include <QCursor>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <vector>

namespace exportacao {

namespace {

// The export's words in the session's language (Portuguese source marked beside it for lupdate).
QString tx(const char* source) {
    // QT_TRANSLATE_NOOP only marks a literal for extraction; the lookup happens here at each call.
    // The context given in the macro must match this one, or the translation is not found.
    return QCoreApplication::translate("ExportOperations", source);
}

QString erroGerarArquivo() {
    return tx(QT_TRANSLATE_NOOP(
        "ExportOperations",
        "Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: Office ou OpenOffice."));
}
QString exportadoComSucesso() {
    return tx(QT_TRANSLATE_NOOP("ExportOperations", "Relatório exportado com sucesso"));
}

// A static inside a function is built on first use, so a dialog can be registered even during
// static initialisation. Until then the function is empty and tests false.
ExportDialog& exportDialog() {
    static ExportDialog dialog;
    return dialog;
}

// Busy cursor for the life of the object, restored on every path.
class WaitCursor {
public:
    WaitCursor() {
        // Override cursors form a stack and need an application object. set_ records that this
        // object pushed one, so the destructor pops its own entry and nobody else's.
        if (qGuiApp) {
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
            set_ = true;
        }
    }
    ~WaitCursor() {
        if (set_) QGuiApplication::restoreOverrideCursor();
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    bool set_ = false;
};

// True when `caminho` may be written: it does not exist, or the user agreed to replace it.
bool mayOverwrite(const QString& caminho) {
    // exists() is also true for a folder, so that too leads to the question. Any answer other than
    // Yes counts as a refusal.
    if (!QFileInfo::exists(caminho)) return true;
    return ui::messageDlg(
               tx(QT_TRANSLATE_NOOP("ExportOperations", "O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?")),
               ui::MessageIcon::Warning,
               ui::MessageButton::Yes | ui::MessageButton::No) == ui::MessageButton::Yes;
}

// Row 0 takes the labels and records start at row 1, so three records fill rows 0 to 3. The query
// must be open; with no records the sheet holds the labels alone.
void fillWorkbook(office::XlsxWorkbook& book, zdb::Query& q,
                  const std::function<void(office::XlsxWorkbook&)>& outrasPlanilhas) {
    // The report's sheet keeps its name in every language: programs that read the workbooks find it by it.
    office::XlsxSheet& sheet = book.addSheet(QStringLiteral("Relatório"));
    // The callback runs before the query is rewound, so it may move the same query without losing
    // rows here. `sheet` is held as a reference meanwhile and has to stay valid while sheets are
    // added.
    if (outrasPlanilhas)
        outrasPlanilhas(book);
    else
        book.addSheet(); // the writer always carries a second sheet, left empty under its default name

    q.first();
    const int fields = q.fieldCount();
    // Fields and types are looked up once, not per cell. This relies on the query keeping the same
    // field objects while next() moves through the records.
    std::vector<zdb::Field*> columns;
    std::vector<zdb::FieldType> types;
    columns.reserve(static_cast<size_t>(fields));
    for (int c = 0; c < fields; ++c) {
        zdb::Field& f = q.field(c);
        columns.push_back(&f);
        types.push_back(f.dataType());
        sheet.writeText(0, c, f.displayName());
    }

    int row = 1;
    while (!q.eof()) {
        for (int c = 0; c < fields; ++c) {
            const zdb::Field& f = *columns[static_cast<size_t>(c)];
            switch (types[static_cast<size_t>(c)]) {
            case zdb::FieldType::Float:
                // A missing value stays an empty cell rather than a made-up zero.
                if (!f.isNull()) sheet.writeNumber(row, c, f.asFloat());
                break;
            case zdb::FieldType::Integer:
                // A double holds whole numbers exactly up to 2^53; larger ones would be rounded.
                if (!f.isNull()) sheet.writeNumber(row, c, static_cast<double>(f.asInteger()));
                break;
            case zdb::FieldType::DateTime:
                if (!f.isNull()) sheet.writeDateTime(row, c, f.asDateTime());
                break;
            // All other types are written as their display text, with no null check of their own.
            default:
                sheet.writeText(row, c, f.displayText());
                break;
            }
        }
        q.next();
        ++row;
    }
}

} // namespace

void writeXlsx(zdb::Query& Q_Registro, files::StagedFile& arquivo,
               const std::function<void(office::XlsxWorkbook&)>& outrasPlanilhas) {
    office::XlsxWorkbook book(arquivo.destination());
    fillWorkbook(book, Q_Registro, outrasPlanilhas);
    book.saveTo(arquivo);
}

// nullptr becomes an empty function and selects the four-argument overload, so the workbook gets
// its empty second sheet. The result of that call is dropped.
void exportar_excel2(zdb::Query& Q_Registro, const QString& caminho, const std::function<void(const QString&)>& abrir) {
    exportar_excel2(Q_Registro, caminho, nullptr, abrir);
}

bool exportar_excel2(zdb::Query& Q_Registro, const QString& caminho,
                     const std::function<void(office::XlsxWorkbook&)>& outrasPlanilhas,
                     const std::function<void(const QString&)>& abrir) {
    bool written = false;
    try {
        {
            // The inner block destroys the workbook before the user is asked, so it is gone by the
            // time another program opens the file.
            office::XlsxWorkbook book(caminho);
            fillWorkbook(book, Q_Registro, outrasPlanilhas);
            book.save();
        }
        // Set as soon as save() returns. If the question or the opening throws afterwards, a
        // message is shown but the result is still true, because the file exists.
        written = true;
        const ui::MessageButton answer =
            ui::messageDlg(tx(QT_TRANSLATE_NOOP("ExportOperations", "Exportação concluída! \r\nDeseja visualizar a planilha?")),
                           ui::MessageIcon::Question, ui::MessageButton::Yes | ui::MessageButton::No,
                           tx(QT_TRANSLATE_NOOP("ExportOperations", ".:: Processo Concluído ::.")));
        if (answer == ui::MessageButton::Yes) {
            if (abrir)
                abrir(caminho);
            else
                abrir_planilha(caminho);
        }
    } catch (const office::XlsxError& e) {
        // The writer's own failure (a full disk, a folder that takes no file) says what it is and where;
        // no office program has a part in it.
        try {
            ui::messageDlg(tx(QT_TRANSLATE_NOOP("ExportOperations", "Erro ao Gerar Arquivo! \r\n")) + e.message(),
                           ui::MessageIcon::Information, ui::MessageButton::Ok);
        } catch (...) {
        }
    } catch (...) {
        try {
            ui::messageDlg(erroGerarArquivo(), ui::MessageIcon::Information, ui::MessageButton::Ok);
        } catch (...) {
            // Nothing more can be told; the caller is promised no exception.
        }
    }
    return written;
}

void exportar_pdf(report::Report& ppRelatorio, const QString& caminho) {
    if (!mayOverwrite(caminho)) return;
    // These settings steer Print(), so they have to be in place before it is called.
    ppRelatorio.DeviceType = QStringLiteral("PDFFile");
    ppRelatorio.TextFileName = caminho;
    ppRelatorio.ShowPrintDialog = false;
    if (!ppRelatorio.Print()) return; // nothing was written, so no success to report
    ui::messageDlg(exportadoComSucesso(), ui::MessageIcon::Information, ui::MessageButton::Ok);
}

void exportar_excel(zdb::Query& Q_Registro, const QString& caminho, int NumeroTotalColunas) {
    // Checked before the overwrite question, so a bad count has no effect. With five fields, 0
    // writes all five, 3 the first three, and -1 or 6 throws.
    if (NumeroTotalColunas < 0 || NumeroTotalColunas > Q_Registro.fieldCount())
        throw ui::Error(QStringLiteral("Cannot export %1 columns of a query with %2 fields")
                            .arg(NumeroTotalColunas)
                            .arg(Q_Registro.fieldCount()));
    if (!mayOverwrite(caminho)) return;

    // A new instance each time: a spreadsheet the user has open is never touched.
    office::SpreadsheetApp excelApp;
    // Guarantees that workbook(1) below exists; workbooks, worksheets, rows and columns count from
    // 1 here.
    if (excelApp.workbookCount() == 0) excelApp.addWorkbook(office::SpreadsheetApp::kWorksheetTemplate);
    office::SpreadsheetWorksheet& sheet = excelApp.workbook(1).worksheet(1);

    const int colunas = NumeroTotalColunas == 0 ? Q_Registro.fieldCount() : NumeroTotalColunas;
    {
        Q_Registro.first();
        // The block ends before saving, so the normal cursor is back when the success message
        // appears.
        WaitCursor cursor;
        int r = 1;
        while (!Q_Registro.eof()) {
            for (int n = 1; n <= colunas; ++n) {
                zdb::Field& f = Q_Registro.field(n - 1);
                // Labels go out with the first record, so a query without records leaves the sheet
                // without labels.
                if (r == 1) {
                    const QString label = f.displayName();
                    const auto labelLength = static_cast<double>(label.length());
                    // Widths only grow. A 10-character label in a column 8 wide sets it to 13, a
                    // 15-character value then sets it to 25, and a later 20-character value
                    // changes nothing.
                    if (sheet.columnWidth(n) < labelLength) sheet.setColumnWidth(n, labelLength + 3);
                    sheet.setCell(1, n, label);
                }
                if (!f.isNull()) {
                    const auto len = static_cast<double>(f.asString().length());
                    if (sheet.columnWidth(n) < len) sheet.setColumnWidth(n, len + 10);
                }
                // The cell's kind comes from the displayed text, not from the field type: a text
                // field whose text reads as a number is stored as one.
                const office::CellText read = office::readCellText(f.displayText());
                const bool numeric =
                    f.dataType() == zdb::FieldType::Float || f.dataType() == zdb::FieldType::Integer;
                switch (read.kind) {
                case office::CellText::Kind::Number:
                    // A numeric field supplies its own value, so rounding in the display is not
                    // carried over: 2.345 shown as 2.35 is stored as 2.345.
                    sheet.setCell(r + 1, n, numeric ? f.asFloat() : read.number);
                    break;
                case office::CellText::Kind::DateTime:
                    sheet.setCell(r + 1, n,
                                  f.dataType() == zdb::FieldType::DateTime ? f.asDateTime() : read.dateTime);
                    break;
                case office::CellText::Kind::Text:
                    // Empty text is passed as an invalid QVariant, which is distinct from an empty
                    // string.
                    sheet.setCell(r + 1, n, read.text.isEmpty() ? QVariant() : QVariant(read.text));
                    break;
                }
            }
            ++r;
            Q_Registro.next();
        }
    }
    // If saving throws, quit() and the success message are skipped and the caller gets the
    // exception.
    excelApp.workbook(1).saveAs(caminho);
    excelApp.quit();
    ui::messageDlg(exportadoComSucesso(), ui::MessageIcon::Information, ui::MessageButton::Ok);
}

office::Opening abrir_planilha(const QString& caminho) {
    const office::Opening opened = office::openFileForUser(caminho);
    try {
        if (opened.with != office::OpenedWith::Nothing) return opened;
        ui::messageDlg(tx(QT_TRANSLATE_NOOP("ExportOperations", "Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\r\n"
                                      "Verifique se algum destes softwares estão instalado!")),
                       ui::MessageIcon::Warning, ui::MessageButton::Ok,
                       tx(QT_TRANSLATE_NOOP("ExportOperations", ".:: Advertência ::.")));
    } catch (...) {
        // Opening is offered after the file was written; nothing here may undo that.
    }
    return opened;
}

void exportar_relatorio(zdb::Query& Q_Registro, report::Report& ppRelatorio, int NumeroTotalColunas) {
    // Held by reference, so setExportDialog() must not replace the function while the dialog is
    // running.
    const ExportDialog& dialog = exportDialog();
    if (!dialog) throw ui::Error(QStringLiteral("The export dialog is not available"));
    dialog(Q_Registro, ppRelatorio, NumeroTotalColunas);
}

void setExportDialog(ExportDialog dialog) {
    // Replaces whatever was registered before; passing an empty function makes exportar_relatorio
    // throw again.
    exportDialog() = std::move(dialog);
}

} // namespace exportacao
