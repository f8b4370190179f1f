// A host written in C loads the plug-in and learns, through zdb.h alone, whether each entry-point call failed
// and what its user was shown: c_plugin_host, run as a child on every backend, with the test's stand-in for the
// person at the screen (libc_host_user.so), who reads and closes every modal window. What the host hears must
// be what that person read.
#include "BatchEnvironment.h"
#include "OdbcTargets.h"
#include "PgDemo.h"
#include "PgPlant.h"
#include "PluginExports.h"
#include "SessionEnd.h"
#include "SuiteDb.h"
#include "TestDirs.h"

#include <QProcess>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>

namespace {

// In the session's language: the host writes LANGUAGE 3 (English) into the session table. A handover that
// cannot read those rows knows no language yet, and speaks the suite's own.
const QString kLost = QStringLiteral("The connection to the database was lost. Close the system and connect again.");
const QString kLostBeforeTheLanguage =
    QStringLiteral("A conexão com o banco de dados foi perdida. Feche o sistema e conecte-se novamente.");
const QString kModal = QStringLiteral("Ex_F_REstoqueFisicoValorizadoTellari modal");

struct Backend {
    const char* name;
    // A fresh server name of the demo plant for the host, or nullopt when this backend cannot be reached here.
    std::function<std::optional<QString>()> server;
    // The cluster's database behind it, whose sessions the server can end ("" for a file).
    std::function<std::string(const QString& server)> database;
};

void PrintTo(const Backend& b, std::ostream* os) {
    *os << b.name;
}

std::string noDatabase(const QString&) {
    return {};
}

const Backend kBackends[] = {
    {"embedded", [] { return std::optional<QString>(testsupport::demoDatabase(200)); }, noDatabase},
    {"postgresql",
     []() -> std::optional<QString> {
         if (!pgtest::available()) return std::nullopt;
         return QString::fromStdString(pgtest::demoDatabaseUri(200));
     },
     [](const QString& s) { return pgtest::databaseOf(s.toStdString()); }},
    {"odbc_postgresql",
     []() -> std::optional<QString> {
         if (!pgtest::available() || odbctest::postgresDriver().empty()) return std::nullopt;
         return QStringLiteral("odbc+postgresql:") +
                QString::fromStdString(odbctest::postgresConnectionString(pgtest::demoDatabaseUri(200)));
     },
     [](const QString& s) {
         // the connection string names the database as Database=NAME
         const QString d = s.section(QStringLiteral("Database="), 1).section(u';', 0, 0);
         return d.toStdString();
     }},
    {"odbc_sqlite",
     []() -> std::optional<QString> {
         if (odbctest::sqliteDriver().empty()) return std::nullopt;
         return QStringLiteral("odbc+sqlite:") + QString::fromStdString(odbctest::sqliteConnectionString(
                                                     testsupport::demoDatabase(200).toStdString()));
     },
     noDatabase},
};

struct HostRun {
    int status = -1;
    QStringList calls; // "CALL: ok" / "CALL: failed: MESSAGE", in order
    QStringList seen;  // what the user read in each modal window, in order
    QString err;
};

// Runs the host; BEFOREHANDOVER, when given, runs once the host says it is ready to hand over.
HostRun runHost(const QString& scenario, const QString& server, const std::function<void()>& beforeHandover = {}) {
    QProcess p;
    QProcessEnvironment env = testsupport::batchEnvironment(testsupport::rolePassword());
    env.remove(QStringLiteral("EST026_PASSWORD"));
    p.setProcessEnvironment(env);
    p.start(testdirs::binDir() + "/c_plugin_host",
            {QStringLiteral("--user"), testdirs::libDir() + "/libc_host_user.so", testsupport::pluginLibrary(),
             scenario, server});
    HostRun r;
    QByteArray out;
    if (beforeHandover) {
        while (!out.contains("c_plugin_host: ready\n") && p.waitForReadyRead(120000))
            out += p.readAllStandardOutput();
        if (out.contains("c_plugin_host: ready\n")) beforeHandover();
        p.write("\n");
        p.closeWriteChannel();
    }
    p.waitForFinished(120000);
    out += p.readAllStandardOutput();
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.err = QString::fromUtf8(p.readAllStandardError());
    for (QString line : QString::fromUtf8(out).split(u'\n', Qt::SkipEmptyParts)) {
        if (line.startsWith(QLatin1String("user saw: ")))
            r.seen << line.mid(10).replace(QLatin1String("\\n"), QLatin1String("\n"));
        else if (line != QLatin1String("c_plugin_host: ready"))
            r.calls << line.replace(QLatin1String("\\n"), QLatin1String("\n"));
    }
    return r;
}

QString failedWith(const QString& call, const QString& message) {
    return call + QStringLiteral(": failed: ") + message;
}

class CPluginHost : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        const std::optional<QString> s = GetParam().server();
        if (!s) GTEST_SKIP() << "no " << GetParam().name << " server here (EST_PG_URI names the test cluster)";
        server = *s;
    }
    QString server;
};

// Every call did its work: the host hears no failure, and nobody was shown an error.
TEST_P(CPluginHost, CallsThatDoTheirWorkAreNoFailure) {
    const HostRun r = runHost(QStringLiteral("opens"), server);
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.calls, QStringList({"DBSync: ok", "Ex_F_REstoqueFisicoValorizadoTellari modeless: ok",
                                    kModal + ": ok", "LibExit: ok"}))
        << r.calls.join(" | ").toStdString() << "\n"
        << r.err.toStdString();
    // the modal report window, which the user closed; no error window
    EXPECT_EQ(r.seen, QStringList({"F_REstoqueFisicoValorizadoTellari"})) << r.seen.join(" | ").toStdString();
}

// A handle no connection has: the handover fails with the real reason, shown as it is (no connection of the
// library's own was tried), and the host hears that message; the next call with the real handle succeeds.
TEST_P(CPluginHost, ABadHandleIsAFailureNamingIt) {
    const HostRun r = runHost(QStringLiteral("bad-handle"), server);
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    ASSERT_EQ(r.seen.size(), 1) << r.seen.join(" | ").toStdString();
    EXPECT_TRUE(r.seen[0].contains(QStringLiteral("Invalid database handle 987654"))) << r.seen[0].toStdString();
    EXPECT_FALSE(r.seen[0].contains(QStringLiteral("ORA-12154"))) << r.seen[0].toStdString();
    EXPECT_EQ(r.calls, QStringList({failedWith(QStringLiteral("DBSync 987654"), r.seen[0]), "DBSync: ok",
                                    "LibExit: ok"}))
        << r.calls.join(" | ").toStdString();
}

// The server ended the host's session before the handover: the session rows cannot be read, the user reads
// the suite's words for a lost connection, and so does the host.
TEST_P(CPluginHost, AHandoverWhoseSessionRowsCannotBeReadIsAFailure) {
    const std::string database = GetParam().database(server);
    if (database.empty())
        GTEST_SKIP() << "a file's session rows live in the connection itself: only closing it makes them "
                        "unreadable, and a closed connection has no handle (ABadHandleIsAFailureNamingIt)";
    bool ended = false;
    const HostRun r = runHost(QStringLiteral("session-ended"), server,
                              [&] { ended = pgtest::endOtherSessions(pgtest::adminUriFor(database)); });
    ASSERT_TRUE(ended);
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.seen, QStringList({kLostBeforeTheLanguage})) << r.seen.join(" | ").toStdString();
    EXPECT_EQ(r.calls, QStringList({failedWith(QStringLiteral("DBSync"), kLostBeforeTheLanguage), "LibExit: ok"}))
        << r.calls.join(" | ").toStdString();
}

// The host closed its connection after the handover: opening the report fails, the user is told the
// connection is lost, and the host hears the same.
TEST_P(CPluginHost, AnOpeningThatFailsIsAFailure) {
    const HostRun r = runHost(QStringLiteral("opening-fails"), server);
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.seen, QStringList({kLost})) << r.seen.join(" | ").toStdString();
    EXPECT_EQ(r.calls, QStringList({"DBSync: ok", failedWith(kModal, kLost), "LibExit: ok"}))
        << r.calls.join(" | ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryBackend, CPluginHost, ::testing::ValuesIn(kBackends),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
