// The library's start, handover, report opening and end, on the same core the plug-in is built from.
#include "TF_PesquisaGlobal.h"
#include "TF_PesquisaGlobal2.h"
#include "TF_PesquisaGlobal5.h"
#include "TF_PesquisaGlobal5Report.h"
#include "DbError.h"
#include "FaultInjection.h"
#include "LibraryLifecycle.h"
#include "LibraryObjects.h"
#include "LibrarySettings.h"
#include "Query.h"
#include "ResourceCounters.h"
#include "SharedRoutines.h"
#include "SuiteDb.h"
#include "TDataModule_Library.h"
#include "TF_Erro.h"
#include "TF_REstoqueFisicoValorizadoTellari.h"
#include "ui/LanguageDispatcher.h"
#include "TForm.h"
#include "ui/Errors.h"
#include "ui/Guard.h"
#include "ui/LibraryApplication.h"
#include "ui/testing/RecordingDialogService.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>
#include <stdexcept>

namespace {

// Runs SQL on HANDLE through a database component of the test's own.
void run(zdb::Handle handle, const QString& sql) {
    // Attaches to the caller's open connection instead of making one. The detach at the end lets
    // go of it before the component dies, so the same handle serves the next call.
    zdb::Database own(QStringLiteral("Test_Base"));
    own.attach(handle);
    zdb::Query q(QStringLiteral("Test_Base"));
    q.setSql({sql});
    q.execSql();
    own.detach();
}

// Returns the first column of the first row as a number, so the SQL must yield a row, as count(*)
// does. Its statements go through the same layer as the library's, so the sweeps below switch
// fault injection off before they call it.
long long count(zdb::Handle handle, const QString& sql) {
    zdb::Database own(QStringLiteral("Test_Base"));
    own.attach(handle);
    zdb::Query q(QStringLiteral("Test_Base"));
    q.setSql({sql});
    q.open();
    const long long n = q.field(0).asInteger();
    q.close();
    own.detach();
    return n;
}

// Gives each test a started library, a demo database and an open host connection, but no handover:
// a test that wants the library on the host's connection calls DBSync itself. Until then the
// library has only its start-up parameters.
class LifecycleTest : public ::testing::Test {
protected:
    // The recording dialog service goes in before the library starts, so a message box raised from
    // then on is recorded instead of waiting for a user.
    void SetUp() override {
        dialogs = std::make_shared<ui::testing::RecordingDialogService>();
        scoped = std::make_unique<ui::ScopedDialogService>(dialogs);
        est026::LibraryStartUp();
        path = testsupport::demoDatabase(300);
        handle = testsupport::connectHost(path);
    }
    // The library ends before the host's connection closes, because after DBSync it still holds
    // that handle. The dialog service goes last and so covers messages raised while ending. Some
    // tests call LibExit themselves, so it must bear being called a second time here.
    void TearDown() override {
        est026::LibExit();
        est026::LibraryUnload();
        zdb::Session::defaultSession().closeConnection(handle);
        scoped.reset();
    }
    // Inserts one row per tuple, with the order in n_value. The texts are pasted between SQL
    // quotes unescaped, so they must hold no single quote. The first arg call fills %1 and %2
    // together, and the second puts the order into %3.
    void writeSession(std::initializer_list<std::tuple<const char*, const char*, int>> rows) {
        for (const auto& [name, value, order] : rows)
            run(handle, QStringLiteral("insert into zepra.zepra_session (name, c_value, n_value) values ('%1', '%2', %3)")
                            .arg(QString::fromUtf8(name), QString::fromUtf8(value))
                            .arg(order));
    }
    // Shared with the installed service, so a test reads here what the library tried to show, and
    // clears it between cases.
    std::shared_ptr<ui::testing::RecordingDialogService> dialogs;
    std::unique_ptr<ui::ScopedDialogService> scoped;
    QString path;
    zdb::Handle handle = 0;
};

// Checks positions 0 to 5 only: the application may own more objects, but these six must come
// first and in this order.
TEST_F(LifecycleTest, StartUpCreatesTheSixObjectsInOrderOwnedByTheApplicationWithoutTouchingTheDatabase) {
    const QList<QObject*> owned = ui::LibraryApplication::instance()->ownedObjects();
    ASSERT_GE(owned.size(), 6);
    EXPECT_EQ(owned[0], F_PesquisaGlobal);
    EXPECT_EQ(owned[1], F_PesquisaGlobal2);
    EXPECT_EQ(owned[2], F_PesquisaGlobal5);
    EXPECT_EQ(owned[3], F_PesquisaGlobal5Report);
    EXPECT_EQ(owned[4], F_Erro);
    EXPECT_EQ(owned[5], DataModule_Library);
    // Start-up must leave the component closed; the connection comes later, from DBSync or from
    // the first query.
    EXPECT_FALSE(DataModule_Library->Database1.connected());
    EXPECT_FALSE(F_PesquisaGlobal5->isVisible());
    // The connection parameters until DBSync, all of them, in order; the secrets and the server are settings.
    const LibrarySettings settings = LibrarySettings::load();
    // The settings are loaded again here and compared with what start-up took, so the check holds
    // whatever server, user and password this machine is configured with.
    EXPECT_EQ(DataModule_Library->Database1.params().lines(),
              QStringList({"SERVER NAME=" + settings.serverName, "NET PROTOCOL=TNS", "OPEN MODE=READ/WRITE",
                           "SCHEMA CACHE SIZE=8", "LANGDRIVER=BLLT1PT0", "SQLQRYMODE=SERVER",
                           "SQLPASSTHRU MODE=SHARED AUTOCOMMIT", "SCHEMA CACHE TIME=-1", "MAX ROWS=-1",
                           "BATCH COUNT=200", "ENABLE SCHEMA CACHE=FALSE", "SCHEMA CACHE DIR=", "ENABLE BCD=FALSE",
                           "ENABLE INTEGERS=FALSE", "LIST SYNONYMS=NONE", "ROWSET SIZE=20", "BLOBS TO CACHE=6144",
                           "BLOB SIZE=8192", "USER NAME=" + settings.userName, "PASSWORD=" + settings.password,
                           "DEFAULT COMPANY=1"}));
    EXPECT_EQ(DataModule_Library->Database1.params().lines().size(), 21);
    // No LANGUAGE line exists before a handover, and a name that is absent reads as an empty text.
    EXPECT_EQ(DataModule_Library->Database1.params().value("LANGUAGE"), "");
}

// The rows are written in the order 2, 1, 3 and must arrive sorted by n_value, so LANGUAGE comes
// first. The marker is removed wherever it stands: *BDE*X*BDE*Y becomes XY. The row OTHER carries
// no marker, so it is neither taken nor deleted, which leaves a count of 1.
TEST_F(LifecycleTest, DBSyncTakesTheHostsParametersInOrderAndDeletesThem) {
    writeSession({{"*BDE*USER NAME", "zepra", 2}, {"*BDE*LANGUAGE", "2", 1}, {"*BDE*X*BDE*Y", "v", 3}, {"OTHER", "o", 0}});
    est026::DBSync(handle);
    EXPECT_EQ(DataModule_Library->Database1.params().lines(), QStringList({"LANGUAGE=2", "USER NAME=zepra", "XY=v"}));
    EXPECT_EQ(DataModule_Library->Database1.handle(), handle);
    EXPECT_EQ(DataModule_Library->siLangDispatcher_Main->activeLanguage(), 2);
    EXPECT_EQ(count(handle, "select count(*) from zepra.zepra_session where name like '*BDE*%'"), 0);
    EXPECT_EQ(count(handle, "select count(*) from zepra.zepra_session"), 1);
    // The library's queries now run on the host's connection and its session settings.
    EXPECT_EQ(EmpresaAtual(), 1);

    // A handover replaces the parameter list and does not merge into it. With no marked rows left,
    // the three earlier parameters disappear and the language falls from 2 back to 1.
    est026::DBSync(handle); // the rows are gone: empty list, Portuguese
    EXPECT_TRUE(DataModule_Library->Database1.params().isEmpty());
    EXPECT_EQ(DataModule_Library->siLangDispatcher_Main->activeLanguage(), 1);
}

// Each DBSync deletes the row it read, so every case starts without one. The case "x" follows "3",
// which shows that an unusable value goes back to 1 and does not keep the previous language. A
// null value writes no row at all.
TEST_F(LifecycleTest, LanguageValues) {
    const std::pair<const char*, int> cases[] = {{"2", 2}, {"3", 3}, {"x", 1}, {nullptr, 1}, {"9", 1}};
    for (const auto& [value, expected] : cases) {
        if (value) writeSession({{"*BDE*LANGUAGE", value, 1}});
        est026::DBSync(handle);
        EXPECT_EQ(DataModule_Library->siLangDispatcher_Main->activeLanguage(), expected) << (value ? value : "absent");
    }
}

// Without a handover, the first query makes the library open a connection of its own from its
// parameters. They must therefore be set before EmpresaAtual runs, and the role password is taken
// from the environment.
TEST_F(LifecycleTest, AQueryBeforeDBSyncConnectsWithTheDefaultsAndSetsTheSession) {
    zdb::ParamList& p = DataModule_Library->Database1.params();
    p.setValue("SERVER NAME", path);
    p.setValue("USER NAME", "ZEPRA_DEMO");
    p.setValue("DEFAULT COMPANY", "2");
    qputenv("ZEPRA_ROLE_PASSWORD", testsupport::rolePassword().toUtf8());
    EXPECT_EQ(EmpresaAtual(), 2); // SET_EMPRESA ran with the parameter's company
    // The last argument is the text "2,0": it finds the line with code 2 only if the session reads
    // the comma as the decimal sign.
    EXPECT_TRUE(DataModule_Library->Database1.ownsConnection());
    // The NLS settings are the suite's: a decimal comma reads as a number.
    EXPECT_EQ(BuscaValor("ZEPRA_VEN.LINHA", "DESCRICAO", "CODIGO_LINHA", "", QStringLiteral("2,0")).isNull(), false);
    // Closing is what makes the next query connect again; on an open connection the changed
    // company parameter would not be applied.
    DataModule_Library->Database1.close();

    // A company that is no number falls back to company 1 instead of failing the connection.
    p.setValue("DEFAULT COMPANY", "not a number");
    EXPECT_EQ(EmpresaAtual(), 1);
    DataModule_Library->Database1.close();

    // A refused role must undo the whole connection, so the component reads as not connected
    // afterwards, and the error text must not repeat the password.
    qputenv("ZEPRA_ROLE_PASSWORD", "WRONG0PASSWORD");
    try {
        EmpresaAtual();
        FAIL() << "a wrong role password connected";
    } catch (const zdb::DbError& e) {
        EXPECT_FALSE(e.message().contains("WRONG0PASSWORD"));
    }
    EXPECT_FALSE(DataModule_Library->Database1.connected());
    // The environment belongs to the whole process, so the variable is removed before other tests
    // run.
    qunsetenv("ZEPRA_ROLE_PASSWORD");
}

// Opens the report modally with the server's clock OFFSET seconds away; returns whether the form showed.
bool openModalWithOffset(zdb::Handle handle, qint64 offset) {
    // This update is itself a prepare and an execute, which a caller counting operations has to
    // subtract.
    run(handle, QStringLiteral("UPDATE zdb_server_settings SET VALUE = %1 WHERE NAME = 'CLOCK_OFFSET_SECONDS'").arg(offset));
    bool shown = false;
    QTimer closer;
    // A modal opening does not return until its window closes, so the timer must already be
    // running: it fires inside the modal loop and closes the report. If the clock check refuses
    // the opening, no report appears and shown stays false.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            if (qobject_cast<TF_REstoqueFisicoValorizadoTellari*>(w)) {
                shown = true;
                w->close();
            }
        }
    });
    closer.start(20);
    est026::OpenStockReport(true);
    return shown;
}

// The sign of the offset does not matter, only its size. Exactly 3 h (10800 s) still opens, while
// -(10800 + 60) s is 3 h 01 min apart and is refused. The refusal names the distance without a
// sign.
TEST_F(LifecycleTest, ModalOpeningChecksTheServerClock) {
    est026::DBSync(handle);
    struct Case {
        qint64 offset;
        bool opens;
        const char* apart; // how far apart the warning says the clocks are
    } cases[] = {{2 * 3600 + 59 * 60, true, ""},
                 {-(3 * 3600 + 60), false, "(diferença de 3 h 01 min)"},
                 {3 * 3600, true, ""},
                 {-(2 * 3600), true, ""},
                 {4 * 3600, false, "(diferença de 4 h 00 min)"}};
    for (const Case& c : cases) {
        // Drops the previous case's messages; otherwise an old warning would be found again for a
        // case that opens.
        dialogs->clear();
        const bool shown = openModalWithOffset(handle, c.offset);
        EXPECT_EQ(shown, c.opens) << c.offset;
        const auto warning = std::find_if(dialogs->messages.begin(), dialogs->messages.end(), [](const ui::MessageRequest& m) {
            return m.text.startsWith("Data/hora do servidor é muito diferente do computador local.\nServidor: ");
        });
        const bool warned = warning != dialogs->messages.end();
        // The two results exclude each other: an opening that shows the form gives no warning, and
        // a refused one must give it.
        EXPECT_EQ(warned, !c.opens) << c.offset;
        if (warned) {
            EXPECT_TRUE(warning->text.contains(QString::fromUtf8(c.apart))) << warning->text.toStdString();
        }
        EXPECT_EQ(F_REstoqueFisicoValorizadoTellari, nullptr); // released before returning
    }
}

// Every statement of a handover failing in turn: the failure reaches the caller as the server's error, the
// host's rows stay until they were read whole, the parameters are never half taken, and the next handover
// takes them all.
TEST_F(LifecycleTest, EveryFailureOfAHandoverLeavesTheHostsParametersForTheNextOne) {
    // Empties the table first, because a failed round may leave its three rows behind and they
    // would otherwise be taken twice.
    auto writeRows = [this] {
        run(handle, "delete from zepra.zepra_session");
        writeSession({{"*BDE*USER NAME", "zepra", 2}, {"*BDE*LANGUAGE", "3", 1}, {"*BDE*X", "v", 3}});
    };
    const QStringList expected{"LANGUAGE=3", "USER NAME=zepra", "X=v"};
    writeRows();
    // Zero makes no operation fail and restarts the count, so operationsSeen then tells how many
    // operations one whole handover needs. That number bounds the sweep.
    zdb::faults::failNthOperation(0);
    est026::DBSync(handle);
    const int operations = zdb::faults::operationsSeen();
    ASSERT_EQ(DataModule_Library->Database1.params().lines(), expected);
    // Taken after one successful handover; each failed one must come back to these numbers, or it
    // has leaked a query or a statement.
    const int queries = zdb::counters::liveQueries(), statements = zdb::counters::openStatements();

    for (int n = 1; n <= operations; ++n) {
        // The rows are written before the fault is armed, since their own statements would
        // otherwise be counted and operation n would not be the handover's. BEFORE=1 marks a list
        // that the handover has not touched.
        writeRows();
        DataModule_Library->Database1.params() = zdb::ParamList::fromText("BEFORE=1");
        zdb::faults::failNthOperation(n);
        try {
            est026::DBSync(handle);
            ADD_FAILURE() << "operation " << n << " failed unnoticed";
        } catch (const zdb::DbError& e) {
            EXPECT_TRUE(e.message().startsWith("ORA-03113")) << n;
        }
        zdb::faults::failNthOperation(0);
        const QStringList left = DataModule_Library->Database1.params().lines();
        // Only two lists are allowed: the old one, when the failure came before the rows were read
        // whole, or the complete new one. A mix, such as LANGUAGE=3 alone, fails.
        EXPECT_TRUE(left == QStringList{"BEFORE=1"} || left == expected) << n << ": " << left.join('|').toStdString();
        const long long rowsLeft = count(handle, "select count(*) from zepra.zepra_session where name like '*BDE*%'");
        // Either all three rows remain or none do, and none only if the parameters were already
        // taken. Rows deleted with BEFORE=1 still in place would mean the host's parameters were
        // lost.
        EXPECT_TRUE(rowsLeft == 3 || (rowsLeft == 0 && left == expected)) << n << ": " << rowsLeft << " rows left";
        EXPECT_EQ(zdb::counters::liveQueries(), queries) << n;
        EXPECT_EQ(zdb::counters::openStatements(), statements) << n;

        // Repeats the handover only while the rows are there. Once they are gone the list is
        // already complete, and another DBSync would find nothing and empty it.
        if (rowsLeft == 3) {
            est026::DBSync(handle);
            EXPECT_EQ(DataModule_Library->Database1.params().lines(), expected) << n;
            EXPECT_EQ(DataModule_Library->siLangDispatcher_Main->activeLanguage(), 3) << n;
        }
        EXPECT_EQ(DataModule_Library->Database1.handle(), handle) << n;
    }
}

// Every statement of opening the report failing in turn: no form is left behind, and the next opening shows.
TEST_F(LifecycleTest, EveryFailureWhileOpeningTheReportLeavesNoFormBehind) {
    est026::DBSync(handle);
    testsupport::pinServerClockToDemoToday(handle);
    run(handle, "UPDATE zdb_server_settings SET VALUE = 0 WHERE NAME = 'CLOCK_OFFSET_SECONDS'");
    // Looks through the top-level widgets rather than the global pointer, so it also finds a form
    // that the pointer no longer refers to, visible or hidden.
    auto formsAlive = [] {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TF_REstoqueFisicoValorizadoTellari*>(w)) ++n;
        return n;
    };
    zdb::faults::failNthOperation(0);
    // A first opening before the counted one keeps anything that runs only once out of the count.
    ASSERT_TRUE(openModalWithOffset(handle, 0));
    // The opening's own statements, counted after the clock was set.
    zdb::faults::failNthOperation(0);
    ASSERT_TRUE(openModalWithOffset(handle, 0));
    // With 12 operations seen, for example, the sweep covers 1 to 10.
    const int operations = zdb::faults::operationsSeen() - 2; // the clock update's prepare and execute
    ASSERT_GT(operations, 0);
    const int queries = zdb::counters::liveQueries(), statements = zdb::counters::openStatements();
    QApplication::processEvents();
    ASSERT_EQ(formsAlive(), 0);

    for (int n = 1; n <= operations; ++n) {
        // The clock is set before the fault is armed, so operation 1 is the opening's own first
        // statement. That is why openModalWithOffset, which does both in one call, is not used for
        // the failing opening.
        run(handle, "UPDATE zdb_server_settings SET VALUE = 0 WHERE NAME = 'CLOCK_OFFSET_SECONDS'");
        zdb::faults::failNthOperation(n);
        bool shown = false, thrown = false;
        QString errorDialog;
        QTimer closer;
        // Two windows can be modal here. When the error dialog lies over the report, one tick
        // keeps its technical message and closes it, and a later tick finds the report and closes
        // that. Without the second branch the opening would never return.
        QObject::connect(&closer, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* f = qobject_cast<TF_REstoqueFisicoValorizadoTellari*>(modal)) {
                shown = true;
                f->close();
            } else if (modal && modal == F_Erro) { // the user reads the error and closes it
                errorDialog = F_Erro->sMensagemTecnica;
                F_Erro->SpeedButton1Click();
            }
        });
        closer.start(5);
        try {
            est026::OpenStockReport(true);
        } catch (const zdb::DbError& e) {
            thrown = true;
            EXPECT_TRUE(e.message().startsWith("ORA-03113")) << n;
        }
        zdb::faults::failNthOperation(0);
        closer.stop();
        // A failure inside the shown form is reported there; the form still opened.
        const bool reported = errorDialog.startsWith("ORA-03113");
        // A failure has two ways out: thrown to the caller, with or without a form shown, or
        // reported in the error dialog. If nothing was thrown, the next check demands that the
        // form did open.
        EXPECT_TRUE(thrown || reported) << "operation " << n << " failed unnoticed";
        EXPECT_TRUE(thrown || shown) << n;
        EXPECT_EQ(F_REstoqueFisicoValorizadoTellari, nullptr) << n;
        QApplication::processEvents();
        EXPECT_EQ(formsAlive(), 0) << n;
        EXPECT_EQ(zdb::counters::liveQueries(), queries) << n;
        EXPECT_EQ(zdb::counters::openStatements(), statements) << n;
        // Runs with the fault switched off: a failure must not spoil the opening that follows it.
        EXPECT_TRUE(openModalWithOffset(handle, 0)) << "no form after a failure at operation " << n;
    }
}

// The offset of 86400 s is 24 h, far beyond what a modal opening accepts, yet both forms must open
// without a warning. The global variable points to the latest form only, so the first is saved
// before the second opens.
TEST_F(LifecycleTest, ModelessOpeningsMakeIndependentFormsWithoutAClockCheck) {
    est026::DBSync(handle);
    run(handle, "UPDATE zdb_server_settings SET VALUE = 86400 WHERE NAME = 'CLOCK_OFFSET_SECONDS'");
    est026::OpenStockReport(false);
    auto* first = F_REstoqueFisicoValorizadoTellari;
    est026::OpenStockReport(false);
    auto* second = F_REstoqueFisicoValorizadoTellari;
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(second->isVisible());
    EXPECT_TRUE(std::none_of(dialogs->messages.begin(), dialogs->messages.end(), [](const ui::MessageRequest& m) {
        return m.text.startsWith("Data/hora do servidor");
    }));
    first->close();
    second->close();
}

TEST_F(LifecycleTest, AfterLibExitThePlainHandlerIsBackAndTheExportsRefuseClearly) {
    writeSession({{"*BDE*LANGUAGE", "1", 1}});
    est026::DBSync(handle);
    ui::LibraryApplication* app = ui::LibraryApplication::instance();
    ASSERT_TRUE(app->hasExceptionHandler());
    est026::LibExit();
    EXPECT_FALSE(app->hasExceptionHandler()) << "the handler still calls into the released error dialog";
    // Empties the recorder so that the one message expected next can only come from the plain
    // handler, which shows the exception's text with a full stop added.
    dialogs->clear();
    ui::handleException(std::runtime_error("depois do fim"));
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].text, QStringLiteral("depois do fim."));

    // The names are those the error text must start with, and the second differs from the function
    // called. Only ui::Error is caught, so a refusal of another type fails the test.
    struct Case {
        const char* name;
        std::function<void()> call;
    } cases[] = {
        {"DBSync", [this] { est026::DBSync(handle); }},
        {"Ex_F_REstoqueFisicoValorizadoTellari", [] { est026::OpenStockReport(false); }},
    };
    for (const Case& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << c.name << " ran after LibExit";
        } catch (const ui::Error& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QString::fromLatin1(c.name) + " called after LibExit"))
                << e.what();
        }
    }
}

// Counts the destroy handlers that ran.
class CountingForm : public TForm {
public:
    // Static, so the count outlives the forms it counts; the test sets it to 0 before use.
    static inline int destroyed = 0;
    void FormDestroy(QObject* Sender) override {
        TForm::FormDestroy(Sender);
        ++destroyed;
    }
};

TEST_F(LifecycleTest, FormsTheApplicationReleasesRunTheirDestroyHandler) {
    ui::LibraryApplication* app = ui::LibraryApplication::instance();
    CountingForm::destroyed = 0;
    // The application owns the adopted form; the QPointer only watches it. It must be null as soon
    // as release returns, so the form is deleted at once and not later by the event loop.
    QPointer<CountingForm> released = app->adopt(TForm::Create<CountingForm>());
    app->release(released);
    EXPECT_TRUE(released.isNull());
    EXPECT_EQ(CountingForm::destroyed, 1);
    // Still owned when the library goes: released with the application object.
    app->adopt(TForm::Create<CountingForm>());
    // The second form was never released by hand, so the count can reach 2 only if ending the
    // library also runs its destroy handler. The pointer app was obtained before the unload and is
    // not used after it.
    est026::LibExit();
    est026::LibraryUnload();
    EXPECT_EQ(CountingForm::destroyed, 2);
    est026::LibraryStartUp(); // TearDown ends the library once more
}

// A plain date is stored as midnight, and a date with a time keeps its time. The truth value must
// be refused before anything is written: the final list takes one entry per row under key 7, so a
// stray third row would show.
TEST_F(LifecycleTest, InClauseRowsTakeDatesAndDateTimesAndRefuseATruthValue) {
    est026::DBSync(handle);
    run(handle, QStringLiteral("delete zepra.clausula_in where chave = 7"));
    const QDateTime afternoon(QDate(2026, 12, 15), QTime(14, 24));
    InsereClausulaIn(7, QDate(2026, 12, 14));
    InsereClausulaIn(7, afternoon);
    try {
        InsereClausulaIn(7, QVariant(true));
        ADD_FAILURE() << "a truth value was stored";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Tipo de dado inválido!");
    }
    // Reads through a separate component on the same handle, so it sees the rows on the very
    // connection the library wrote them with.
    zdb::Database own(QStringLiteral("Test_Base"));
    own.attach(handle);
    zdb::Query q(QStringLiteral("Test_Base"));
    q.setSql({QStringLiteral("select data, numero, caracter from zepra.clausula_in where chave = 7 order by data")});
    q.open();
    QList<QDateTime> dates;
    for (; !q.eof(); q.next()) {
        dates << q.fieldByName(QStringLiteral("data")).asDateTime();
        EXPECT_TRUE(q.fieldByName(QStringLiteral("numero")).isNull());
        EXPECT_TRUE(q.fieldByName(QStringLiteral("caracter")).isNull());
    }
    q.close();
    own.detach();
    EXPECT_EQ(dates, (QList<QDateTime>{QDateTime(QDate(2026, 12, 14), QTime(0, 0)), afternoon}));
}

TEST_F(LifecycleTest, LibExitReleasesTheLongLivedObjectsAndClearsTheirVariables) {
    // The watchers are taken before LibExit clears the global variables. Together they tell two
    // things apart: a variable set to null and an object really deleted.
    QPointer<QObject> erro = F_Erro, dm = DataModule_Library, pg5 = F_PesquisaGlobal5;
    // Released in the order of their creation, not its reverse.
    QStringList released;
    // The objects are connected in reverse, so the expected list can come only from the order of
    // destruction, not from the order of these connections. Each name is copied beforehand because
    // the object is already being destroyed when the signal arrives.
    for (QObject* o : std::initializer_list<QObject*>{DataModule_Library, F_Erro, F_PesquisaGlobal5Report,
                                                      F_PesquisaGlobal5, F_PesquisaGlobal2, F_PesquisaGlobal}) {
        const QString name = o->objectName();
        QObject::connect(o, &QObject::destroyed, [&released, name] { released << name; });
    }
    est026::LibExit();
    EXPECT_EQ(released, QStringList({"F_PesquisaGlobal", "F_PesquisaGlobal2", "F_PesquisaGlobal5",
                                     "F_PesquisaGlobal5Report", "F_Erro", "DataModule_Library"}));
    EXPECT_EQ(F_PesquisaGlobal, nullptr);
    EXPECT_EQ(F_PesquisaGlobal2, nullptr);
    EXPECT_EQ(F_PesquisaGlobal5, nullptr);
    EXPECT_EQ(F_PesquisaGlobal5Report, nullptr);
    EXPECT_EQ(F_Erro, nullptr);
    EXPECT_EQ(DataModule_Library, nullptr);
    EXPECT_TRUE(erro.isNull());
    EXPECT_TRUE(dm.isNull());
    EXPECT_TRUE(pg5.isNull());
    // The host's connection stays open.
    EXPECT_NE(zdb::Session::defaultSession().connection(handle), nullptr);
}

} // namespace
