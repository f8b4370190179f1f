/*
 * Tests the error dialog against a scripted database and a recording dialog service, so no real
 * server, message box or clipboard is needed. An exception reaches Translate directly or through
 * the application's handler. From there it goes either to the translation query and the modal
 * dialog or, with the CTB_ONLINE marker, to the steps that record, list and clear accounting
 * inconsistencies. The fixture answers the statements and logs the accounting steps in one event
 * list. A modal dialog blocks its caller, so a ModalDriver must be armed before the call that may
 * show it.
 */
#include "Database.h"
#include "ScriptBackend.h"
#include "Session.h"
#include "TF_Erro.h"
#include "ui/Errors.h"
#include "ui/Guard.h"
#include "ui/LibraryApplication.h"
#include "ui/testing/RecordingDialogService.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

// Readable failure output for texts.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

// The scripted server compares whole statements, so these three texts must match what the dialog
// sends character for character, double spaces included. A statement that differs gets an empty
// table instead of an error.
const QString kTranslate = QStringLiteral("select zepra.pkg_erro.mensagem_erro(?1) mensagem from dual");
const QString kGrava =
    QStringLiteral("BEGIN  ZEPRA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;");
const QString kZera =
    QStringLiteral("BEGIN  ZEPRA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE "
                   "ZEPRA_FIS.INCONSISTENCIA_CONTABILIZACAO;END;");

// Acts on the dialog once its modal loop runs; a dialog never shown leaves the timer pending.
class ModalDriver {
public:
    // The zero-interval timer cannot fire here; it waits for the next event loop, which is the
    // dialog's own modal loop when the dialog is shown. The lambda keeps a reference to the
    // dialog, so the dialog must outlive the driver.
    ModalDriver(TF_Erro& dialog, std::function<void(TF_Erro&)> act) {
        timer.setSingleShot(true);
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [this, &dialog, act] {
            shown = dialog.isVisible();
            memo = dialog.Memo1->toPlainText();
            if (!shown) return;
            act(dialog);
            // If the action did not close the dialog, rejecting it ends the modal loop, so the
            // test reports a failure instead of hanging.
            if (dialog.isVisible()) {
                stuck = true;
                dialog.reject();
            }
        });
        timer.start();
    }
    // A single-shot timer turns inactive once it fires, so one that is still active means that no
    // event loop has run since the driver was built.
    bool ran() const { return !timer.isActive(); }

    QTimer timer;
    bool shown = false;
    bool stuck = false;
    QString memo;
};

// The key goes to the memo rather than the dialog, so closing has to work even when the text
// widget is the one receiving Enter.
void pressEnter(TF_Erro& d) {
    QTest::keyClick(d.Memo1, Qt::Key_Return);
}

// Gives each test a fresh server, connection and dialog. The flags and maps at the end steer the
// server's answers, and tests may change them at any time because the answer function reads them
// when a statement arrives.
class ErroTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.answer = [this](const QString& sql, const std::vector<zdb::BoundValue>& values) {
            ScriptServer::Table t;
            if (sql == kTranslate) {
                if (!translationError.isEmpty()) throw zdb::DbError(translationError);
                t.columns = {QStringLiteral("MENSAGEM")};
                t.types = {zdb::FieldType::String};
                // An entry in translations wins even when its value is null, which is how a test
                // returns a null message. Otherwise the raw text gets a prefix: "ORA-00001"
                // becomes "Traduzido: ORA-00001".
                const QString raw = values.at(0).value.toString();
                t.rows.push_back({translations.contains(raw)
                                      ? translations.value(raw)
                                      : QVariant(QStringLiteral("Traduzido: ") + raw)});
            } else if (sql == kGrava) {
                // Logged before the possible failure, so a failed attempt still appears in the
                // event list.
                events << QStringLiteral("grava");
                if (failRecording)
                    throw zdb::DbError(QStringLiteral("ORA-06550: PKG_INCONSISTENCIA_CONTABIL inválido"));
                // Recording makes the rows that the listing will count; the clearing statement
                // sets them back to 0. The tests can thus tell whether the listing ran between the
                // two.
                inconsistencias = recorded;
            } else if (sql == kZera) {
                events << QStringLiteral("zera");
                inconsistencias = 0;
            }
            return t;
        };
        // The order matters: the backend is in place before the database opens, and the recording
        // service is installed before the dialog is built.
        zdb::Session::defaultSession().setBackend(std::make_unique<ScriptBackend>(server));
        db = std::make_unique<zdb::Database>(QStringLiteral("Data_Base"));
        db->params().setValue(QStringLiteral("SERVER NAME"), QStringLiteral("script"));
        db->open(); // the handler meets the connection it works on (the host's, after the handover)
        dialogs = std::make_shared<ui::testing::RecordingDialogService>();
        scoped = std::make_unique<ui::ScopedDialogService>(dialogs);
        dialog = std::make_unique<TF_Erro>();
    }
    void TearDown() override {
        // The dialog goes first, while the service and the database it was built on still exist.
        // The listing factory is static and may hold a lambda that captures this fixture, so it is
        // emptied before the fixture dies.
        dialog.reset();
        TF_Erro::setListagemFactory({});
        scoped.reset();
        db.reset();
    }

    // Translates `message` and closes the dialog with Enter; returns what the driver saw.
    std::unique_ptr<ModalDriver> translate(const QString& message,
                                           std::function<void(TF_Erro&)> act = pressEnter) {
        // The driver lives on the heap because its timer's lambda holds its address, which must
        // stay the same when the driver is handed to the caller. Translate returns after the
        // dialog has closed, so the driver's fields are final by then.
        auto driver = std::make_unique<ModalDriver>(*dialog, std::move(act));
        dialog->Translate(ui::Error(message));
        return driver;
    }

    // Stands in for the listing window and logs its creation, reopening, showing and release, so a
    // test can check its whole lifetime against the database steps around it.
    struct FakeListagem : TF_Erro::Listagem {
        ErroTest& t;
        explicit FakeListagem(ErroTest& test) : t(test) { t.events << QStringLiteral("criada"); }
        ~FakeListagem() override { t.events << QStringLiteral("liberada"); }
        int reopenAndCount() override {
            t.events << QStringLiteral("reaberta");
            if (t.failListing) throw zdb::DbError(QStringLiteral("ORA-00942: table or view does not exist"));
            return t.inconsistencias;
        }
        // The row count at the time of showing goes into the event; "exibida:2" proves that the
        // rows were not yet cleared while the user looked at them.
        void showModal() override { t.events << QStringLiteral("exibida:%1").arg(t.inconsistencias); }
    };
    void useFakeListagem() {
        TF_Erro::setListagemFactory([this] { return std::make_unique<FakeListagem>(*this); });
    }

    ScriptServer server;
    std::unique_ptr<zdb::Database> db;
    std::shared_ptr<ui::testing::RecordingDialogService> dialogs;
    std::unique_ptr<ui::ScopedDialogService> scoped;
    std::unique_ptr<TF_Erro> dialog;
    QMap<QString, QVariant> translations;
    QString translationError;
    QStringList events;
    // recorded is what the next recording statement will produce; inconsistencias is what the
    // table holds now.
    int recorded = 0;
    int inconsistencias = 0;
    bool failRecording = false;
    bool failListing = false;
};

TEST_F(ErroTest, ShowsTheTranslatedTextAndKeepsTheRawOne) {
    const char* messages[] = {
        "ORA-00001: unique constraint (ZEPRA.PK_CAIXA) violated", "'abc' is not a valid integer value", "",
        "ORA-20001: falha ctb_online na contabilização", // the marker only counts in upper case
    };
    for (const char* m : messages) {
        const QString raw = QString::fromUtf8(m);
        // Emptied for each message so that the size check below proves exactly one statement per
        // error, even for the empty message.
        server.sent.clear();
        auto driver = translate(raw);
        EXPECT_TRUE(driver->shown) << m;
        EXPECT_FALSE(driver->stuck) << m;
        EXPECT_EQ(driver->memo, QStringLiteral("Traduzido: ") + raw);
        EXPECT_EQ(dialog->sMensagemTecnica, raw);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        ASSERT_EQ(server.sent.size(), 1u) << m;
        EXPECT_EQ(server.sent[0].sql, kTranslate);
        ASSERT_EQ(server.sent[0].values.size(), 1u);
        EXPECT_EQ(server.sent[0].values[0].type, zdb::ParamType::String);
        EXPECT_EQ(server.sent[0].values[0].value.toString(), raw);
    }
}

// CRLF, a lone LF and a lone CR each count as one line break. The copied form ends every line with
// CRLF, the last one too, so "a\nb\rc" becomes "a\r\nb\r\nc\r\n". A null result leaves no lines
// and therefore no trailing break.
TEST_F(ErroTest, TheReturnedTextFillsTheMemoLineByLine) {
    const struct {
        QVariant returned;
        QString plain;
        QString copied; // the memo's text as the copy takes it
    } cases[] = {
        {QStringLiteral("Linha 1\r\nLinha 2"), QStringLiteral("Linha 1\nLinha 2"),
         QStringLiteral("Linha 1\r\nLinha 2\r\n")},
        {QStringLiteral("Só uma"), QStringLiteral("Só uma"), QStringLiteral("Só uma\r\n")},
        {QStringLiteral("a\nb\rc"), QStringLiteral("a\nb\nc"), QStringLiteral("a\r\nb\r\nc\r\n")},
        {QVariant(), QString(), QString()},
    };
    for (const auto& c : cases) {
        translations[QStringLiteral("x")] = c.returned;
        auto driver = translate(QStringLiteral("x"));
        EXPECT_EQ(driver->memo, c.plain);
        EXPECT_EQ(dialog->memoText(), c.copied);
    }
}

// Accepted is a real check here: had an action left the dialog open, the driver would have
// rejected it and set stuck.
TEST_F(ErroTest, EveryWayOfClosingEndsTheDialogWithOk) {
    const struct {
        const char* name;
        std::function<void(TF_Erro&)> act;
    } ways[] = {
        {"Enter", pressEnter},
        {"keypad Enter", [](TF_Erro& d) { QTest::keyClick(d.Memo1, Qt::Key_Enter, Qt::KeypadModifier); }},
        {"OK button", [](TF_Erro& d) { QTest::mouseClick(d.SpeedButton1, Qt::LeftButton); }},
        {"Fechar item", [](TF_Erro& d) { d.Fechar1->trigger(); }},
    };
    for (const auto& w : ways) {
        auto driver = translate(QStringLiteral("ORA-01400"), w.act);
        EXPECT_TRUE(driver->shown) << w.name;
        EXPECT_FALSE(driver->stuck) << w.name;
        EXPECT_EQ(dialog->result(), QDialog::Accepted) << w.name;
    }
}

// Two errors are shown first, so the copy must come from the later one, and the old clipboard text
// must be replaced, not extended. The memo text already ends with a line break, which is why two
// empty lines stand before the second heading.
TEST_F(ErroTest, CopyGivesTheLastPairInTheFiveLineForm) {
    translate(QStringLiteral("ORA-00054: resource busy"));
    translations[QStringLiteral("ORA-01722: invalid number")] =
        QStringLiteral("Número inválido.\nVerifique o valor.");
    translate(QStringLiteral("ORA-01722: invalid number"));
    dialogs->clipboard = QStringLiteral("antes");
    dialog->Copiarinformaestcnicas1->trigger();
    EXPECT_EQ(dialogs->clipboard, QStringLiteral("****** Mensagem Exibida ******\r\n"
                                                 "Número inválido.\r\nVerifique o valor.\r\n\r\n"
                                                 "\r\n"
                                                 "****** Mensagem Técnica ******\r\n"
                                                 "ORA-01722: invalid number\r\n"));
}

TEST_F(ErroTest, AFailingTranslationLeavesTheDialogUnshown) {
    translationError =
        QStringLiteral("ORA-00904: \"ZEPRA\".\"PKG_ERRO\".\"MENSAGEM_ERRO\": invalid identifier");
    {
        // The inner scope destroys this driver with its timer still pending, so it cannot fire in
        // an event loop started by the second half of the test.
        ModalDriver driver(*dialog, pressEnter);
        EXPECT_THROW(dialog->Translate(ui::Error(QStringLiteral("ORA-00001"))), zdb::DbError);
        EXPECT_FALSE(driver.ran());
    }
    // As the application's handler, the failure falls back to the plain message box.
    ui::LibraryApplication& app = ui::LibraryApplication::startUp();
    dialog->installAsExceptionHandler(app);
    ModalDriver driver(*dialog, pressEnter);
    EXPECT_FALSE(ui::guard([] { throw ui::Error(QStringLiteral("ORA-00001")); }));
    EXPECT_FALSE(driver.ran());
    ASSERT_EQ(dialogs->messages.size(), 1u);
    // The message box carries the failure of the translation, ORA-00904, and not the ORA-00001
    // that was thrown first.
    EXPECT_TRUE(dialogs->messages[0].text.startsWith(QStringLiteral("ORA-00904")));
    // The installed handler works on this test's dialog, which TearDown destroys, so it is removed
    // before the test ends.
    app.setExceptionHandler({});
}

// Before the handover the library's database has no connection: whichever path the message would take, it is
// shown as it is, the application hears that text, and no connection is opened for it (not from the library's
// settings, which name a server here).
TEST_F(ErroTest, WithoutAConnectionTheMessageIsShownAsItIsAndNothingConnects) {
    db->close();
    // Taken after closing, as the baseline that must not change while the messages are handled.
    const int connections = zdb::Session::defaultSession().connectionCount();
    ui::LibraryApplication& app = ui::LibraryApplication::startUp();
    dialog->installAsExceptionHandler(app);
    // The first message would normally take the translation path, the second the accounting path;
    // with the connection closed both must end in the plain dialog with no statement sent.
    for (const char* raw : {"Invalid database handle 987654", "ORA-20010: CTB_ONLINE lançamento sem conta"}) {
        server.sent.clear();
        ModalDriver driver(*dialog, pressEnter);
        const QString shown = app.handleException(ui::Error(QString::fromUtf8(raw)));
        EXPECT_TRUE(driver.shown) << raw;
        EXPECT_EQ(driver.memo, QString::fromUtf8(raw));
        EXPECT_EQ(shown, QString::fromUtf8(raw));
        EXPECT_EQ(dialog->sMensagemTecnica, QString::fromUtf8(raw));
        EXPECT_TRUE(server.sent.empty()) << server.sentSql().join(" | ").toStdString();
        EXPECT_FALSE(db->connected()) << raw;
        EXPECT_EQ(zdb::Session::defaultSession().connectionCount(), connections) << raw;
    }
    EXPECT_TRUE(dialogs->messages.empty());
    app.setExceptionHandler({});
}

// What the user read is what the application hears: the translated text, not the raw one.
TEST_F(ErroTest, TheApplicationHearsTheTranslatedText) {
    ui::LibraryApplication& app = ui::LibraryApplication::startUp();
    dialog->installAsExceptionHandler(app);
    ModalDriver driver(*dialog, pressEnter);
    EXPECT_EQ(app.handleException(ui::Error(QStringLiteral("ORA-00001"))), QStringLiteral("Traduzido: ORA-00001"));
    EXPECT_EQ(driver.memo, QStringLiteral("Traduzido: ORA-00001"));
    app.setExceptionHandler({});
}

// A session the server ended cannot run the message function: the loss is still said in the suite's words,
// whichever of the two (the error itself or the translation's failure) tells of it; the raw message stays the
// technical one.
TEST_F(ErroTest, ALostSessionIsSaidInTheSuitesWordsWithoutTheServer) {
    const QString lost =
        QStringLiteral("A conexão com o banco de dados foi perdida. Feche o sistema e conecte-se novamente.");
    // In the second case an ordinary error meets a dead session: the memo shows the loss while
    // ORA-01722 stays the technical text. An unrelated translation failure such as ORA-00904 is
    // instead thrown to the caller.
    const struct {
        const char* error;
        const char* translation;
    } cases[] = {
        {"ORA-03113: end-of-file on communication channel", "ORA-03114: not connected to ORACLE."},
        {"ORA-01722: invalid number", "ORA-03114: not connected to ORACLE."},
        {"ORA-03114: not connected to ORACLE.", "ORA-03114: not connected to ORACLE."},
    };
    for (const auto& c : cases) {
        translationError = QString::fromUtf8(c.translation);
        ModalDriver driver(*dialog, pressEnter);
        dialog->Translate(zdb::DbError(QString::fromUtf8(c.error)));
        EXPECT_TRUE(driver.shown) << c.error;
        EXPECT_EQ(driver.memo, lost) << c.error;
        EXPECT_EQ(dialog->sMensagemTecnica, QString::fromUtf8(c.error));
    }
}

TEST_F(ErroTest, TheGuardHandsCaughtExceptionsToTranslate) {
    ui::LibraryApplication& app = ui::LibraryApplication::startUp();
    dialog->installAsExceptionHandler(app);
    ModalDriver driver(*dialog, pressEnter);
    ui::guard([] { throw zdb::DbError(QStringLiteral("ORA-02292: integrity constraint violated")); });
    EXPECT_TRUE(driver.shown);
    EXPECT_EQ(driver.memo, QStringLiteral("Traduzido: ORA-02292: integrity constraint violated"));
    EXPECT_TRUE(dialogs->messages.empty());
    // The silent abort never reaches the dialog.
    ModalDriver second(*dialog, pressEnter);
    // A new driver is needed because the first one's timer has already fired and would say nothing
    // about this call.
    ui::guard([] { ui::abort(); });
    EXPECT_FALSE(second.ran());
    app.setExceptionHandler({});
}

// The listing is shown only when it counts rows, and it is released before the clearing statement.
// If reopening throws, the release and the clearing still happen, and the error then reaches the
// caller.
TEST_F(ErroTest, TheAccountingMarkerTakesTheAccountingPath) {
    const struct {
        const char* name;
        int recorded;
        bool failListing;
        QStringList events;
    } cases[] = {
        {"rows", 2, false, {"grava", "criada", "reaberta", "exibida:2", "liberada", "zera"}},
        {"no rows", 0, false, {"grava", "criada", "reaberta", "liberada", "zera"}},
        {"listing fails", 3, true, {"grava", "criada", "reaberta", "liberada", "zera"}},
    };
    useFakeListagem();
    // An ordinary error fills the memo and the technical text first, so the last checks of the
    // loop prove that the accounting path leaves both untouched.
    translate(QStringLiteral("ORA-00001: antes"));
    for (const auto& c : cases) {
        events.clear();
        server.sent.clear();
        recorded = c.recorded;
        failListing = c.failListing;
        ModalDriver driver(*dialog, pressEnter);
        const ui::Error e(QStringLiteral("ORA-20100: erro na contabilização CTB_ONLINE doc 55"));
        if (c.failListing)
            EXPECT_THROW(dialog->Translate(e), zdb::DbError) << c.name;
        else
            EXPECT_NO_THROW(dialog->Translate(e)) << c.name;
        EXPECT_EQ(events, c.events) << c.name;
        EXPECT_EQ(inconsistencias, 0) << c.name;
        EXPECT_FALSE(driver.ran()) << c.name; // the error dialog was not shown
        // The full list of statements is compared, so a translation query on this path would fail
        // the test.
        EXPECT_EQ(server.sentSql(), (QStringList{kGrava, kZera}));
        EXPECT_EQ(dialog->sMensagemTecnica, QStringLiteral("ORA-00001: antes"));
        EXPECT_EQ(dialog->Memo1->toPlainText(), QStringLiteral("Traduzido: ORA-00001: antes"));
    }
}

// With no factory set, the 4 recorded rows are cleared without being shown. A factory that throws
// before any listing exists must not prevent the clearing either, though its error still comes out
// of Translate.
TEST_F(ErroTest, TheAccountingPathWithoutAListingStillClears) {
    recorded = 4;
    dialog->Translate(ui::Error(QStringLiteral("CTB_ONLINE")));
    EXPECT_EQ(events, (QStringList{QStringLiteral("grava"), QStringLiteral("zera")}));
    EXPECT_EQ(inconsistencias, 0);

    events.clear();
    TF_Erro::setListagemFactory([]() -> std::unique_ptr<TF_Erro::Listagem> {
        throw zdb::DbError(QStringLiteral("ORA-01403: no data found"));
    });
    EXPECT_THROW(dialog->Translate(ui::Error(QStringLiteral("CTB_ONLINE"))), zdb::DbError);
    EXPECT_EQ(events, (QStringList{QStringLiteral("grava"), QStringLiteral("zera")}));
}

// When recording fails, neither the listing nor the clearing statement may follow; the single
// event is the attempt itself.
TEST_F(ErroTest, AFailedRecordingStopsBeforeTheListing) {
    useFakeListagem();
    failRecording = true;
    EXPECT_THROW(dialog->Translate(ui::Error(QStringLiteral("x CTB_ONLINE y"))), zdb::DbError);
    EXPECT_EQ(events, QStringList{QStringLiteral("grava")});
}

TEST_F(ErroTest, TheDialogIsLaidOutAsDesigned) {
    EXPECT_EQ(dialog->size(), QSize(479, 208));
    EXPECT_TRUE(dialog->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Mensagem"));
    EXPECT_EQ(dialog->Memo1->geometry(), QRect(159, 71, 305, 90));
    EXPECT_TRUE(dialog->Memo1->isReadOnly());
    EXPECT_EQ(dialog->Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(dialog->Memo1->palette().color(QPalette::Text), QColor(0, 0, 128));
    EXPECT_EQ(dialog->SpeedButton1->geometry(), QRect(270, 169, 100, 25));
    EXPECT_EQ(dialog->SpeedButton1->text(), QStringLiteral("&OK"));
    // Without a focus policy the button cannot take the keyboard focus away from the memo when it
    // is clicked.
    EXPECT_EQ(dialog->SpeedButton1->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(dialog->SpeedButton1->font().bold());
    EXPECT_EQ(dialog->Image2->geometry(), QRect(164, 14, 48, 49));
    ASSERT_EQ(dialog->PopupMenu1->actions().size(), 2);
    EXPECT_EQ(dialog->PopupMenu1->actions()[0]->text(), QStringLiteral("Copiar informações técnicas"));
    EXPECT_EQ(dialog->PopupMenu1->actions()[1]->text(), QStringLiteral("Fechar"));
    EXPECT_EQ(dialog->Fechar1->shortcut(), QKeySequence(Qt::Key_Return));
    EXPECT_EQ(dialog->findChild<QPlainTextEdit*>(QStringLiteral("Memo1")), dialog->Memo1);

    // The memo's context menu is PopupMenu1.
    dialog->show();
    // The signal is emitted directly instead of simulating a right click. The next check is
    // reached only if the menu opens without blocking; a menu run in its own loop would hold the
    // test here.
    emit dialog->Memo1->customContextMenuRequested(QPoint(10, 10));
    EXPECT_TRUE(dialog->PopupMenu1->isVisible());
    dialog->PopupMenu1->hide();
    dialog->hide();

    // The images are probed at a few points instead of being compared whole. The background is 209
    // pixels high, one more than the dialog's 208, so the two sizes must not be taken as equal.
    const QImage fundo = TF_Erro::fundo().toImage();
    EXPECT_EQ(fundo.size(), QSize(479, 209));
    EXPECT_GT(fundo.pixelColor(5, 5).blue(), 120); // the band
    EXPECT_LT(fundo.pixelColor(5, 5).red(), 100);
    EXPECT_EQ(fundo.pixelColor(300, 100), QColor(Qt::white)); // the message area
    const QImage icone = TF_Erro::icone().toImage();
    EXPECT_EQ(icone.size(), QSize(48, 49));
    EXPECT_EQ(icone.pixelColor(24, 18), QColor(Qt::white)); // the mark
    EXPECT_LT(icone.pixelColor(10, 24).lightness(), 80);    // the disc
    EXPECT_EQ(icone.pixelColor(0, 0), QColor(Qt::white));   // outside the disc
}

} // namespace

// A platform already chosen in the environment is kept; the offscreen one is used only when none
// is set, and it must be set before the application object reads it.
int main(int argc, char** argv) {
    // Test discovery runs the binary outside CTest's environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Widgets and pixmaps need the application object, so it is built before any test runs and
    // lives until the last has finished.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
