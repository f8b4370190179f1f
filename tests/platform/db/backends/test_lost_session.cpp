// A host's session on a PostgreSQL server ended from the server (pg_terminate_backend): everything the host
// built on it (role, NLS settings, company, the session tables' rows) is gone, so no later statement may run
// on a session without them; each fails with the lost-connection error the user reads as "reconnect", and
// a new connection of the host works.
#include "Database.h"
#include "DbError.h"
#include "PgDemo.h"
#include "PgPlant.h"
#include "Query.h"
#include "SuiteDb.h"
#include "libpq/PgLink.h"
#include "suitedb/server/ErrorMessages.h"
#include "zdb.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

const QString kLost =
    QStringLiteral("A conexão com o banco de dados foi perdida. Feche o sistema e conecte-se novamente.");

class LostSession : public ::testing::Test {
protected:
    void SetUp() override {
        if (!pgtest::available()) GTEST_SKIP() << "EST_PG_URI names no test cluster";
        uri = QString::fromStdString(pgtest::demoDatabaseUri(600, "zepra_demo"));
        admin = pgtest::adminUriFor(pgtest::databaseOf(uri.toStdString()));
        handle = testsupport::connectHost(uri);
        db = std::make_unique<zdb::Database>(QStringLiteral("lost_session"));
        db->attach(handle);
    }
    void TearDown() override {
        db.reset();
        if (handle) zdb::Session::defaultSession().closeConnection(handle);
    }

    // The first value of SQL's first row, on the host's connection.
    QString value(const QString& sql) {
        zdb::Query q(db->aliasName());
        q.setSql({sql});
        q.open();
        return q.field(0).asString();
    }
    void exec(const QString& sql, std::function<void(zdb::Query&)> bind = {}) {
        zdb::Query q(db->aliasName());
        q.setSql({sql});
        if (bind) bind(q);
        q.execSql();
    }
    // Ends the demo user's sessions from the server and waits (bounded) until they are gone.
    void killSessions() {
        zdb::libpq::PgLink c(admin);
        const std::string who =
            "SELECT pid FROM pg_stat_activity WHERE datname = $1 AND usename = 'zepra_demo'";
        const std::string dbname = pgtest::databaseOf(uri.toStdString());
        ASSERT_FALSE(c.query(who, {dbname}).empty()) << "the host's session is not on the server";
        // With a timeout the server waits until the backend has really gone (or 5 s have passed).
        c.query("SELECT pg_terminate_backend(pid, 5000) FROM (" + who + ") s", {dbname});
        ASSERT_TRUE(c.query(who, {dbname}).empty()) << "the session outlived pg_terminate_backend";
    }

    QString uri;
    std::string admin;
    zdb::Handle handle = 0;
    std::unique_ptr<zdb::Database> db;
};

TEST_F(LostSession, EveryLaterStatementFailsAsALostConnectionUntilTheHostConnectsAgain) {
    // what the host built: company 1, and a run's SIF key in the session table of IN-clause keys
    ASSERT_EQ(value(QStringLiteral("select zepra.pkg_zepra.get_empresa empresa from dual")),
              QStringLiteral("1"));
    exec(QStringLiteral("insert into zepra.clausula_in (chave, numero) values (2, 1234)"));
    ASSERT_EQ(value(QStringLiteral("select count(*) n from zepra.clausula_in where chave = 2")),
              QStringLiteral("1"));

    killSessions();

    // the statements a run goes on with, through the engine and through the hosts' C interface
    struct Later {
        const char* what;
        std::function<void()> run;
    };
    const std::vector<Later> later{
        {"company", [&] { value(QStringLiteral("select zepra.pkg_zepra.get_empresa empresa from dual")); }},
        {"session keys",
         [&] { value(QStringLiteral("select count(*) n from zepra.clausula_in where chave = 2")); }},
        {"set company",
         [&] {
             exec(QStringLiteral("BEGIN ZEPRA.PKG_ZEPRA.SET_EMPRESA(:empresa); END;"),
                  [](zdb::Query& q) { q.paramByName(QStringLiteral("empresa")).setAsFloat(1); });
         }},
        {"C interface",
         [&] {
             if (zdb_execute(handle, "select 1 from dual", 0, nullptr) != 0)
                 throw zdb::DbError(QString::fromUtf8(zdb_last_error()));
         }},
        {"company again",
         [&] { value(QStringLiteral("select zepra.pkg_zepra.get_empresa empresa from dual")); }},
    };
    for (std::size_t i = 0; i < later.size(); ++i) {
        QString message;
        try {
            later[i].run();
        } catch (const zdb::DbError& e) {
            message = e.message();
        }
        ASSERT_FALSE(message.isEmpty()) << later[i].what << " ran on a session without the host's set-up";
        // the first statement finds the connection closed, every later one that it is not connected
        EXPECT_TRUE(message.startsWith(i == 0 ? QStringLiteral("ORA-03113") : QStringLiteral("ORA-03114")))
            << later[i].what << ": " << message.toStdString();
        EXPECT_EQ(QString::fromStdString(suitedb::userMessage(message.toStdString())), kLost)
            << later[i].what;
    }

    // connecting again builds a whole session
    db->detach();
    zdb::Session::defaultSession().closeConnection(handle);
    handle = testsupport::connectHost(uri);
    db->attach(handle);
    EXPECT_EQ(value(QStringLiteral("select zepra.pkg_zepra.get_empresa empresa from dual")),
              QStringLiteral("1"));
    EXPECT_EQ(value(QStringLiteral("select count(*) n from zepra.clausula_in where chave = 2")),
              QStringLiteral("0"));
}

} // namespace
