// The error dialog on the embedded suite database: the real message function and the real
// accounting package, through the dialect adapter.
#include "Database.h"
#include "DbError.h"
#include "FaultInjection.h"
#include "Query.h"
#include "ResourceCounters.h"
#include "Session.h"
#include "TF_Erro.h"
#include "suitedb/demo/DemoGenerator.h"
#include "ui/Errors.h"
#include "ui/Guard.h"
#include "ui/LibraryApplication.h"
#include "ui/testing/RecordingDialogService.h"

#include <QApplication>
#include <sqlite3.h>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

int count(const QString& table) {
    zdb::Query q;
    q.setSql({QStringLiteral("select count(*) n from ") + table});
    q.open();
    return static_cast<int>(q.fieldByName(QStringLiteral("n")).asInteger());
}

class ErroSuiteDbTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("suite.db"));
        suitedb::DemoOptions options;
        options.boxes = 50;
        suitedb::createDemoDatabase(file.toStdString(), options, "role-password-for-tests");
        zdb::Session::defaultSession().setBackend(nullptr);
        db = std::make_unique<zdb::Database>(QStringLiteral("Data_Base"));
        db->params().setValue(QStringLiteral("SERVER NAME"), file);
        db->params().setValue(QStringLiteral("USER NAME"), QStringLiteral("ZEPRA_DEMO"));
        db->open(); // the handler meets the connection it works on (the host's, after the handover)
        dialogs = std::make_shared<ui::testing::RecordingDialogService>();
        scoped = std::make_unique<ui::ScopedDialogService>(dialogs);
    }
    void TearDown() override {
        TF_Erro::setListagemFactory({});
        db.reset();
    }

    QTemporaryDir dir;
    std::unique_ptr<zdb::Database> db;
    std::shared_ptr<ui::testing::RecordingDialogService> dialogs;
    std::unique_ptr<ui::ScopedDialogService> scoped;
};

TEST_F(ErroSuiteDbTest, TheDatabaseFunctionWritesWhatTheUserReads) {
    TF_Erro dialog;
    QString shown;
    QTimer::singleShot(0, &dialog, [&] {
        shown = dialog.Memo1->toPlainText();
        QTest::keyClick(dialog.Memo1, Qt::Key_Return);
    });
    dialog.Translate(ui::Error(QStringLiteral("ORA-01722: invalid number")));
    EXPECT_EQ(shown,
              QStringLiteral("Número inválido: um valor informado não pôde ser convertido em número."));
    EXPECT_EQ(dialog.sMensagemTecnica, QStringLiteral("ORA-01722: invalid number"));
}

// A listing over the real inconsistency table, as the listing form's query reads it.
struct TableListagem : TF_Erro::Listagem {
    int* shownRows;
    explicit TableListagem(int* shown) : shownRows(shown) {}
    int reopenAndCount() override {
        q.close();
        q.setSql({QStringLiteral("select i.*,"),
                  QStringLiteral("       substr(i.descricao_erro, 1, 250) descricao"),
                  QStringLiteral("  from zepra_fis.inconsistencia_contabilizacao i"),
                  QStringLiteral("order by i.data,"), QStringLiteral("         i.especie"),
                  QStringLiteral(" ")});
        q.open();
        return q.recordCount();
    }
    void showModal() override { *shownRows = q.recordCount(); }
    zdb::Query q;
};

TEST_F(ErroSuiteDbTest, TheAccountingPathRecordsListsAndClears) {
    const int pending = count(QStringLiteral("zepra_fis.erro_contabilizacao"));
    ASSERT_GT(pending, 0) << "the demo plant carries accounting errors";
    int shownRows = -1;
    TF_Erro::setListagemFactory([&] { return std::make_unique<TableListagem>(&shownRows); });
    TF_Erro dialog;
    dialog.Translate(ui::Error(QStringLiteral("ORA-20010: CTB_ONLINE lançamento sem conta")));
    EXPECT_EQ(shownRows, pending);
    EXPECT_EQ(count(QStringLiteral("zepra_fis.inconsistencia_contabilizacao")), 0);
    EXPECT_FALSE(dialog.isVisible());

    // Nothing pending now: the listing is not shown the second time.
    shownRows = -1;
    dialog.Translate(ui::Error(QStringLiteral("CTB_ONLINE")));
    EXPECT_EQ(shownRows, -1);
    EXPECT_TRUE(dialogs->messages.empty());
}

// The error dialog failing itself, at each of its statements in turn, as the exception handler: the user
// still reads a message, nothing stays open, and the next error is translated as usual.
TEST_F(ErroSuiteDbTest, EveryFailureOfTheHandlerItselfStillShowsAMessage) {
    ui::LibraryApplication& app = ui::LibraryApplication::startUp();
    TF_Erro dialog;
    dialog.installAsExceptionHandler(app);
    QString shown;
    auto raise = [&](const QString& text) {
        shown.clear();
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (!dialog.isVisible()) return;
            shown = dialog.Memo1->toPlainText();
            dialog.SpeedButton1Click();
        });
        closer.start(1);
        app.handleException(ui::Error(text));
    };
    const QString translated =
        QStringLiteral("Número inválido: um valor informado não pôde ser convertido em número.");
    const QString lost =
        QStringLiteral("A conexão com o banco de dados foi perdida. Feche o sistema e conecte-se novamente.");
    raise(QStringLiteral("ORA-01722: invalid number")); // a first run; the sweep counts the next one
    zdb::faults::failNthOperation(0);
    raise(QStringLiteral("ORA-01722: invalid number"));
    ASSERT_EQ(shown, translated);
    const int operations = zdb::faults::operationsSeen();
    ASSERT_GE(operations, 3); // prepare, execute, fetch
    const int queries = zdb::counters::liveQueries(), statements = zdb::counters::openStatements();

    for (int n = 1; n <= operations; ++n) {
        dialogs->clear();
        zdb::faults::failNthOperation(n);
        raise(QStringLiteral("ORA-01722: invalid number"));
        zdb::faults::failNthOperation(0);
        // The fault is the engine's lost session: the window says so in the suite's words, with no server.
        EXPECT_TRUE(dialogs->messages.empty()) << n;
        EXPECT_EQ(shown, lost) << n;
        EXPECT_FALSE(dialog.isVisible()) << n;
        EXPECT_EQ(zdb::counters::liveQueries(), queries) << n;
        EXPECT_EQ(zdb::counters::openStatements(), statements) << n;

        dialogs->clear();
        raise(QStringLiteral("ORA-01722: invalid number"));
        EXPECT_EQ(shown, translated) << "after a failure at operation " << n;
        EXPECT_TRUE(dialogs->messages.empty()) << n;
    }
    app.setExceptionHandler({});
}

// The accounting path failing at each statement in turn: the user gets the server's error, and the pending
// errors are either all still pending (the next posting error lists every one of them and clears them) or
// were cleared with their inconsistencies; never recorded twice, never half cleared.
TEST_F(ErroSuiteDbTest, EveryFailureOfTheAccountingPathLeavesTheTablesConsistent) {
    const QString file = dir.filePath(QStringLiteral("suite.db"));
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(file.toUtf8().constData(), &raw), SQLITE_OK);
    auto exec = [raw](const char* sql) { ASSERT_EQ(sqlite3_exec(raw, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; };
    exec("CREATE TABLE erro_pendente AS SELECT * FROM zepra_fis__erro_contabilizacao");
    auto restorePending = [&] {
        exec("DELETE FROM zepra_fis__erro_contabilizacao");
        exec("INSERT INTO zepra_fis__erro_contabilizacao SELECT * FROM erro_pendente");
        // The inconsistencies being shown are the dialog's session's own.
        zdb::Query q(QStringLiteral("Data_Base"));
        q.setSql({QStringLiteral("DELETE ZEPRA_FIS.INCONSISTENCIA_CONTABILIZACAO")});
        q.execSql();
    };
    const int pending = count(QStringLiteral("zepra_fis.erro_contabilizacao"));
    ASSERT_GT(pending, 0);
    int shownRows = -1;
    TF_Erro::setListagemFactory([&] { return std::make_unique<TableListagem>(&shownRows); });
    TF_Erro dialog;
    dialog.Translate(ui::Error(QStringLiteral("ORA-20010: CTB_ONLINE"))); // a first run; the sweep counts the next one
    restorePending();
    zdb::faults::failNthOperation(0);
    dialog.Translate(ui::Error(QStringLiteral("ORA-20010: CTB_ONLINE")));
    ASSERT_EQ(shownRows, pending);
    const int operations = zdb::faults::operationsSeen();
    const int queries = zdb::counters::liveQueries(), statements = zdb::counters::openStatements();

    for (int n = 1; n <= operations; ++n) {
        restorePending();
        zdb::faults::failNthOperation(n);
        try {
            dialog.Translate(ui::Error(QStringLiteral("ORA-20010: CTB_ONLINE")));
            ADD_FAILURE() << "operation " << n << " failed unnoticed";
        } catch (const zdb::DbError& e) {
            EXPECT_TRUE(e.message().startsWith("ORA-03113")) << n;
        }
        zdb::faults::failNthOperation(0);
        EXPECT_FALSE(dialog.isVisible()) << n;
        EXPECT_EQ(zdb::counters::liveQueries(), queries) << n;
        EXPECT_EQ(zdb::counters::openStatements(), statements) << n;

        const int stillPending = count(QStringLiteral("zepra_fis.erro_contabilizacao"));
        const int recorded = count(QStringLiteral("zepra_fis.inconsistencia_contabilizacao"));
        EXPECT_TRUE(stillPending == pending || (stillPending == 0 && recorded == 0))
            << n << ": " << stillPending << " pending, " << recorded << " recorded";
        EXPECT_LE(recorded, pending) << n;

        shownRows = -1;
        dialog.Translate(ui::Error(QStringLiteral("ORA-20010: CTB_ONLINE")));
        EXPECT_EQ(shownRows, stillPending > 0 ? pending : -1) << "after a failure at operation " << n;
        EXPECT_EQ(count(QStringLiteral("zepra_fis.inconsistencia_contabilizacao")), 0) << n;
        EXPECT_EQ(count(QStringLiteral("zepra_fis.erro_contabilizacao")), 0) << n;
    }
    sqlite3_close(raw);
}

} // namespace
