// est026-batch against a PostgreSQL server of the test cluster: many users at once while the plant works
// another company's boxes, and the faults a user meets (server away, wrong passwords, a dropped view, the
// session killed mid-run), each ending in exit 1 with the suite's message and no secret, the next run
// working again.

#include "TestDirs.h"
#include "BatchEnvironment.h"
#include "OdbcTargets.h"
#include "PgDemo.h"
#include "SessionEnd.h"
#include "PgPlant.h"
#include "libpq/PgLink.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {


struct BatchRun {
    int status = -1;
    QString out;
    QString err;
};

// Starts est026-batch as the suite's demo user would run it on the server.
std::unique_ptr<QProcess> startBatch(const QStringList& args, const QString& rolePassword) {
    auto p = std::make_unique<QProcess>();
    p->setProcessEnvironment(testsupport::batchEnvironment(rolePassword));
    p->start(testdirs::binDir() + "/est026-batch", args);
    return p;
}

BatchRun finish(QProcess& p) {
    EXPECT_TRUE(p.waitForStarted());
    EXPECT_TRUE(p.waitForFinished(240000)) << "est026-batch did not end";
    BatchRun r;
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

void expectTotals(const pgtest::StockTotals& got, const pgtest::StockTotals& want, const std::string& what) {
    EXPECT_EQ(got.rows, want.rows) << what;
    EXPECT_DOUBLE_EQ(got.caixas, want.caixas) << what;
    EXPECT_NEAR(got.peso, want.peso, 1e-6) << what;
    EXPECT_NEAR(got.valor, want.valor, 1e-4) << what;
}

class ServerBatch : public ::testing::Test {
protected:
    void SetUp() override {
        if (!pgtest::available()) GTEST_SKIP() << "no test cluster: EST_PG_URI is not set";
        uri = pgtest::demoDatabaseUri(20000, "zepra_demo");
        admin = pgtest::adminUriFor(pgtest::databaseOf(uri));
        pgtest::pinServerClock(admin);
        password = QString::fromStdString(pgtest::rolePassword());
    }
    BatchRun run(const QStringList& args, const QString& rolePassword = {}) {
        auto p = startBatch(args, rolePassword.isEmpty() ? password : rolePassword);
        return finish(*p);
    }
    QString file(const QString& name) const { return dir.filePath(name); }

    std::string uri, admin;
    QString password;
    QTemporaryDir dir;
};

// Four users at once, two rounds each, two of them with their own SIF lists, while the plant ships,
// creates and moves boxes of company 4: no error, and every run shows exactly its own stock.
TEST_F(ServerBatch, ManyUsersAtOnceEachGetTheirOwnTotalsWhileThePlantWrites) {
    struct User {
        QString sif;
        pgtest::StockTotals want;
    };
    std::vector<User> users{{{}, pgtest::expectedStock(admin)},
                            {{}, pgtest::expectedStock(admin)},
                            {QStringLiteral("1234"), pgtest::expectedStock(admin, 1234)},
                            {QStringLiteral("2546"), pgtest::expectedStock(admin, 2546)}};
    for (const User& u : users) ASSERT_GT(u.want.caixas, 0) << u.sif.toStdString();
    ASSERT_NE(users[2].want.caixas, users[3].want.caixas);

    pgtest::PlantWriter writer(admin);
    for (int round = 0; round < 2; ++round) {
        std::vector<std::unique_ptr<QProcess>> running;
        for (size_t i = 0; i < users.size(); ++i) {
            QStringList args{QStringLiteral("--db"), QString::fromStdString(uri), QStringLiteral("--out"),
                             file(QStringLiteral("u%1-%2.csv").arg(i).arg(round))};
            if (!users[i].sif.isEmpty()) args << QStringLiteral("--set") << QStringLiteral("MemoSIF=") + users[i].sif;
            running.push_back(startBatch(args, password));
        }
        for (size_t i = 0; i < running.size(); ++i) {
            const BatchRun r = finish(*running[i]);
            const std::string what = "user " + std::to_string(i) + " round " + std::to_string(round);
            ASSERT_EQ(r.status, 0) << what << ": " << r.err.toStdString();
            expectTotals(pgtest::csvTotals(file(QStringLiteral("u%1-%2.csv").arg(i).arg(round)).toStdString()),
                         users[i].want, what);
        }
    }
    EXPECT_GT(writer.stop(), 0);
    EXPECT_EQ(writer.error(), "");
    // The writes were real: company 4's stock changed while company 1's stayed.
    zdb::libpq::PgLink c(admin);
    EXPECT_FALSE(c.query("SELECT 1 FROM zepra_pcp.lote_entrada WHERE numero_caixa > 90000000").empty());
    expectTotals(pgtest::expectedStock(admin), users[0].want, "company 1 after the writes");
}

// Each fault ends the run with exit 1 and the suite's message on stderr, never a password; once the
// fault is gone the next run works.
TEST_F(ServerBatch, FaultsReachTheUserWithTheSuitesMessageAndTheNextRunWorks) {
    const pgtest::StockTotals want = pgtest::expectedStock(admin);
    const QString good = QString::fromStdString(uri);
    const QString csv = file(QStringLiteral("f.csv"));
    const char* port = std::getenv("EST_PG_TCP_PORT");
    const char* userPassword = std::getenv("EST_PG_USER_PASSWORD");
    const std::string db = pgtest::databaseOf(uri);

    struct Fault {
        const char* name;
        QString db;
        QString rolePassword;
        std::function<void()> before, after;
        const char* says;
    };
    const QString wrongRole = password + QStringLiteral("X");
    std::string viewText;
    const QString wrongUserPassword = QStringLiteral("WRONG%1").arg(QString::fromLatin1(userPassword ? userPassword : ""));
    std::vector<Fault> faults{
        {"server not reachable", QStringLiteral("postgresql:///%1?host=%2/nowhere&port=1&user=zepra_demo")
                                     .arg(QString::fromStdString(db), dir.path()),
         {}, nullptr, nullptr, "ORA-12541"},
        {"wrong role password", good, wrongRole, nullptr, nullptr,
         "ORA-01979: missing or invalid password for role 'ZEPRA_USER'"},
        {"dropped view", good, {},
         [&] {
             zdb::libpq::PgLink c(admin);
             viewText = *c.query("SELECT pg_get_viewdef('zepra.v_posicao_etiqueta'::regclass)")[0][0];
             c.exec("DROP VIEW zepra.v_posicao_etiqueta");
         },
         [&] {
             zdb::libpq::PgLink c(admin);
             c.exec("CREATE VIEW zepra.v_posicao_etiqueta AS " + viewText);
             c.exec("GRANT SELECT ON zepra.v_posicao_etiqueta TO zepra_user");
         },
         "Tabela ou visão inexistente no banco de dados: ZEPRA.V_POSICAO_ETIQUETA."},
    };
    if (port && userPassword)
        faults.push_back({"wrong password",
                          QStringLiteral("postgresql://zepra_demo:%1@127.0.0.1:%2/%3")
                              .arg(wrongUserPassword, QString::fromLatin1(port), QString::fromStdString(db)),
                          {}, nullptr, nullptr, "ORA-01017"});
    for (const Fault& f : faults) {
        if (f.before) f.before();
        const BatchRun r = run({QStringLiteral("--db"), f.db, QStringLiteral("--out"), csv}, f.rolePassword);
        if (f.after) f.after();
        EXPECT_EQ(r.status, 1) << f.name << ": " << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(f.says))) << f.name << ": " << r.err.toStdString();
        for (const QString& secret : {password, wrongRole, wrongUserPassword})
            EXPECT_FALSE(r.err.contains(secret) || r.out.contains(secret)) << f.name << " shows a secret";
        // a password on the command line is every local user's to read: said once, and only then
        const bool passwordInName = f.db.contains(wrongUserPassword);
        EXPECT_EQ(r.err.count(QStringLiteral("a password in --db can be read by every user of this machine")),
                  passwordInName ? 1 : 0)
            << f.name << ": " << r.err.toStdString();
        const BatchRun next = run({QStringLiteral("--db"), good, QStringLiteral("--out"), csv});
        ASSERT_EQ(next.status, 0) << "after " << f.name << ": " << next.err.toStdString();
        expectTotals(pgtest::csvTotals(csv.toStdString()), want, std::string("after ") + f.name);
    }
}

// The run's session is killed while its stock query waits on the cost table (another session
// holds it locked; the session's own set-up never reads it): the user reads that the connection was
// lost, and the next run works.
TEST_F(ServerBatch, SessionKilledMidRunSaysTheConnectionWasLostAndTheNextRunWorks) {
    zdb::libpq::PgLink locker(admin), killer(admin);
    locker.exec("BEGIN; LOCK TABLE zepra_cst.custo_produto_acabado IN ACCESS EXCLUSIVE MODE");
    auto p = startBatch({QStringLiteral("--db"), QString::fromStdString(uri), QStringLiteral("--out"),
                         file(QStringLiteral("k.csv"))},
                        password);
    ASSERT_TRUE(p->waitForStarted());
    // Wait (bounded) until the run's session waits on the lock, then end that session from the server.
    const std::string db = pgtest::databaseOf(uri);
    bool killed = false;
    for (int i = 0; i < 600 && !killed; ++i) {
        const auto waiting = killer.query("SELECT pid FROM pg_stat_activity WHERE datname = $1 AND wait_event_type = "
                                          "'Lock' AND usename = 'zepra_demo'",
                                          {db});
        if (!waiting.empty()) {
            killer.query("SELECT pg_terminate_backend($1::int)", {waiting[0][0]});
            killed = true;
        } else {
            QThread::msleep(50);
        }
        if (p->state() == QProcess::NotRunning) break;
    }
    locker.exec("ROLLBACK");
    ASSERT_TRUE(killed) << "the run never waited on the locked production tables";
    const BatchRun r = finish(*p);
    EXPECT_EQ(r.status, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(
        QStringLiteral("A conexão com o banco de dados foi perdida. Feche o sistema e conecte-se novamente.")))
        << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(password));
    const BatchRun next = run({QStringLiteral("--db"), QString::fromStdString(uri), QStringLiteral("--out"),
                               file(QStringLiteral("k2.csv"))});
    ASSERT_EQ(next.status, 0) << next.err.toStdString();
    expectTotals(pgtest::csvTotals(file(QStringLiteral("k2.csv")).toStdString()), pgtest::expectedStock(admin), "next");
}

// The server ends the run's session (pg_terminate_backend from an administrator's connection) at each statement
// operation of a run in turn, from the connection's set-up through the role, the handover, the query and its
// rows to the outputs: every run ends in the suite's message and exit 1 without a file, or, when the kill
// came after the last word with the server, in exit 0 with every file whole; never an abort, never a driver's
// raw line. Through libpq and through psqlODBC.
class SessionKillSweep : public ::testing::TestWithParam<const char*> {};

TEST_P(SessionKillSweep, EveryStatementOfARunMeetsARealKillAndEndsInTheSuitesMessageOrWholeFiles) {
    if (!pgtest::available()) GTEST_SKIP() << "no test cluster: EST_PG_URI is not set";
    const std::string form = GetParam();
    if (form == "odbc+postgresql:" && odbctest::postgresDriver().empty()) GTEST_SKIP() << "psqlODBC is not installed";
    const std::string uri = pgtest::demoDatabaseUri(600, "zepra_demo");
    const std::string admin = pgtest::adminUriFor(pgtest::databaseOf(uri));
    pgtest::pinServerClock(admin);
    const pgtest::StockTotals want = pgtest::expectedStock(admin);
    ASSERT_GT(want.rows, 0);
    const QString server = QString::fromStdString(form.empty() ? uri : form + odbctest::postgresConnectionString(uri));
    const QString kLost =
        QStringLiteral("A conexão com o banco de dados foi perdida. Feche o sistema e conecte-se novamente.");
    const QString password = QString::fromStdString(pgtest::rolePassword());

    // Bounded: a run of this plant has fewer operations; the sweep ends at the first N no run reaches.
    constexpr int kMostOperations = 400;
    int n = 1;
    int ended = 0, completed = 0;
    const int stride = pgtest::sweepStride();
    for (; n <= kMostOperations; n += stride) {
        QTemporaryDir out;
        const QString mark = out.filePath(QStringLiteral("killed"));
        QProcessEnvironment env = testsupport::batchEnvironment(password);
        env.insert(QStringLiteral("EST_KILL_AT"), QString::number(n));
        env.insert(QStringLiteral("EST_KILL_ADMIN"), QString::fromStdString(admin));
        env.insert(QStringLiteral("EST_KILL_MARK"), mark);
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(testdirs::binDir() + "/est026-batch-session-kills",
                {QStringLiteral("--db"), server, QStringLiteral("--out"), out.filePath(QStringLiteral("k.csv")),
                 QStringLiteral("--out"), out.filePath(QStringLiteral("k.pdf"))});
        const BatchRun r = finish(p);
        const bool killed = QFile::exists(mark);
        QFile::remove(mark);
        const std::string what = form + " kill at operation " + std::to_string(n) + ": " + r.err.toStdString();
        EXPECT_TRUE(r.status == 0 || r.status == 1) << what;
        EXPECT_FALSE(r.err.contains(QLatin1String("terminate called")) || r.err.contains(QLatin1String("FATAL")) ||
                     r.err.contains(QLatin1String("administrator command")))
            << what;
        const QStringList files = QDir(out.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        if (r.status == 1) {
            ++ended;
            EXPECT_EQ(r.err.trimmed(), kLost) << what;
            EXPECT_EQ(files, QStringList()) << what;
        } else if (r.status == 0) {
            ++completed;
            EXPECT_EQ(files, QStringList({"k.csv", "k.pdf"})) << what;
            expectTotals(pgtest::csvTotals(out.filePath(QStringLiteral("k.csv")).toStdString()), want, what);
        }
        if (!killed) {
            EXPECT_EQ(r.status, 0) << what;
            break;
        }
    }
    EXPECT_LE(n, kMostOperations) << "the sweep did not reach the end of a run";
    EXPECT_GT(ended, 5) << "the kills were not met";
    RecordProperty("operations", n - 1);
    std::printf("%s: %d operations swept, %d runs ended by the kill, %d complete\n", form.empty() ? "postgresql" : "odbc+postgresql",
                n - 1, ended, completed);
}

INSTANTIATE_TEST_SUITE_P(Carriers, SessionKillSweep, ::testing::Values("", "odbc+postgresql:"),
                         [](const auto& info) { return std::string(*info.param ? "odbc_postgresql" : "postgresql"); });

} // namespace
