/*
 * Builds a report screen's tool band, printer dialog and translation table, and lets its preview
 * and print clicks run one at a time. FormCreate moves the handlers the two buttons hold into
 * saved members and puts wrappers on the buttons. A click then passes through its wrapper to
 * RunGuarded, which raises BotaoClicado, calls the saved handler and lowers the flag again.
 * Preview owns its window for the length of one modal showing, while the export methods hand their
 * work to the exportacao functions and note file details in the form.
 */
#include "TF_Print_Form5.h"
#include "office/FileOpener.h"
#include "ToolIcons.h"

#include <QCoreApplication>
#include <QPointer>
#include <QStyle>

#include "EnterAsTab.h"
#include "FormsLanguage.h"
#include "TF_Preview.h"
#include "export/ExportOperations.h"
#include "ui/Errors.h"
#include "ui/LanguageDispatcher.h"
#include "ui/LibraryApplication.h"
#include "ui/Translator.h"

namespace {

TSpeedButton* printButton(const QString& name, const QString& caption, const QString& hint, const QIcon& glyph)
{
    auto* b = new TSpeedButton(name);
    b->SetCaptionAndHint(caption, hint);
    b->SetGlyph(glyph);
    return b;
}

}  // namespace

TF_Print_Form5::TF_Print_Form5(QWidget* owner, ui::LanguageDispatcher* dispatcher)
    : TForm(owner), band_(this)
{
    setObjectName(QStringLiteral("F_Print_Form5"));
    // These pointers alias widgets that band_ created; it is initialised before this body runs, so
    // they are already valid.
    Panel_ToolBar = band_.Panel_ToolBar;
    Panel_TopToolBar = band_.Panel_TopToolBar;
    ToolBar1 = band_.ToolBar1;
    Bevel_Panel = band_.Bevel_Panel;
    ClientArea = band_.ClientArea;
    // The print form's tool bar lets the band's white show through.
    ToolBar1->setAutoFillBackground(false);

    setWindowTitle(tr("Relatorio"));
    setFont(ToolBand::FormFont());
    QPalette p = palette();
    p.setColor(QPalette::WindowText, Qt::black);
    setPalette(p);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(481, 199);
    SetKeyPreview(true);

    QStyle* s = style();
    B_Visualiza = printButton(QStringLiteral("B_Visualiza"), tr("&Visualiza"),
                              tr("Exibir o relatório em vídeo"),
                              PreviewIcon());
    B_Imprime = printButton(QStringLiteral("B_Imprime"), tr("&Imprime"),
                            tr("Imprimir o relatório"), PrintIcon());
    B_Exportar = printButton(QStringLiteral("B_Exportar"), tr("E&xportar"), tr("Exportar"),
                             s->standardIcon(QStyle::SP_DialogSaveButton));
    B_Envia = printButton(QStringLiteral("B_Envia"), tr("&Envia"), tr("Enviar E-mail"),
                          s->standardIcon(QStyle::SP_ArrowForward));
    B_Sair = printButton(QStringLiteral("B_Sair"), tr("&Sair"), tr("Fechar a janela"),
                         ExitIcon());
    for (TSpeedButton* b : {B_Visualiza, B_Imprime, B_Exportar, B_Envia, B_Sair})
        band_.Add(b);
    ToolButton1 = band_.AddDivider(QStringLiteral("ToolButton1"));
    // Both stay hidden and get no OnClick here, and a click without a handler does nothing, so a
    // descendant that shows one must also set its handler.
    B_Exportar->hide();
    B_Envia->hide();

    // The lambdas call virtual methods, so a descendant can override B_VisualizaClick or
    // B_ImprimeClick instead of replacing OnClick.
    B_Visualiza->OnClick = [this](QObject* sender) { B_VisualizaClick(sender); };
    B_Imprime->OnClick = [this](QObject* sender) { B_ImprimeClick(sender); };
    B_Sair->OnClick = [this](QObject* sender) { B_SairClick(sender); };

    PrintDialog1 = new TPrintDialog(QStringLiteral("PrintDialog1"), this);
    PrintDialog1->PageRange = true;

    siLang_F_Print_Form5 = new ui::Translator(this);
    siLang_F_Print_Form5->setObjectName(QStringLiteral("siLang_F_Print_Form5"));
    FillTranslationTable();
    siLang_F_Print_Form5->setDispatcher(dispatcher ? dispatcher : FormsLanguageDispatcher());
}

TF_Print_Form5::~TF_Print_Form5() = default;

void TF_Print_Form5::FillTranslationTable()
{
    // Each row lists Portuguese, Spanish and English in that order. The button rows are keyed by
    // the object names given in the constructor, so renaming a button means changing its key here.
    ui::Translator& t = *siLang_F_Print_Form5;
    const QString caption = QStringLiteral("Caption");
    const QString hint = QStringLiteral("Hint");
    t.setTexts(QStringLiteral("TF_Print_Form5"), caption, {"Relatorio", "Reporte", "Report"});
    t.setTexts(QStringLiteral("B_Visualiza"), caption, {"&Visualiza", "&Ver", "&View"});
    t.setTexts(QStringLiteral("B_Imprime"), caption, {"&Imprime", "&Imprime", "&Print"});
    t.setTexts(QStringLiteral("B_Envia"), caption, {"&Envia", "&Envia", "&Send"});
    t.setTexts(QStringLiteral("B_Sair"), caption, {"&Sair", "&Salir", "E&xit"});
    t.setTexts(QStringLiteral("B_Visualiza"), hint,
               {"Exibir o relatório em vídeo", "Vea el informe en video", "View the report on video"});
    t.setTexts(QStringLiteral("B_Imprime"), hint, {"Imprimir o relatório", "Imprimir el informe", "Print the report"});
    t.setTexts(QStringLiteral("B_Envia"), hint, {"Enviar E-mail", "Enviar correo", "Send E-mail"});
    t.setTexts(QStringLiteral("B_Sair"), hint, {"Fechar a janela", "Cierre la ventana", "Close the window"});

    using W = ui::MessageWord;
    t.setMessageWords(W::Warning, {"Warning", "Advertencia", "Warning"});
    t.setMessageWords(W::Error, {"Error", "Error", "Error"});
    t.setMessageWords(W::Information, {"Information", "Información", "Information"});
    t.setMessageWords(W::Confirm, {"Confirm", "Confirmar", "Confirm"});
    t.setMessageWords(W::Yes, {"&Yes", "&Sí", "&Yes"});
    t.setMessageWords(W::No, {"&No", "&No", "&No"});
    t.setMessageWords(W::OK, {"OK", "OK", "OK"});
    t.setMessageWords(W::Cancel, {"Cancel", "Cancelar", "Cancel"});
    t.setMessageWords(W::Abort, {"&Abort", "&Abortar", "&Abort"});
    t.setMessageWords(W::Retry, {"&Retry", "&Reintente", "&Retry"});
    t.setMessageWords(W::Ignore, {"&Ignore", "&Pasar por alto", "&Ignore"});
    t.setMessageWords(W::All, {"&All", "&Todo", "&All"});
    t.setMessageWords(W::NoToAll, {"N&o to All", "N&o a todo", "N&o to All"});
    t.setMessageWords(W::YesToAll, {"Yes to &All", "Sí &a todo", "Yes to &All"});
    t.setMessageWords(W::Help, {"&Help", "&Ayudar", "&Help"});

    // Names such as SQL, TableName and DataField denote identifiers or code, not wording; a
    // translated value would no longer match what it refers to.
    t.setUntranslatedProperties({"Category", "SecondaryShortCuts", "HelpKeyword", "InitialDir", "ActivePage",
                                 "ImeName", "DefaultExt", "FileName", "FieldName", "PickList", "DisplayFormat",
                                 "EditMask", "KeyList", "LookupDisplayFields", "DropDownSpecRow", "TableName",
                                 "DatabaseName", "IndexName", "MasterFields", "SQL", "DeleteSQL", "UpdateSQL",
                                 "ModifySQL", "KeyFields", "LookupKeyFields", "LookupResultField", "DataField",
                                 "KeyField", "ListField"});
}

void TF_Print_Form5::FormCreate(QObject* Sender)
{
    TForm::FormCreate(Sender);
    // Events already queued are delivered while the buttons still carry their unwrapped handlers.
    QCoreApplication::processEvents();
    // The whole form, the descendant's part included, stands now: what the
    // buttons hold are the descendant's handlers.
    EventoVisualizaFilho = B_Visualiza->OnClick;
    EventoImprimeFilho = B_Imprime->OnClick;
    // The swap must happen once only. A second run would save the wrapper as its own handler, and
    // each click would then call itself, meet the raised flag and be refused. AfterConstruction
    // keeps to this by calling FormCreate a single time.
    B_Visualiza->OnClick = [this](QObject* sender) { VisualizaProtegido(sender); };
    B_Imprime->OnClick = [this](QObject* sender) { ImprimeProtegido(sender); };
    BotaoClicado = false;
    // Texts a descendant added to the table, and its components, get the active language too.
    if (siLang_F_Print_Form5->dispatcher())
        siLang_F_Print_Form5->applyLanguage(siLang_F_Print_Form5->dispatcher()->activeLanguage());
}

void TF_Print_Form5::FormShow(QObject*) {}

void TF_Print_Form5::FormKeyPress(QObject*, QChar& Key) { EnterAsTab(*this, Key, false); }

void TF_Print_Form5::B_VisualizaClick(QObject*) {}

void TF_Print_Form5::B_ImprimeClick(QObject*) {}

void TF_Print_Form5::B_SairClick(QObject*) { close(); }

void TF_Print_Form5::ToolButton6Click(QObject*) { close(); }

// The answer is not used, but PrintDialog1 keeps its QPrinter, so a later Printer() call returns
// the object the dialog worked on.
void TF_Print_Form5::B_ConfiguraClick(QObject*) { PrintDialog1->Execute(); }

void TF_Print_Form5::RunGuarded(const TSpeedButton::TNotifyEvent& saved, QObject* Sender)
{
    // The tool buttons take no focus, so a field being edited still has it after the click.
    // Clearing it first lets the field finish its exit handling before the report handler runs.
    SetActiveControl(nullptr);
    // If the running handler processes events, a second click can arrive here with the flag up. It
    // leaves before `lower` exists, so the first action's flag stays raised.
    if (BotaoClicado)
        ui::abort();
    BotaoClicado = true;
    // The destructor lowers the flag on a normal return and on an exception alike. It refers to
    // the form's own member, so the form must outlive the handler.
    struct Lower {
        bool& flag;
        ~Lower() { flag = false; }
    } lower{BotaoClicado};
    if (saved)
        saved(Sender);
}

void TF_Print_Form5::VisualizaProtegido(QObject* Sender) { RunGuarded(EventoVisualizaFilho, Sender); }

void TF_Print_Form5::ImprimeProtegido(QObject* Sender) { RunGuarded(EventoImprimeFilho, Sender); }

void TF_Print_Form5::Preview(QObject*, report::Report& Report)
{
    auto* preview = new TF_Preview(nullptr);
    if (ui::LibraryApplication* app = ui::LibraryApplication::instance())
        app->adopt(preview);
    F_Preview = preview;
    // The window goes when Execute returns or fails.
    struct Release {
        // `raw` serves only for comparing addresses, while `alive` turns null if the window is
        // deleted during Execute, which makes the final delete harmless.
        TF_Preview* raw;
        QPointer<TF_Preview> alive;
        ~Release()
        {
            // Cleared only while it still names this window, so a different preview that has since
            // taken F_Preview is not lost.
            if (F_Preview == raw)
                F_Preview = nullptr;
            // The application object is looked up again because it may have gone during the modal
            // showing. It lets go of the window before the delete.
            if (ui::LibraryApplication* app = ui::LibraryApplication::instance())
                app->release(alive);
            delete alive.data();
        }
    } release{preview, preview};
    preview->Execute(Report);
}

void TF_Print_Form5::exportar_relatorio(zdb::Query& Q_Registro, report::Report& ppRelatorio, int NumeroTotalColunas)
{
    exportacao::exportar_relatorio(Q_Registro, ppRelatorio, NumeroTotalColunas);
}

void TF_Print_Form5::exportar_excel(zdb::Query& Q_Registro, const QString& caminho, int NumeroTotalColunas)
{
    exportacao::exportar_excel(Q_Registro, caminho, NumeroTotalColunas);
}

void TF_Print_Form5::exportar_excel2(zdb::Query& Q_Registro, const QString& caminho)
{
    // Recorded before the export starts, so the path stays here even when the export throws.
    XLS.Filename = caminho;
    // Opening goes through the form's own method so that the members set there follow the file
    // that was written.
    exportacao::exportar_excel2(Q_Registro, caminho, [this](const QString& escrito) { abrir_planilha(escrito); });
}

void TF_Print_Form5::exportar_pdf(report::Report& ppRelatorio, const QString& caminho)
{
    exportacao::exportar_pdf(ppRelatorio, caminho);
}

void TF_Print_Form5::abrir_planilha(const QString& caminho)
{
    // What opened the file stays with the form: the desktop's application in the spreadsheet's place,
    // LibreOffice (program and the document's URL) in the office suite's.
    const office::Opening opened = exportacao::abrir_planilha(caminho);
    // Any other result leaves these members unchanged, and neither branch clears the other's, so
    // values from an earlier opening can remain.
    if (opened.with == office::OpenedWith::Desktop) {
        ExcelApp = opened.url;
    } else if (opened.with == office::OpenedWith::LibreOffice) {
        OpenOffice = opened.program;
        OpenDesktop = opened.program;
        DocOpenOffice = opened.url;
    }
}
