// The export-to-file dialog: the format choice, the path with its browse button, and which export
// runs for each format, on the demo suite database with real files in a temporary folder.
#include "ListingTestSupport.h"
#include "export/ExportOperations.h"
#include "TF_Print_Form5.h"
#include "export/TF_RelatorioExportar.h"
#include "report/Label.h"
#include "report/Report.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

using namespace listingtest;

namespace {

// The tests compare these texts whole, including the \r\n inside the first one. kConcluida ends in
// a question, so a spreadsheet export takes a scripted answer from messageAnswers, while kPdfOk
// only reports.
const QString kConcluida = QStringLiteral("Exportação concluída! \r\nDeseja visualizar a planilha?");
const QString kPdfOk = QStringLiteral("Relatório exportado com sucesso");
const QString kSemCaminho = QStringLiteral("Não foi informado o caminho para salvar o arquivo. Por favor, verifique!");

// The dialog gets raw pointers to the fixture's query and report, so both have to outlive it. Each
// test drives the real dialog through inDialog and then reads what the recording dialog service
// and the temporary folder hold.
class ExportDialogTest : public DemoDbTest {
protected:
    // The base goes first because it attaches the database that linhas reads. A failed ASSERT here
    // skips the test body but not TearDown, so dialog may still be null there.
    void SetUp() override {
        DemoDbTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        linhas.setSql({QStringLiteral("select codigo_linha, descricao from zepra_ven.linha")});
        linhas.open();
        relatorio.pageHeader().setHeight(10);
        relatorio.pageHeader().add<report::Label>(QStringLiteral("titulo"), QStringLiteral("Linhas")).setGeometry(0, 0, 40, 5);
        dialog = TForm::Create<TF_RelatorioExportar>();
        dialog->Q_Registro = &linhas;
        dialog->ppRelatorio = &relatorio;
        dialog->NumeroTotalColunas = 2;
        dialogs->messageAnswers.push_back(ui::MessageButton::No); // do not open the written spreadsheet
    }
    // The reverse of SetUp: the dialog goes while its query and report still exist, and the query
    // closes before the base detaches the database.
    void TearDown() override {
        if (dialog) dialog->Free();
        linhas.close();
        DemoDbTest::TearDown();
    }
    // Shows the dialog, runs ACTION in it, then closes it.
    void inDialog(std::function<void()> action) {
        // The action is queued before exec() because exec() blocks; it runs inside the dialog's
        // event loop. When inDialog returns the action has finished, so callers may capture their
        // locals by reference.
        whenShown(dialog, [this, action] {
            action();
            // This click is what ends exec(); without it a test whose action leaves the dialog
            // open would hang.
            dialog->B_Sair->Click();
        });
        dialog->exec();
    }
    QString path(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    zdb::Query linhas;
    report::Report relatorio;
    TF_RelatorioExportar* dialog = nullptr;
};

TEST_F(ExportDialogTest, LayoutAndItsPrintFormLifetime) {
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Exportar"));
    EXPECT_EQ(dialog->B_Localiza->text(), QStringLiteral("Sal&var")); // Alt+S is "&Sair"'s
    EXPECT_EQ(dialog->B_Localiza->toolTip(), QStringLiteral("Salvar"));
    EXPECT_EQ(dialog->cxComboFormaExportar->count(), 2);
    EXPECT_EQ(dialog->cxComboFormaExportar->itemText(0), QStringLiteral("Excel"));
    EXPECT_EQ(dialog->cxComboFormaExportar->itemText(1), QStringLiteral("PDF"));
    EXPECT_EQ(dialog->SaveDialog1.defaultSuffix, QStringLiteral("xlsx"));
    // F_Print_Form5 is a global tied to the dialog's life: set once the dialog is created, null
    // again after its Free().
    ASSERT_NE(F_Print_Form5, nullptr) << "made with the dialog";
    EXPECT_FALSE(F_Print_Form5->isVisible());
    bool detailsHidden = false;
    // PDF is chosen before showing, so finding index 0 inside the dialog proves that showing
    // resets the choice.
    dialog->cxComboFormaExportar->setCurrentIndex(1);
    inDialog([&] {
        // Visibility is read while the dialog is up, since every child of a hidden window reports
        // itself invisible. B_Localiza being visible shows that the other three are hidden on
        // their own account.
        detailsHidden = !dialog->b_detalhe->isVisible() && !dialog->b_imprime->isVisible() &&
                        !dialog->b_grafico->isVisible() && dialog->B_Localiza->isVisible();
        EXPECT_EQ(dialog->cxComboFormaExportar->currentIndex(), 0) << "showing selects Excel";
    });
    EXPECT_TRUE(detailsHidden);
    EXPECT_FALSE(F_Print_Form5->isVisible());
    dialog->Free();
    // Cleared so that TearDown does not free the dialog a second time.
    dialog = nullptr;
    EXPECT_EQ(F_Print_Form5, nullptr) << "released with the dialog";
}

TEST_F(ExportDialogTest, EmptyPathIsRefusedWithTheCursorInThePath) {
    bool focused = false;
    inDialog([&] {
        // Focus starts on the combo box, so finding it in the path afterwards means the refusal
        // moved it.
        dialog->cxComboFormaExportar->setFocus();
        dialog->B_Localiza->Click();
        // The dialog's own focusWidget() answers even when the window is not the active one,
        // unlike QApplication::focusWidget().
        focused = dialog->focusWidget() == dialog->caminho;
    });
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].text, kSemCaminho);
    EXPECT_EQ(dialogs->messages[0].icon, ui::MessageIcon::Information);
    EXPECT_EQ(dialogs->messages[0].buttons, ui::MessageButtons(ui::MessageButton::Ok));
    EXPECT_TRUE(focused);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(ExportDialogTest, EachFormatWritesItsFileUnderItsName) {
    // Excel keeps the name exactly as typed, with or without an extension. PDF appends .pdf
    // whatever is there, so "relatorio.xlsx" becomes "relatorio.xlsx.pdf".
    const struct {
        int format;
        const char* typed;
        const char* written;
        QString message;
    } cases[] = {
        {0, "planilha", "planilha", kConcluida},
        {0, "planilha.xlsx", "planilha.xlsx", kConcluida},
        {1, "relatorio", "relatorio.pdf", kPdfOk},
        {1, "relatorio.xlsx", "relatorio.xlsx.pdf", kPdfOk},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Removing the folder and making it again leaves only this case's file for the exact list
        // comparison below.
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
        dialogs->clear();
        // The answers are set anew for each round, so a spreadsheet case finds its No whatever the
        // case before it used up.
        dialogs->messageAnswers = {ui::MessageButton::No};
        inDialog([&] {
            // The format has to be chosen inside the action: the same dialog is shown again for
            // each case, and showing it goes back to Excel.
            dialog->cxComboFormaExportar->setCurrentIndex(c.format);
            dialog->caminho->setText(path(QString::fromUtf8(c.typed)));
            dialog->B_Localiza->Click();
        });
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QString::fromUtf8(c.written)});
        ASSERT_FALSE(dialogs->messages.empty());
        EXPECT_EQ(dialogs->messages.back().text, c.message);
        QFile f(path(QString::fromUtf8(c.written)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray head = f.read(4);
        // An xlsx file is a ZIP package and starts with the ZIP signature; a PDF starts with %PDF.
        // This catches a file with the right name but the other format's content.
        EXPECT_EQ(head, c.format == 0 ? QByteArray("PK\x03\x04", 4) : QByteArray("%PDF"));
        // The dialog's print form wrote it: its spreadsheet writer names the file.
        ASSERT_NE(F_Print_Form5, nullptr);
        if (c.format == 0) {
            EXPECT_EQ(F_Print_Form5->XLS.Filename, path(QString::fromUtf8(c.typed)));
        }
    }
}

TEST_F(ExportDialogTest, BrowsedNameReplacesThePathAndPdfAppendsItsExtension) {
    const QString chosen = path(QStringLiteral("escolhido.xlsx"));
    // One answer for each click on b_arquivo: a name, then an empty string, which stands for a
    // cancelled save dialog.
    dialogs->saveAnswers = {chosen, QString()};
    inDialog([&] {
        dialog->caminho->setText(QStringLiteral("antigo"));
        dialog->cxComboFormaExportar->setCurrentIndex(1);
        dialog->b_arquivo->Click();
        EXPECT_EQ(dialog->caminho->text(), chosen);
        dialog->b_arquivo->Click(); // cancelled: the path stays
        EXPECT_EQ(dialog->caminho->text(), chosen);
        dialog->B_Localiza->Click();
    });
    ASSERT_EQ(dialogs->saveDialogs.size(), 2u);
    // The save dialog offers xlsx even with PDF selected, which is how a PDF comes to be called
    // escolhido.xlsx.pdf.
    EXPECT_EQ(dialogs->saveDialogs[0].defaultSuffix, QStringLiteral("xlsx"));
    EXPECT_TRUE(QFileInfo::exists(chosen + QStringLiteral(".pdf")));
    EXPECT_FALSE(QFileInfo::exists(chosen));
}

TEST_F(ExportDialogTest, SecondPdfSaveToTheSamePathAsksBeforeOverwriting) {
    // Ok answers the success message of the first save and No answers the overwrite question of
    // the second.
    dialogs->messageAnswers = {ui::MessageButton::Ok, ui::MessageButton::No};
    inDialog([&] {
        dialog->cxComboFormaExportar->setCurrentIndex(1);
        dialog->caminho->setText(path(QStringLiteral("duas")));
        dialog->B_Localiza->Click();
        dialog->B_Localiza->Click();
        EXPECT_TRUE(dialog->isVisible()) << "the dialog stays open";
    });
    // Exactly two messages: after the No there is no second success message.
    ASSERT_EQ(dialogs->messages.size(), 2u);
    EXPECT_EQ(dialogs->messages[0].text, kPdfOk);
    EXPECT_EQ(dialogs->messages[1].text,
              QStringLiteral("O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?"));
}

TEST_F(ExportDialogTest, APdfThatCannotBeWrittenShowsOneErrorAndTheDialogStaysOpen) {
    // The folders sem/pasta do not exist in the temporary directory, so the file cannot be created
    // there.
    const QString target = path(QStringLiteral("sem/pasta/relatorio"));
    bool open = false;
    inDialog([&] {
        dialog->cxComboFormaExportar->setCurrentIndex(1);
        dialog->caminho->setText(target);
        QTest::mouseClick(dialog->B_Localiza, Qt::LeftButton);
        open = dialog->isVisible();
    });
    EXPECT_TRUE(open);
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].icon, ui::MessageIcon::Error);
    EXPECT_TRUE(dialogs->messages[0].text.contains(target + QStringLiteral(".pdf"))) << dialogs->messages[0].text.toStdString();
    EXPECT_NE(dialogs->messages[0].text, kPdfOk);
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral(".pdf")));
}

TEST_F(ExportDialogTest, EnterMovesToTheNextFieldAndEscCloses) {
    QWidget* afterEnter = nullptr;
    // Both flags start at the value that fails, so the test cannot pass if the callback never
    // runs.
    bool openAfterEnter = false, openAfterEsc = true;
    // whenShown is used directly because Esc should close the dialog itself; inDialog would click
    // B_Sair in any case and hide the difference.
    whenShown(dialog, [&] {
        // QApplication::focusWidget(), read below, is only set while one of the application's
        // windows is active.
        dialog->activateWindow();
        dialog->cxComboFormaExportar->setFocus();
        QTest::keyClick(dialog->cxComboFormaExportar, Qt::Key_Return);
        afterEnter = QApplication::focusWidget();
        openAfterEnter = dialog->isVisible();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        openAfterEsc = dialog->isVisible();
        // Reached only if Esc did not close the dialog; it lets exec() return so that the test
        // fails instead of hanging.
        if (dialog->isVisible()) dialog->B_Sair->Click();
    });
    dialog->exec();
    EXPECT_EQ(afterEnter, dialog->caminho);
    EXPECT_TRUE(openAfterEnter);
    EXPECT_FALSE(openAfterEsc);
    EXPECT_TRUE(dialogs->messages.empty());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

// Runs without the database: the query is never opened and serves only as an address to compare.
TEST(ExportDialogRegistration, ExportarRelatorioShowsFillsAndReleasesTheDialog) {
    app();
    InstalaDialogoExportacao();
    auto dialogs = std::make_shared<ui::testing::RecordingDialogService>();
    ui::ScopedDialogService scoped{dialogs};
    zdb::Query q;
    report::Report r;
    zdb::Query* seenQuery = nullptr;
    report::Report* seenReport = nullptr;
    int seenColumns = -1;
    bool printFormHeld = false;
    QTimer poll;
    // The dialog is created inside exportar_relatorio, so there is no pointer to hand to whenShown
    // beforehand. A timer watches the global until the dialog is visible.
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        TF_RelatorioExportar* d = F_RelatorioExportar;
        if (!d || !d->isVisible()) return;
        // Stopped before the click so that no later tick acts on a dialog that is closing.
        poll.stop();
        seenQuery = d->Q_Registro;
        seenReport = d->ppRelatorio;
        seenColumns = d->NumeroTotalColunas;
        printFormHeld = F_Print_Form5 != nullptr && !F_Print_Form5->isVisible();
        d->B_Sair->Click();
    });
    poll.start();
    // Blocks until the timer's callback clicks B_Sair, so the seen values are filled in when it
    // returns.
    exportacao::exportar_relatorio(q, r, 7);
    EXPECT_EQ(seenQuery, &q);
    EXPECT_EQ(seenReport, &r);
    EXPECT_EQ(seenColumns, 7);
    EXPECT_TRUE(printFormHeld);
    EXPECT_EQ(F_RelatorioExportar, nullptr);
    EXPECT_EQ(F_Print_Form5, nullptr);
    // Takes the registration back, so that it does not carry over into later tests in the same
    // process.
    exportacao::setExportDialog({});
}

} // namespace
