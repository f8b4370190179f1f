#pragma once
// TF_RelatorioExportar: the small modal dialog of an export: the format ("Excel" or "PDF"), the file
// path typed or chosen with the browse button, and "&Salvar" to write it. The writing itself is done
// by a never shown print base form that the dialog holds in F_Print_Form5 for its whole life.

#include "TF_Consult_Form5.h"
#include "ui/DialogService.h"

class QComboBox;
class QLabel;
class QLineEdit;
class TF_Print_Form5;
namespace report {
class Report;
}
namespace zdb {
class Query;
}

class TF_RelatorioExportar : public TF_Consult_Form5 {
    Q_OBJECT

public:
    explicit TF_RelatorioExportar(QWidget* owner = nullptr);
    ~TF_RelatorioExportar() override;

    // Set by the caller before showing: the rows for "Excel", the report for "PDF", the caller's
    // column count (kept; the spreadsheet route writes every field).
    zdb::Query* Q_Registro = nullptr;
    report::Report* ppRelatorio = nullptr;
    int NumeroTotalColunas = 0;

    QLabel* Label1;
    QComboBox* cxComboFormaExportar;
    QLabel* Label11;
    QLineEdit* caminho;
    TSpeedButton* b_arquivo;
    // The save-file dialog's settings (default extension "xlsx").
    ui::SaveFileRequest SaveDialog1;

    // The base's, then the print base form that does the exports.
    void FormCreate(QObject* Sender) override;
    // The base's, then "Excel" selected.
    void FormShow(QObject* Sender) override;
    // The base's, then the print base form released.
    void FormDestroy(QObject* Sender) override;
    // The base's (the field being edited is left), then the export: an empty path is refused with a
    // message and the cursor in the path field; "Excel" writes the query to the path as typed, any
    // other choice the report to the path followed by ".pdf". The dialog stays open.
    void B_LocalizaClick(QObject* Sender) override;
    // Asks for a file name; a confirmed one replaces the path, whatever the format.
    virtual void b_arquivoClick(QObject* Sender);

private:
    void liberaPrintForm();

    TF_Print_Form5* printForm_ = nullptr;
};

// The print base form the open export dialog holds (nullptr when none).
extern TF_Print_Form5* F_Print_Form5;
// The export dialog while exportar_relatorio shows it.
extern TF_RelatorioExportar* F_RelatorioExportar;

// Makes exportar_relatorio create, fill, show modally and release this dialog.
void InstalaDialogoExportacao();
