// A host written in C opens every kind of database this build serves through zdb.h alone: the embedded file,
// a PostgreSQL server, and ODBC sources (the suite's SQL translated for PostgreSQL or a SQLite file, or
// passed through as it is). The host is the C program c_host, run as a child as a plant would run its own.
#include "TestDirs.h"
#include "BatchEnvironment.h"
#include "OdbcTargets.h"
#include "PgDemo.h"
#include "SuiteDb.h"

#include <QProcess>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>

namespace {

struct HostCase {
    const char* name;
    // The server name to give the host, or nullopt when this backend cannot be reached here.
    std::function<std::optional<QString>()> server;
    bool plain = false; // not a suite database: one plain query
};

void PrintTo(const HostCase& c, std::ostream* os) {
    *os << c.name;
}

bool haveCluster() {
    return pgtest::available();
}

std::optional<QString> pgDemo() {
    if (!haveCluster()) return std::nullopt;
    return QString::fromStdString(pgtest::demoDatabaseUri(200));
}

const HostCase kCases[] = {
    {"embedded", [] { return std::optional<QString>(testsupport::demoDatabase(200)); }},
    {"postgresql", pgDemo},
    {"odbc_postgresql",
     []() -> std::optional<QString> {
         if (!haveCluster() || odbctest::postgresDriver().empty()) return std::nullopt;
         return QStringLiteral("odbc+postgresql:") +
                QString::fromStdString(odbctest::postgresConnectionString(pgtest::demoDatabaseUri(200)));
     }},
    {"odbc_sqlite",
     []() -> std::optional<QString> {
         if (odbctest::sqliteDriver().empty()) return std::nullopt;
         return QStringLiteral("odbc+sqlite:") + QString::fromStdString(odbctest::sqliteConnectionString(
                                                     testsupport::demoDatabase(200).toStdString()));
     }},
    {"odbc_passthrough",
     []() -> std::optional<QString> {
         if (!haveCluster() || odbctest::postgresDriver().empty()) return std::nullopt;
         return QStringLiteral("odbc:") +
                QString::fromStdString(odbctest::postgresConnectionString(pgtest::maintenanceUri()));
     },
     true},
};

struct HostRun {
    int status = -1;
    QString out;
    QString err;
};

HostRun runHost(const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = testsupport::batchEnvironment(testsupport::rolePassword());
    env.remove(QStringLiteral("EST026_PASSWORD"));
    p.setProcessEnvironment(env);
    p.start(testdirs::binDir() + "/c_host", args);
    p.waitForFinished(120000);
    HostRun r;
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

class CHost : public ::testing::TestWithParam<HostCase> {};

TEST_P(CHost, OpensTheDatabaseAndSetsTheSuitesSessionUp) {
    const std::optional<QString> server = GetParam().server();
    if (!server)
        GTEST_SKIP() << "no " << GetParam().name << " server here (EST_PG_URI names the test cluster)";
    QStringList args;
    if (GetParam().plain) args << QStringLiteral("--plain");
    args << *server;
    const HostRun r = runHost(args);
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("c_host: ok\n")) << r.err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryBackend, CHost, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A kind of server no backend of the build serves is named as such, not taken for an unknown name or a file.
TEST(CHostRefusal, AServerKindTheBuildDoesNotServeIsNamed) {
    const HostRun r = runHost({QStringLiteral("mysql://zepra:S3cr3tPw@plant-db/zepra")});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("no backend for mysql: server names"))) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(QStringLiteral("ORA-12154"))) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(QStringLiteral("S3cr3tPw"))) << r.err.toStdString();
}

// A wrong role password fails the start-up with the database's own message.
TEST(CHostRefusal, AWrongRolePasswordStopsTheHost) {
    QProcess p;
    QProcessEnvironment env = testsupport::batchEnvironment(QStringLiteral("NotTheRolePassword1"));
    p.setProcessEnvironment(env);
    p.start(testdirs::binDir() + "/c_host", {testsupport::demoDatabase(200)});
    p.waitForFinished(120000);
    EXPECT_EQ(p.exitCode(), 1);
    const QString err = QString::fromUtf8(p.readAllStandardError());
    EXPECT_TRUE(err.startsWith(QStringLiteral("c_host: SET ROLE: ORA-01979"))) << err.toStdString();
    EXPECT_FALSE(err.contains(QStringLiteral("NotTheRolePassword1"))) << err.toStdString();
}

} // namespace
