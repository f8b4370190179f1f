// The server as the README sets it up, followed as a new user would: the DBA's file, the owner's load, a
// plant user's query and batch run, on the test cluster. And who the report says the user is: the login.
#include "BatchEnvironment.h"
#include "OdbcTargets.h"
#include "PgDemo.h"
#include "PgPlant.h"
#include "ReadmeBlocks.h"
#include "SuiteDb.h"
#include "TestDirs.h"
#include "libpq/PgLink.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// A URI parameter of EST_PG_URI ("host", "port").
QString clusterParameter(const QString& key) {
    const QString uri = QString::fromStdString(pgtest::maintenanceUri());
    const QRegularExpression re(QStringLiteral("[?&]") + key + QStringLiteral("=([^&]*)"));
    return re.match(uri).captured(1);
}

struct Ran {
    int status = -1;
    QString out, err;
};

// Runs SCRIPT with bash in DIR, in an environment that holds nothing of the suite or of libpq beyond ENV.
Ran bash(const QString& script, const QString& dir, const QProcessEnvironment& env) {
    QProcess p;
    p.setWorkingDirectory(dir);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("bash"),
            {QStringLiteral("-euo"), QStringLiteral("pipefail"), QStringLiteral("-c"), script});
    Ran r;
    if (!p.waitForStarted() || !p.waitForFinished(300000)) return r;
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

QProcessEnvironment cleanEnvironment() {
    QProcessEnvironment env = testsupport::batchEnvironment(QString());
    for (const QString& k : env.keys())
        if (k.startsWith(QLatin1String("EST026_")) || k.startsWith(QLatin1String("ZEPRA_")) ||
            k.startsWith(QLatin1String("PG")) || k.startsWith(QLatin1String("EST_PG")))
            env.remove(k);
    return env;
}

TEST(ReadmeServer, ShowsTheDbaSetupFileAsItIs) {
    const auto blocks = testsupport::readmeBlocks(QStringLiteral("Running against a PostgreSQL server"));
    const QString file = readFile(testdirs::sourceDir() + "/suitedb/postgres/dba-setup.sql");
    ASSERT_FALSE(file.isEmpty());
    int shown = 0;
    for (const auto& [language, text] : blocks)
        if (language == QLatin1String("sql")) {
            EXPECT_EQ(text, file);
            ++shown;
        }
    EXPECT_EQ(shown, 1);
}

// The section's commands from the first to est026-batch, as written but for where the test cluster listens,
// its passwords and the build's folder: the DBA's file for a database of its own (the cluster made the roles
// with the same file), the load by the owner, a plant user's query and batch run.
TEST(ReadmeServer, FromTheFirstStatementToTheBatchAsAPlantUser) {
    if (!pgtest::available()) GTEST_SKIP() << "EST_PG_URI names no test cluster";
    const QString port = qEnvironmentVariable("EST_PG_TCP_PORT");
    const QString password = qEnvironmentVariable("EST_PG_USER_PASSWORD");
    if (port.isEmpty() || password.isEmpty())
        GTEST_SKIP() << "the cluster gives no TCP port and user password";
    const QString bindir =
        qEnvironmentVariable("EST_PG_BINDIR", QStringLiteral("/usr/lib/postgresql/15/bin"));
    const QString db = QStringLiteral("est_readme_%1").arg(::getpid());
    {
        zdb::libpq::PgLink admin(pgtest::maintenanceUri());
        admin.exec("DROP DATABASE IF EXISTS " + db.toStdString() + " WITH (FORCE)");
    }
    const auto blocks = testsupport::readmeBlocks(QStringLiteral("Running against a PostgreSQL server"));
    ASSERT_GE(blocks.size(), 3u);
    QTemporaryDir dir;
    const QProcessEnvironment env = cleanEnvironment();

    // 1. The DBA: the server's superuser is the cluster's administrator, reached over its socket.
    const QStringList dba = blocks[0].second.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_TRUE(dba[0].startsWith(QLatin1String("su postgres -c 'psql "))) << dba[0].toStdString();
    QString first = dba[0];
    first.replace(QStringLiteral("su postgres -c 'psql "),
                  QStringLiteral("'%1/psql' -h '%2' -p %3 -U est_admin -d postgres -v dbname=%4 ")
                      .arg(bindir, clusterParameter(QStringLiteral("host")),
                           clusterParameter(QStringLiteral("port")), db));
    first.replace(QStringLiteral("ON_ERROR_STOP=1'"), QStringLiteral("ON_ERROR_STOP=1"));
    Ran r = bash(first, testdirs::sourceDir(), env);
    ASSERT_EQ(r.status, 0) << first.toStdString() << "\n" << r.err.toStdString();

    // 2. The owner loads, a plant user queries and runs the batch (not the window).
    QString script;
    for (QString line : blocks[2].second.split(u'\n', Qt::SkipEmptyParts)) {
        if (line.contains(QLatin1String("est026-host"))) continue;
        line.replace(QStringLiteral("@localhost/zepra"), QStringLiteral("@127.0.0.1:%1/%2").arg(port, db));
        line.replace(QStringLiteral("owner-secret"), password);
        line.replace(QStringLiteral("demo-secret"), password);
        line.replace(QStringLiteral("build/bin/"), testdirs::binDir() + "/");
        script += line + u'\n';
    }
    ASSERT_TRUE(script.contains(QLatin1String("suitedb create")) &&
                script.contains(QLatin1String("est026-batch")))
        << script.toStdString();
    r = bash(script, dir.path(), env);
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_FALSE(r.out.contains(password) || r.err.contains(password));
    // the product lines, as CSV after its header
    EXPECT_GE(r.out.count(u'\n'), 3) << r.out.toStdString();
    const pgtest::StockTotals got =
        pgtest::csvTotals(dir.filePath(QStringLiteral("estoque.csv")).toStdString());
    EXPECT_GT(got.rows, 0);
    EXPECT_GT(got.caixas, 0);
    // the database is the owner's, who is no superuser, and the batch's session was the plant user's
    zdb::libpq::PgLink admin(pgtest::maintenanceUri());
    EXPECT_EQ(admin.query(
                  "SELECT r.rolname, r.rolsuper::text FROM pg_database d JOIN pg_roles r ON r.oid = d.datdba "
                  "WHERE d.datname = $1",
                  {db.toStdString()}),
              (zdb::libpq::Rows{{std::string("zepra_owner"), std::string("false")}}));
    admin.exec("DROP DATABASE IF EXISTS " + db.toStdString() + " WITH (FORCE)");
}

// The README's plant user added later, as written but for where the test cluster listens, the database and
// the login: the DBA's file makes the login, which (with a password) runs the batch on the company it was
// given, and the report names it. A login the file would have to quote is refused before anything is made.
TEST(ReadmeServer, APlantUserAddedLaterRunsTheBatchOnItsCompany) {
    if (!pgtest::available()) GTEST_SKIP() << "EST_PG_URI names no test cluster";
    const QString port = qEnvironmentVariable("EST_PG_TCP_PORT");
    const QString password = qEnvironmentVariable("EST_PG_USER_PASSWORD");
    if (port.isEmpty() || password.isEmpty())
        GTEST_SKIP() << "the cluster gives no TCP port and user password";
    const QString bindir =
        qEnvironmentVariable("EST_PG_BINDIR", QStringLiteral("/usr/lib/postgresql/15/bin"));
    const auto blocks = testsupport::readmeBlocks(QStringLiteral("Running against a PostgreSQL server"));
    ASSERT_GE(blocks.size(), 4u);
    const QStringList lines = blocks[3].second.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    ASSERT_TRUE(lines[0].startsWith(QLatin1String("su postgres -c 'psql ")) &&
                lines[0].contains(QLatin1String("-d zepra -v login=zepra_maria -v company=1'")))
        << lines[0].toStdString();
    const std::string uri = pgtest::demoDatabaseUri(200);
    const QString db = QString::fromStdString(pgtest::databaseOf(uri));
    const QString login = QStringLiteral("est_maria_%1").arg(::getpid());
    const QProcessEnvironment env = cleanEnvironment();
    const auto asTheDba = [&](QString line, const QString& name) {
        line.replace(QStringLiteral("su postgres -c 'psql "),
                     QStringLiteral("'%1/psql' -h '%2' -p %3 -U est_admin ")
                         .arg(bindir, clusterParameter(QStringLiteral("host")),
                              clusterParameter(QStringLiteral("port"))));
        line.replace(QStringLiteral("-d zepra -v login=zepra_maria -v company=1'"),
                     QStringLiteral("-d %1 -v login='%2' -v company=1").arg(db, name));
        return bash(line, testdirs::sourceDir(), env);
    };
    Ran r = asTheDba(lines[0], QStringLiteral("est_bad;drop"));
    EXPECT_NE(r.status, 0);
    EXPECT_TRUE(r.err.contains(QLatin1String("give -v login=NAME"))) << r.err.toStdString();
    r = asTheDba(lines[0], login);
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // psql's \password asks at a terminal; the test gives the password the cluster's users have.
    zdb::libpq::PgLink admin(pgtest::maintenanceUri());
    admin.exec("ALTER ROLE " + login.toStdString() + " PASSWORD '" + password.toStdString() + "'");

    QTemporaryDir dir;
    QProcessEnvironment user = env;
    user.insert(QStringLiteral("PGPASSWORD"), password);
    user.insert(QStringLiteral("ZEPRA_ROLE_PASSWORD"), testsupport::rolePassword());
    const QString server = QStringLiteral("postgresql://%1@127.0.0.1:%2/%3").arg(login, port, db);
    r = bash(
        QStringLiteral("'%1/est026-batch' --db '%2' --set edt_empresa=1 --out estoque.csv --out estoque.pdf")
            .arg(testdirs::binDir(), server),
        dir.path(), user);
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_GT(pgtest::csvTotals(dir.filePath(QStringLiteral("estoque.csv")).toStdString()).rows, 0);
    // the report's user is the new login
    r = bash(QStringLiteral("pdftotext -layout estoque.pdf -"), dir.path(), env);
    EXPECT_TRUE(r.out.contains(login.toUpper())) << r.out.left(600).toStdString();

    zdb::libpq::PgLink inDb(pgtest::adminUriFor(db.toStdString()));
    inDb.exec("DROP OWNED BY " + login.toStdString());
    inDb.exec("DELETE FROM zepra.usuario_empresa WHERE usuario = upper('" + login.toStdString() + "')");
    admin.exec("DROP ROLE " + login.toStdString());
}

// Logged in as zepra_admin while EST026_USER_NAME says ZEPRA_DEMO: the printed report names zepra_admin. On a
// file, which has no logins, the setting is the user.
class BatchUser : public ::testing::TestWithParam<const char*> {};

TEST_P(BatchUser, TheReportNamesTheLogin) {
    const std::string kind = GetParam();
    const bool server = kind == "postgresql" || kind == "odbc_postgresql";
    if (server && !pgtest::available()) GTEST_SKIP() << "EST_PG_URI names no test cluster";
    if ((kind == "odbc_postgresql" && odbctest::postgresDriver().empty()) ||
        (kind == "odbc_sqlite" && odbctest::sqliteDriver().empty()))
        GTEST_SKIP() << "the " << kind << " driver is not installed";
    QString target;
    QProcessEnvironment env = testsupport::batchEnvironment(testsupport::rolePassword());
    if (server) {
        const std::string uri = pgtest::demoDatabaseUri(2000, "zepra_admin");
        pgtest::pinServerClock(pgtest::adminUriFor(pgtest::databaseOf(uri)));
        target = QString::fromStdString(
            kind == "postgresql" ? uri : "odbc+postgresql:" + odbctest::postgresConnectionString(uri));
    } else {
        target = testsupport::demoDatabase();
        const zdb::Handle h = testsupport::connectHost(target);
        testsupport::pinServerClockToDemoToday(h);
        zdb::Session::defaultSession().closeConnection(h);
        env.insert(QStringLiteral("EST026_USER_NAME"), QStringLiteral("ZEPRA_ADMIN"));
        if (kind == "odbc_sqlite")
            target = QStringLiteral("odbc+sqlite:") +
                     QString::fromStdString(odbctest::sqliteConnectionString(target.toStdString()));
    }
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("estoque.pdf"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(testdirs::binDir() + "/est026-batch",
            {QStringLiteral("--db"), target, QStringLiteral("--set"), QStringLiteral("edt_empresa=4"),
             QStringLiteral("--out"), pdf});
    ASSERT_TRUE(p.waitForStarted());
    ASSERT_TRUE(p.waitForFinished(240000));
    // company 4 is zepra_admin's alone: zepra_demo could not have run it
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(60000));
    const QString pages = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(pages.contains(QLatin1String("ZEPRA_ADMIN"))) << pages.left(600).toStdString();
    EXPECT_FALSE(pages.contains(QLatin1String("ZEPRA_DEMO")));
}

INSTANTIATE_TEST_SUITE_P(Backends, BatchUser,
                         ::testing::Values("embedded", "postgresql", "odbc_postgresql", "odbc_sqlite"),
                         [](const auto& info) { return std::string(info.param); });

// The README's commands for sharing the suite file with the plant users' group, run as written but for the
// folder and the group (here nogroup), then a run of the batch as a plant user of that group (nobody): it
// works, and with the read-only mode the README warns of it stops with "ORA-16000". Root only: a test needs
// to be root to act as another user.
TEST(ReadmeSharedFile, APlantUserOfTheGroupRunsTheReportAsTheReadmeSetsItUp) {
    if (::geteuid() != 0) GTEST_SKIP() << "acting as another user needs root";
    const struct group* nogroup = ::getgrnam("nogroup");
    if (!nogroup) GTEST_SKIP() << "this machine has no group nogroup";
    const gid_t gid = nogroup->gr_gid;
    QString shareScript;
    for (const auto& [language, text] : testsupport::readmeBlocks(QStringLiteral("The suite database")))
        if (text.contains(QLatin1String("chmod 2770"))) shareScript = text;
    ASSERT_FALSE(shareScript.isEmpty()) << "the README shows no commands for sharing the suite file";
    QStringList lines = shareScript.split(u'\n');
    ASSERT_TRUE(lines[0].startsWith(QLatin1String("dir=/srv/zepra group=zepra"))) << lines[0].toStdString();

    QTemporaryDir top;
    const QString dir = top.filePath(QStringLiteral("zepra"));
    ASSERT_TRUE(QDir().mkpath(dir));
    ::chmod(QFile::encodeName(top.path()).constData(), 0755); // the way to the folder, as under /srv
    ASSERT_TRUE(QFile::copy(testsupport::demoDatabase(200), dir + QStringLiteral("/suite.db")));
    lines[0] = QStringLiteral("dir='%1' group=nogroup").arg(dir);
    const Ran shared = bash(lines.join(u'\n'), top.path(), cleanEnvironment());
    ASSERT_EQ(shared.status, 0) << shared.err.toStdString();

    const auto runAsPlantUser = [&](const QString& out) {
        QProcess p;
        QProcessEnvironment env = testsupport::batchEnvironment(testsupport::rolePassword());
        env.insert(QStringLiteral("HOME"), dir);
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(dir);
        p.setChildProcessModifier([gid] {
            const gid_t groups[] = {gid};
            if (::setgroups(1, groups) != 0 || ::setgid(gid) != 0 || ::setuid(65534) != 0) ::_exit(97);
        });
        p.start(testdirs::binDir() + QStringLiteral("/est026-batch"),
                {QStringLiteral("--db"), dir + QStringLiteral("/suite.db"), QStringLiteral("--out"), out});
        Ran r;
        if (!p.waitForFinished(120000)) return r;
        r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    };
    const Ran works = runAsPlantUser(dir + QStringLiteral("/stock.csv"));
    EXPECT_EQ(works.status, 0) << works.err.toStdString();
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(dir + QStringLiteral("/stock.csv")).constData(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u); // written by the plant user
    EXPECT_GT(st.st_size, 0);

    // The mode the README warns of: read access only.
    for (const QString& f : QDir(dir).entryList({QStringLiteral("suite.db*")}, QDir::Files))
        ::chmod(QFile::encodeName(dir + u'/' + f).constData(), 0640);
    const Ran readOnly = runAsPlantUser(dir + QStringLiteral("/again.csv"));
    EXPECT_EQ(readOnly.status, 1) << readOnly.err.toStdString();
    EXPECT_TRUE(readOnly.err.contains(QLatin1String("ORA-16000"))) << readOnly.err.toStdString();
    EXPECT_FALSE(QFile::exists(dir + QStringLiteral("/again.csv")));
}

} // namespace
