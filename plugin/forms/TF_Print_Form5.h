#pragma once
// TF_Print_Form5: the base of every printable report screen. Tool band with
// "&Visualiza" (preview) and "&Imprime" (print) guarded against running
// twice at once, close button, printer dialog, Enter as Tab, the preview
// operation, and a translator (siLang_F_Print_Form5) bound to the shared
// language dispatcher.
//
// Contract for a descendant:
//  - put the preview and print handlers on B_Visualiza->OnClick and
//    B_Imprime->OnClick in its constructor (one handler may serve both: it
//    receives the clicked button); FormCreate saves them and puts the guard
//    in their place, so they must not be replaced after creation;
//  - create the form with TForm::Create<T>(...) (or show it) so FormCreate
//    runs after the descendant's constructor;
//  - override the handlers it extends (FormShow, FormKeyPress, ...) and call
//    the base's first;
//  - its own captions go into the translator's table (the form itself is
//    keyed "TF_Print_Form5", which every descendant matches).

#include "TForm.h"
#include "TPrintDialog.h"
#include "TSpeedButton.h"
#include "ToolBand.h"

#include <QVariant>

namespace report {
class Report;
}
namespace zdb {
class Query;
}
namespace ui {
class LanguageDispatcher;
class Translator;
}  // namespace ui

class TF_Print_Form5 : public TForm {
    Q_OBJECT

public:
    // Binds the translator to `dispatcher`, or to FormsLanguageDispatcher().
    explicit TF_Print_Form5(QWidget* owner = nullptr, ui::LanguageDispatcher* dispatcher = nullptr);
    ~TF_Print_Form5() override;

    QWidget* Panel_ToolBar;
    QWidget* Panel_TopToolBar;
    QWidget* ToolBar1;
    QFrame* Bevel_Panel;
    QWidget* ClientArea;
    TSpeedButton* B_Visualiza;
    TSpeedButton* B_Imprime;
    TSpeedButton* B_Exportar;
    TSpeedButton* B_Envia;
    TSpeedButton* B_Sair;
    QWidget* ToolButton1;
    TPrintDialog* PrintDialog1;
    ui::Translator* siLang_F_Print_Form5;

    // Saves the buttons' handlers and puts the guarded actions in their place.
    void FormCreate(QObject* Sender) override;
    // No effect of its own; descendants call it first.
    void FormShow(QObject* Sender) override;
    // Enter as Tab (no exception for table views).
    void FormKeyPress(QObject* Sender, QChar& Key) override;
    // Default handlers of the two buttons: do nothing.
    virtual void B_VisualizaClick(QObject* Sender);
    virtual void B_ImprimeClick(QObject* Sender);
    // Close the form.
    virtual void B_SairClick(QObject* Sender);
    virtual void ToolButton6Click(QObject* Sender);
    // Opens PrintDialog1 (page range offered).
    virtual void B_ConfiguraClick(QObject* Sender);
    // Shows `Report` in a new preview window (F_Preview) until the user
    // closes it; the window is released on every path.
    void Preview(QObject* Sender, report::Report& Report);

    // A guarded action is running.
    bool ActionRunning() const { return BotaoClicado; }

    // The spreadsheet writer of the xlsx export: Excel 2007 files, and the one it wrote last.
    struct XlsWriter {
        QString FileVersion = QStringLiteral("xlsx");
        QString Filename;
    } XLS;

    // The exports (see export/ExportOperations.h for what each does); the export dialog calls
    // them on the print form it holds.
    void exportar_relatorio(zdb::Query& Q_Registro, report::Report& ppRelatorio, int NumeroTotalColunas);
    void exportar_excel(zdb::Query& Q_Registro, const QString& caminho, int NumeroTotalColunas);
    void exportar_excel2(zdb::Query& Q_Registro, const QString& caminho);
    void exportar_pdf(report::Report& ppRelatorio, const QString& caminho);
    void abrir_planilha(const QString& caminho);

protected:
    // The guarded click: leave the active field (its exit handling runs),
    // refuse silently while an action runs, run `saved` with `Sender`, and
    // lower the flag on every path.
    void RunGuarded(const TSpeedButton::TNotifyEvent& saved, QObject* Sender);
    void VisualizaProtegido(QObject* Sender);
    void ImprimeProtegido(QObject* Sender);

    // Office automation objects kept between export calls.
    QVariant ExcelApp, OpenOffice, OpenDesktop, DocOpenOffice;

private:
    void FillTranslationTable();

    ToolBand band_;
    bool BotaoClicado = false;
    TSpeedButton::TNotifyEvent EventoVisualizaFilho;
    TSpeedButton::TNotifyEvent EventoImprimeFilho;
};
