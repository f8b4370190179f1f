/*
 * Lets the user pick a format and a path, then hands the export to a separate print form.
 * InstalaDialogoExportacao registers a function that creates the dialog, lends it the query and
 * the report, runs it modally and frees it. FormCreate makes the print form, B_LocalizaClick
 * writes through it, and FormDestroy or the destructor releases it. Two global pointers mirror the
 * current dialog and its print form, and each is cleared only by the dialog it points to.
 */
#include "TF_RelatorioExportar.h"

#include "ExportOperations.h"
#include "TF_Print_Form5.h"
#include "ui/Errors.h"
#include "ui/LibraryApplication.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>

TF_Print_Form5* F_Print_Form5 = nullptr;
TF_RelatorioExportar* F_RelatorioExportar = nullptr;

TF_RelatorioExportar::TF_RelatorioExportar(QWidget* owner) : TF_Consult_Form5(owner) {
    setObjectName(QStringLiteral("F_RelatorioExportar"));
    setWindowTitle(tr("Exportar"));
    resize(489, 168);

    // Alt+S is the close button's: saving takes Alt+V, so each accelerator of the window does one thing.
    B_Localiza->SetCaptionAndHint(tr("Sal&var"), tr("Salvar"));
    B_Localiza->SetGlyph(style()->standardIcon(QStyle::SP_DialogSaveButton));
    // These buttons come from the base form and have no part in an export, so they are hidden
    // rather than removed.
    b_detalhe->hide();
    b_imprime->hide();
    b_grafico->hide();

    Label1 = new QLabel(tr("Formato"), ClientArea);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cxComboFormaExportar = new QComboBox(ClientArea);
    cxComboFormaExportar->setObjectName(QStringLiteral("cxComboFormaExportar"));
    cxComboFormaExportar->addItems({QStringLiteral("Excel"), QStringLiteral("PDF")});
    cxComboFormaExportar->setFixedWidth(219);
    Label11 = new QLabel(tr("Caminho"), ClientArea);
    Label11->setObjectName(QStringLiteral("Label11"));
    Label11->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    caminho = new QLineEdit(ClientArea);
    caminho->setObjectName(QStringLiteral("caminho"));
    caminho->setFixedWidth(331);
    b_arquivo = new TSpeedButton(QStringLiteral("b_arquivo"), ClientArea);
    // Replaces the button's usual look, a picture above a caption at 65 by 26 pixels, with a bare
    // icon that fits beside the path field.
    b_arquivo->setText(QString());
    b_arquivo->setToolButtonStyle(Qt::ToolButtonIconOnly);
    b_arquivo->SetGlyph(style()->standardIcon(QStyle::SP_DirOpenIcon));
    b_arquivo->setFixedSize(20, 22);
    // The handler calls a virtual method, so an override in a derived dialog is the one that runs.
    b_arquivo->OnClick = [this](QObject* sender) { b_arquivoClick(sender); };
    Label1->setBuddy(cxComboFormaExportar);
    Label11->setBuddy(caminho);

    auto* grid = new QGridLayout(ClientArea);
    grid->setContentsMargins(12, 16, 12, 12);
    grid->setHorizontalSpacing(6);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(cxComboFormaExportar, 0, 1, 1, 2, Qt::AlignLeft);
    grid->addWidget(Label11, 1, 0);
    grid->addWidget(caminho, 1, 1);
    grid->addWidget(b_arquivo, 1, 2, Qt::AlignLeft);
    // Column 3 and row 2 hold no widgets; they absorb the spare space so the fields stay together
    // at the top left.
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(2, 1);
    setTabOrder(cxComboFormaExportar, caminho);

    SaveDialog1.defaultSuffix = QStringLiteral("xlsx");
}

TF_RelatorioExportar::~TF_RelatorioExportar() {
    // A dialog deleted without Free() must not leave its print form behind.
    liberaPrintForm();
}

// The print form is created without an owner argument and kept in printForm_; liberaPrintForm()
// frees it.
void TF_RelatorioExportar::FormCreate(QObject* Sender) {
    TF_Consult_Form5::FormCreate(Sender);
    printForm_ = TForm::Create<TF_Print_Form5>();
    if (auto* app = ui::LibraryApplication::instance()) app->adopt(printForm_);
    F_Print_Form5 = printForm_;
}

void TF_RelatorioExportar::FormShow(QObject* Sender) {
    TF_Consult_Form5::FormShow(Sender);
    // Each showing starts again at "Excel"; a path already typed is left as it is.
    cxComboFormaExportar->setCurrentIndex(0);
}

void TF_RelatorioExportar::FormDestroy(QObject* Sender) {
    TF_Consult_Form5::FormDestroy(Sender);
    liberaPrintForm();
}

// Runs from both FormDestroy and the destructor. The member is cleared before Free(), so the
// second call finds nullptr and frees nothing. The global is reset only if it still points to this
// dialog's form, so one published by a later dialog survives.
void TF_RelatorioExportar::liberaPrintForm() {
    TF_Print_Form5* form = printForm_;
    printForm_ = nullptr;
    if (F_Print_Form5 == form) F_Print_Form5 = nullptr;
    if (form) form->Free();
}

void TF_RelatorioExportar::b_arquivoClick(QObject*) {
    const QString escolhido = ui::dialogs().saveFileName(SaveDialog1);
    // An empty name means that nothing was chosen, and the current path stays.
    if (!escolhido.isEmpty()) caminho->setText(escolhido);
}

void TF_RelatorioExportar::B_LocalizaClick(QObject* Sender) {
    // The base handler goes first so that an edit in progress is finished before the path is read.
    TF_Consult_Form5::B_LocalizaClick(Sender);
    if (caminho->text().isEmpty()) {
        ui::messageDlg(tr("Não foi informado o caminho para salvar o arquivo. Por favor, verifique!"),
                       ui::MessageIcon::Information, ui::MessageButton::Ok);
        caminho->setFocus();
        return;
    }
    // The print form made with the dialog does the writing.
    if (!printForm_) throw ui::Error(QStringLiteral("The export dialog has no print form"));
    // Index 0 is "Excel" by its place in the constructor's addItems() call; reordering that list
    // would change what this test selects.
    if (cxComboFormaExportar->currentIndex() == 0) {
        // The query is needed for this format only, so a dialog given just a report can still
        // produce a PDF. The other branch checks the report in the same way.
        if (!Q_Registro) throw ui::Error(tr("Não há consulta para exportar."));
        printForm_->exportar_excel2(*Q_Registro, caminho->text());
    } else {
        if (!ppRelatorio) throw ui::Error(tr("Não há relatório para exportar."));
        // The suffix is added here, so a typed "vendas" is written as "vendas.pdf"; the
        // spreadsheet branch uses the path unchanged.
        printForm_->exportar_pdf(*ppRelatorio, caminho->text() + QStringLiteral(".pdf"));
    }
}

// Has to run before the first exportar_relatorio(), which throws while no dialog is registered.
void InstalaDialogoExportacao() {
    exportacao::setExportDialog([](zdb::Query& Q_Registro, report::Report& ppRelatorio, int NumeroTotalColunas) {
        auto* dialog = TForm::Create<TF_RelatorioExportar>();
        if (auto* app = ui::LibraryApplication::instance()) app->adopt(dialog);
        F_RelatorioExportar = dialog;
        // Frees the dialog on every way out of the function, including an exception from exec().
        // The global is cleared first, and only if it still points to this dialog, so no pointer
        // to a freed form is left in it.
        struct Libera {
            TF_RelatorioExportar* d;
            ~Libera() {
                if (F_RelatorioExportar == d) F_RelatorioExportar = nullptr;
                d->Free();
            }
        } libera{dialog};
        // Borrowed from the caller, whose objects must outlive exec(); they are set before it
        // because the save button reads them while the dialog is open.
        dialog->Q_Registro = &Q_Registro;
        dialog->ppRelatorio = &ppRelatorio;
        dialog->NumeroTotalColunas = NumeroTotalColunas;
        dialog->exec();
    });
}
