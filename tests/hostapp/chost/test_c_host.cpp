// A host written in C, built against the installed tree as a plant's host is (the setup test
// InstalledTree.TheCHostBuildsAgainstIt installs the build and compiles c_host.c with pkg-config's flags and
// through find_package), opens every kind of database this build serves through zdb.h alone, and drives the
// installed plug-in through its header: loaded with dlopen, given the connection, the report opened modeless,
// LibExit, unloaded. It runs as a child, as a plant would run its own.
#include "BatchEnvironment.h"
#include "OdbcTargets.h"
#include "PgDemo.h"
#include "SuiteServers.h"
#include "TestDirs.h"

#include <QProcess>
#include <gtest/gtest.h>

#include <optional>

namespace {

QString installed(const QString& path) {
    return testdirs::scratchDir() + "/installed/" + path;
}
// The host pkg-config's flags built, and the one a CMake project with find_package(EST026) built.
QString pkgConfigHost() {
    return testdirs::scratchDir() + "/installed-hosts/c_host";
}
QString cmakeHost() {
    return testdirs::scratchDir() + "/installed-hosts/cmake/c_host";
}

struct HostRun {
    int status = -1;
    QString out;
    QString err;
};

HostRun runHost(const QString& host, const QStringList& args,
                const QString& rolePassword = testsupport::rolePassword()) {
    QProcess p;
    QProcessEnvironment env = testsupport::batchEnvironment(rolePassword);
    env.remove(QStringLiteral("EST026_PASSWORD"));
    // Nothing of the build tree: the host finds its libraries through the installed tree alone.
    env.remove(QStringLiteral("LD_LIBRARY_PATH"));
    p.setProcessEnvironment(env);
    p.start(host, args);
    p.waitForFinished(120000);
    HostRun r;
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

class CHost : public ::testing::TestWithParam<testsupport::SuiteServer> {};

TEST_P(CHost, SetsTheSuitesSessionUpAndDrivesThePluginThroughItsWholeLife) {
    const std::optional<QString> server = GetParam().demo(200);
    if (!server)
        GTEST_SKIP() << "no " << GetParam().name << " server here (EST_PG_URI names the test cluster)";
    const HostRun r = runHost(pkgConfigHost(), {*server, installed("lib/libest026.so")});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("c_host: ok\n")) << r.err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryBackend, CHost, ::testing::ValuesIn(testsupport::suiteServers()),
                         [](const auto& info) { return std::string(info.param.name); });

// The same host as a host's CMake build makes it, with the plug-in where find_package says it is.
TEST(CHostFromFindPackage, DrivesThePluginOnTheEmbeddedFile) {
    const HostRun r = runHost(cmakeHost(), {testsupport::demoDatabase(200), installed("lib/libest026.so")});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("c_host: ok\n")) << r.err.toStdString();
}

// A server that is not a suite database, reached through plain ODBC: one plain query through zdb.h.
TEST(CHostPlain, QueriesAnOdbcSourceAsItIs) {
    if (!pgtest::available() || odbctest::postgresDriver().empty())
        GTEST_SKIP() << "no PostgreSQL server through psqlODBC here (EST_PG_URI names the test cluster)";
    const QString server =
        QStringLiteral("odbc:") +
        QString::fromStdString(odbctest::postgresConnectionString(pgtest::maintenanceUri()));
    const HostRun r = runHost(pkgConfigHost(), {QStringLiteral("--plain"), server});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("c_host: ok\n")) << r.err.toStdString();
}

// A kind of server no backend of the build serves is named as such, not taken for an unknown name or a file.
TEST(CHostRefusal, AServerKindTheBuildDoesNotServeIsNamed) {
    const HostRun r = runHost(pkgConfigHost(), {QStringLiteral("mysql://zepra:S3cr3tPw@plant-db/zepra")});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("no backend for mysql: server names"))) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(QStringLiteral("ORA-12154"))) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(QStringLiteral("S3cr3tPw"))) << r.err.toStdString();
}

// A wrong role password fails the start-up with the database's own message.
TEST(CHostRefusal, AWrongRolePasswordStopsTheHost) {
    const HostRun r =
        runHost(pkgConfigHost(), {testsupport::demoDatabase(200)}, QStringLiteral("NotTheRolePassword1"));
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("c_host: SET ROLE: ORA-01979"))) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(QStringLiteral("NotTheRolePassword1"))) << r.err.toStdString();
}

} // namespace
