// psqlODBC writes a log file in /tmp for every process whose connections do not say otherwise (Debian's
// odbcinst.ini enables it): the engine's connections leave none, whether passed through or translated, unless
// the connection string asks for the driver's logs. Also: a number the driver hands as text that is no number
// is an error naming the column.
#include "TestDirs.h"
#include "Database.h"
#include "DbError.h"
#include "OdbcTargets.h"
#include "PgDemo.h"
#include "Query.h"
#include "Session.h"
#include "backend/BackendRegistry.h"
#include "odbc/DriverLog.h"
#include "odbc/OdbcBackend.h"
#include "odbc/OdbcServerNames.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

using namespace zdb;

namespace {

// The log the test asked psqlODBC for is removed when every test ran (removing it earlier would leave the
// driver writing into a removed file).
class RemoveLogsAtEnd : public ::testing::Environment {
public:
    void TearDown() override {
        for (const QString& f : odbc::DriverLog::processLogFiles())
            QFile::remove(f);
    }
};
const auto* const kRemoveLogs = ::testing::AddGlobalTestEnvironment(new RemoveLogsAtEnd);

QString serverName(const char* prefix, const std::string& extra = {}) {
    return QString::fromStdString(prefix + odbctest::postgresConnectionString(pgtest::maintenanceUri()) +
                                  extra);
}

// Connects, runs a statement and disconnects.
void runOnce(const QString& server, const QString& sql) {
    odbc::registerServerNames(BackendRegistry::instance(), std::make_shared<odbc::OdbcBackend>());
    ParamList p;
    p.setValue(QStringLiteral("SERVER NAME"), server);
    const Handle h = Session::defaultSession().openConnection(p);
    {
        Database db(QStringLiteral("odbc_log"));
        db.attach(h);
        Query q(QStringLiteral("odbc_log"));
        q.setSql({sql});
        q.open();
        EXPECT_EQ(q.field(0).asFloat(), 1.0);
    }
    Session::defaultSession().closeConnection(h);
}

// psqlODBC's log files of process PID: psqlodbc_<program>_<user><pid>.log.
QStringList logFilesOf(qint64 pid) {
    QStringList out;
    const QString tail = QString::number(pid) + QStringLiteral(".log");
    for (const QString& n :
         QDir(QStringLiteral("/tmp")).entryList({QStringLiteral("psqlodbc_*") + tail}, QDir::Files))
        if (!n[n.size() - tail.size() - 1].isDigit()) out << n;
    return out;
}

QByteArray contentsOf(const QStringList& files) {
    QByteArray all;
    for (const QString& f : files) {
        QFile file(f);
        if (file.open(QIODevice::ReadOnly)) all += file.readAll();
    }
    return all;
}

class Psqlodbc : public ::testing::Test {
protected:
    void SetUp() override {
        if (!pgtest::available()) GTEST_SKIP() << "EST_PG_URI names no test cluster";
        if (odbctest::postgresDriver().empty()) GTEST_SKIP() << "psqlODBC is not installed";
    }
};

// A scheduled run, as a program of its own: once it ended, no log file of it is left in /tmp (Debian's
// odbcinst.ini asks psqlODBC for one per process).
TEST_F(Psqlodbc, AProgramOfTheEngineLeavesNoLogFile) {
    const std::string uri = pgtest::demoDatabaseUri(300, "zepra_demo");
    QProcess p;
    p.start(testdirs::binDir() + "/suitedb",
            {QStringLiteral("query"),
             QString::fromStdString("odbc+postgresql:" + odbctest::postgresConnectionString(uri)),
             QStringLiteral("select 1 x from dual /* :p */")});
    ASSERT_TRUE(p.waitForStarted());
    const qint64 pid = p.processId();
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_TRUE(p.readAllStandardOutput().startsWith("X")) << "no rows of the statement";
    const QStringList left = logFilesOf(pid);
    EXPECT_EQ(left, QStringList()) << contentsOf(left).left(300).toStdString();
    for (const QString& f : left)
        QFile::remove(QStringLiteral("/tmp/") + f);
}

// While a process runs, its quiet connections log no statement; a connection string that asks for the log
// gets it, statements included.
TEST_F(Psqlodbc, OnlyAConnectionStringAskingForTheLogGetsIt) {
    const QString quietSql = QStringLiteral("select 1 as quiet_statement");
    runOnce(serverName("odbc:"), quietSql);
    EXPECT_FALSE(contentsOf(odbc::DriverLog::processLogFiles()).contains("quiet_statement"));
    const QString askedSql = QStringLiteral("select 1 as logged_statement");
    runOnce(serverName("odbc:", ";CommLog=1"), askedSql);
    const QByteArray log = contentsOf(odbc::DriverLog::processLogFiles());
    EXPECT_TRUE(log.contains("logged_statement")) << "the driver kept no log although asked to";
    EXPECT_FALSE(log.contains("quiet_statement"));
}

TEST(DriverLog, QuietUnlessTheStringSetsTheLogging) {
    const struct {
        const char* given;
        const char* sent;
    } cases[] = {
        {"DSN=zepra", "DSN=zepra;CommLog=0;Debug=0"},
        {"DSN=zepra;CommLog=1", "DSN=zepra;CommLog=1;Debug=0"},
        {"DSN=zepra;debug=1;B3=1", "DSN=zepra;debug=1;B3=1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(odbc::DriverLog::quiet(QString::fromLatin1(c.given)), QString::fromLatin1(c.sent))
            << c.given;
    }
    EXPECT_TRUE(odbc::DriverLog::namesPsqlodbc(
        QStringLiteral("DRIVER=/usr/lib/x86_64-linux-gnu/odbc/psqlodbcw.so;X=1")));
    EXPECT_FALSE(odbc::DriverLog::namesPsqlodbc(QStringLiteral("DSN=zepra")));
}

// psqlODBC hands numeric values as text; one that is no number (PostgreSQL's NaN) is the column's error.
TEST_F(Psqlodbc, ANumericThatIsNoNumberIsAnErrorNamingTheColumn) {
    odbc::registerServerNames(BackendRegistry::instance(), std::make_shared<odbc::OdbcBackend>());
    ParamList p;
    p.setValue(QStringLiteral("SERVER NAME"), serverName("odbc:"));
    const Handle h = Session::defaultSession().openConnection(p);
    {
        Database db(QStringLiteral("odbc_nan"));
        db.attach(h);
        for (const char* sql : {"select cast('NaN' as numeric) as valor_total",
                                "select cast('NaN' as numeric(10,2)) as valor_total"}) {
            Query q(QStringLiteral("odbc_nan"));
            q.setSql({QString::fromLatin1(sql)});
            try {
                q.open();
                ADD_FAILURE() << sql << " reads as " << q.field(0).asFloat();
            } catch (const DbError& e) {
                EXPECT_TRUE(e.message().startsWith(QLatin1String("ORA-01722")) &&
                            e.message().contains(QLatin1String("valor_total"), Qt::CaseInsensitive))
                    << sql << ": " << e.message().toStdString();
            }
        }
    }
    Session::defaultSession().closeConnection(h);
}

} // namespace
