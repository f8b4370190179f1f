// Who a session's user is and what a plant user may do, through the engine as the suite's hosts connect: the
// user is the login on a server (the setting only on a file, which has no logins), and the rights the
// application role does not give are refused, each tried by a plant user.
#include "Database.h"
#include "DbError.h"
#include "OdbcTargets.h"
#include "PgDemo.h"
#include "PgPlant.h"
#include "Query.h"
#include "SuiteDb.h"
#include "libpq/PgLink.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

bool isServer(const std::string& kind) {
    return kind == "postgresql" || kind == "odbc_postgresql";
}

class ServerSessions : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        kind = GetParam();
        if (isServer(kind) && !pgtest::available()) GTEST_SKIP() << "EST_PG_URI names no test cluster";
        if ((kind == "odbc_postgresql" && odbctest::postgresDriver().empty()) ||
            (kind == "odbc_sqlite" && odbctest::sqliteDriver().empty()))
            GTEST_SKIP() << "the " << kind << " driver is not installed";
        if (isServer(kind)) {
            dbname = pgtest::databaseOf(pgtest::demoDatabaseUri(2000));
        } else {
            file = testsupport::demoDatabase().toStdString();
        }
    }
    void TearDown() override {
        for (zdb::Handle h : handles)
            zdb::Session::defaultSession().closeConnection(h);
    }

    // The server name a host gives to log in as LOGIN (on a file: the file).
    QString target(const std::string& login) const {
        if (!isServer(kind))
            return QString::fromStdString(
                kind == "odbc_sqlite" ? "odbc+sqlite:" + odbctest::sqliteConnectionString(file) : file);
        const std::string uri = pgtest::uriFor(dbname, login);
        return QString::fromStdString(
            kind == "odbc_postgresql" ? "odbc+postgresql:" + odbctest::postgresConnectionString(uri) : uri);
    }
    // A host's connection: logged in as LOGIN with the USER NAME setting SETTING, role, NLS and company set.
    zdb::Handle host(const std::string& login, const QString& setting) {
        const zdb::Handle h = testsupport::connectHost(target(login), setting);
        handles.push_back(h);
        return h;
    }
    // A connection with nothing done after connecting.
    zdb::Handle bare(const std::string& login, const QString& setting = QStringLiteral("ZEPRA_DEMO")) {
        const zdb::Handle h = testsupport::connectOnly(target(login), setting);
        handles.push_back(h);
        return h;
    }
    // The statement's one value as text, or its error's text.
    static QString run(zdb::Handle h, const QString& sql) {
        zdb::Database db(QStringLiteral("Rights"));
        db.attach(h);
        try {
            zdb::Query q(QStringLiteral("Rights"));
            q.setSql({sql});
            if (!sql.startsWith(QStringLiteral("select"), Qt::CaseInsensitive)) {
                q.execSql();
                return QStringLiteral("done");
            }
            q.open();
            const QString v = q.eof() ? QStringLiteral("no row") : q.field(0).asString();
            q.close();
            return v;
        } catch (const zdb::DbError& e) {
            return e.message();
        }
    }
    // Runs SQL as the cluster's administrator in this test's database.
    void administer(const std::string& sql) const {
        zdb::libpq::PgLink admin(pgtest::adminUriFor(dbname));
        admin.exec(sql);
    }

    std::string kind, dbname, file;
    std::vector<zdb::Handle> handles;
};

// Logged in as zepra_admin while the host's setting says ZEPRA_DEMO: USER, the company rights and what the
// report prints are zepra_admin's. On a file the setting is the login.
TEST_P(ServerSessions, TheUserIsTheLoginNotTheSetting) {
    const QString setting = isServer(kind) ? QStringLiteral("ZEPRA_DEMO") : QStringLiteral("ZEPRA_ADMIN");
    const zdb::Handle h = host("zepra_admin", setting);
    EXPECT_EQ(run(h, QStringLiteral("select user from dual")), QStringLiteral("ZEPRA_ADMIN"));
    // company 4 is zepra_admin's only
    EXPECT_EQ(run(h, QStringLiteral("select zepra.permissao_empresa(4) from dual")), QStringLiteral("1"));
    EXPECT_EQ(zdb::Session::defaultSession().connection(h)->userName(), QStringLiteral("ZEPRA_ADMIN"));
    const zdb::Handle demo = host("zepra_demo", QStringLiteral("ZEPRA_DEMO"));
    EXPECT_EQ(run(demo, QStringLiteral("select user from dual")), QStringLiteral("ZEPRA_DEMO"));
    EXPECT_EQ(run(demo, QStringLiteral("select zepra.permissao_empresa(4) from dual")), QStringLiteral("0"));
}

// What the application role does not give a plant user, once its password was right.
TEST_P(ServerSessions, APlantUserCannotMoveTheServerClock) {
    if (!isServer(kind)) GTEST_SKIP() << "a file has no rights of its own";
    const zdb::Handle h = host("zepra_demo", QStringLiteral("ZEPRA_DEMO"));
    const QString m = run(
        h,
        QStringLiteral("update zdb_server_settings set value = 864000 where name = 'CLOCK_OFFSET_SECONDS'"));
    EXPECT_TRUE(m.startsWith(QStringLiteral("ORA-01031: insufficient privileges"))) << m.toStdString();
    zdb::libpq::PgLink owner(pgtest::uriFor(dbname, "zepra_owner"));
    EXPECT_EQ(owner.query("SELECT value FROM zdb.server_settings WHERE name = 'CLOCK_OFFSET_SECONDS'"),
              (zdb::libpq::Rows{{std::string("0")}}));
}

// A login that is not a member of the application role cannot even ask for a challenge.
TEST_P(ServerSessions, OnlyMembersOfTheApplicationRoleMayAskToTakeIt) {
    if (!isServer(kind)) GTEST_SKIP() << "a file has no logins";
    {
        zdb::libpq::PgLink admin(pgtest::maintenanceUri());
        admin.exec("DO $$ BEGIN CREATE ROLE est_outsider LOGIN NOINHERIT; "
                   "EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL; END $$");
    }
    const zdb::Handle h = bare("est_outsider", QStringLiteral("EST_OUTSIDER"));
    const QString m =
        run(h, QStringLiteral("SET ROLE ZEPRA_USER IDENTIFIED BY ") + testsupport::rolePassword());
    EXPECT_TRUE(m.startsWith(QStringLiteral("ORA-01031: insufficient privileges"))) << m.toStdString();
    EXPECT_TRUE(m.contains(QStringLiteral("role_challenge"))) << m.toStdString();
    EXPECT_FALSE(m.contains(testsupport::rolePassword()));
}

// A server whose suite database lacks the challenge, or whose zdb.set_role names no role, does not give the
// role: the engine refuses and says why, and the session has no more rights than before.
TEST_P(ServerSessions, ARoleTheServerDoesNotGrantIsNotTaken) {
    if (!isServer(kind)) GTEST_SKIP() << "a file checks the role password itself";
    struct Case {
        const char* name;
        std::string change;
        const char* says;
    };
    const Case cases[] = {
        {"no challenge", "DROP FUNCTION zdb.role_challenge()", "not a suite server of this version"},
        {"NULL",
         "CREATE OR REPLACE FUNCTION zdb.set_role(role_name text, answer text) RETURNS text LANGUAGE sql AS "
         "'SELECT NULL::text'",
         "named no role"},
        {"no row",
         "DROP FUNCTION zdb.set_role(text, text); CREATE FUNCTION zdb.set_role(r text, a text) RETURNS SETOF "
         "text "
         "LANGUAGE sql AS 'SELECT ''zepra_user'' WHERE false'; GRANT EXECUTE ON FUNCTION zdb.set_role(text, "
         "text) TO PUBLIC",
         "named no role"},
    };
    for (const Case& k : cases) {
        SetUp(); // a fresh database for each change
        administer(k.change);
        const zdb::Handle h = bare("zepra_demo");
        const QString m =
            run(h, QStringLiteral("SET ROLE ZEPRA_USER IDENTIFIED BY ") + testsupport::rolePassword());
        EXPECT_TRUE(m.startsWith(QStringLiteral("ORA-0"))) << k.name << ": " << m.toStdString();
        EXPECT_TRUE(m.contains(QString::fromLatin1(k.says))) << k.name << ": " << m.toStdString();
        EXPECT_FALSE(m.contains(testsupport::rolePassword())) << k.name;
        const QString read = run(h, QStringLiteral("select count(*) from zepra_pcp.lote_entrada"));
        EXPECT_TRUE(read.startsWith(QStringLiteral("ORA-01031"))) << k.name << ": " << read.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, ServerSessions,
                         ::testing::Values("embedded", "postgresql", "odbc_postgresql", "odbc_sqlite"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
