#include "BackendConnections.h"

#include "DbError.h"
#include "OdbcTargets.h"
#include "embedded/EmbeddedBackend.h"
#include "odbc/OdbcBackend.h"
#include "postgres/EngineObjects.h"
#include "postgres/PostgresBackend.h"

#include <QCoreApplication>
#include "libpq/PgLink.h"
#include <sqlite3.h>

#include <stdexcept>
#include <unistd.h>

namespace backends {

namespace {

void sqliteExec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        const std::string m = err ? err : "sqlite error";
        sqlite3_free(err);
        throw std::runtime_error(m);
    }
}

// A fresh file of the test tables.
QString embeddedFile() {
    static QTemporaryDir dir;
    static int n = 0;
    const QString file = dir.filePath(QStringLiteral("tables-%1.db").arg(++n));
    sqlite3* db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    // zdb_server_settings marks a file the engine serves.
    sqliteExec(db, "CREATE TABLE zdb_server_settings (NAME TEXT PRIMARY KEY, VALUE);"
                   "CREATE TABLE zepra__texto (ID NUMBER, S VARCHAR2(20));"
                   "INSERT INTO zepra__texto VALUES (1,'Abc'),(2,'abc'),(3,NULL);"
                   "CREATE UNIQUE INDEX zepra__texto_pk ON zepra__texto (ID);"
                   "CREATE TABLE zepra__numeros (ID NUMBER, N NUMBER, T VARCHAR2(20));"
                   "INSERT INTO zepra__numeros VALUES (1,1.5,'10'),(2,-2,'010'),(10,0,'7');"
                   "CREATE TABLE zepra__datas (ID NUMBER, D1 DATE, D2 DATE);"
                   "INSERT INTO zepra__datas VALUES (1, 45000.75, 44990.25);");
    sqlite3_close(db);
    return file;
}

zdb::ParamList params(const QString& server) {
    zdb::ParamList p;
    p.setValue(QStringLiteral("SERVER NAME"), server);
    p.setValue(QStringLiteral("USER NAME"), QStringLiteral("zepra_demo"));
    return p;
}

std::unique_ptr<zdb::ConnectionBackend> embeddedConnection() {
    return zdb::embedded::EmbeddedBackend().connect(params(embeddedFile()));
}

std::unique_ptr<zdb::ConnectionBackend> odbcSqliteConnection() {
    if (odbctest::sqliteDriver().empty()) return nullptr;
    const std::string cs = odbctest::sqliteConnectionString(embeddedFile().toStdString());
    return zdb::odbc::OdbcBackend().connect(params(QStringLiteral("odbc+sqlite:") + QString::fromStdString(cs)));
}

// The database name in place of the maintenance one in EST_PG_URI ("postgresql:///postgres?host=...").
std::string uriOf(const std::string& maintenance, const std::string& dbname) {
    const auto q = maintenance.find('?');
    const std::string head = maintenance.substr(0, q);
    const auto slash = head.rfind('/');
    return head.substr(0, slash + 1) + dbname + (q == std::string::npos ? "" : maintenance.substr(q));
}

// A fresh database of the test tables on the test cluster; "" without one.
std::string postgresDatabase() {
    const QByteArray admin = qgetenv("EST_PG_URI");
    if (admin.isEmpty()) return {};
    static int n = 0;
    const std::string name = "est_dialect_" + std::to_string(getpid()) + "_" + std::to_string(++n);
    zdb::libpq::PgLink(admin.toStdString())
        .exec("CREATE DATABASE " + name + " TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C'");
    const std::string uri = uriOf(admin.toStdString(), name);
    zdb::libpq::PgLink c(uri);
    // the server clock as the suite database keeps it (an offset of 0)
    c.exec(zdb::postgres::engineObjectsSql());
    c.exec("CREATE TABLE zdb.server_settings (name text PRIMARY KEY, value text);"
              "CREATE FUNCTION zdb.sysdate() RETURNS timestamp(0) LANGUAGE sql STABLE AS "
              "$$ SELECT date_trunc('second', localtimestamp)::timestamp(0) $$;");
    c.exec("CREATE SCHEMA zepra;"
              "CREATE TABLE zepra.texto (id numeric, s varchar(20));"
              "INSERT INTO zepra.texto VALUES (1,'Abc'),(2,'abc'),(3,NULL);"
              "CREATE UNIQUE INDEX texto_pk ON zepra.texto (id);"
              "CREATE TABLE zepra.numeros (id numeric, n numeric, t varchar(20));"
              "INSERT INTO zepra.numeros VALUES (1,1.5,'10'),(2,-2,'010'),(10,0,'7');"
              "CREATE TABLE zepra.datas (id numeric, d1 timestamp(0), d2 timestamp(0));"
              "INSERT INTO zepra.datas VALUES (1, '2023-03-15 18:00:00', '2023-03-05 06:00:00');"
              // the engine connects as a plant user, whose login is what USER gives
              "GRANT USAGE ON SCHEMA zepra, zdb TO PUBLIC;"
              "GRANT ALL ON ALL TABLES IN SCHEMA zepra TO PUBLIC;"
              "GRANT SELECT ON zdb.server_settings TO PUBLIC;");
    return uri;
}

// The same database as the plant user zepra_demo (over the Unix socket, which needs no password).
std::string asPlantUser(const std::string& uri) {
    if (uri.empty()) return uri;
    const auto user = uri.find("user=");
    if (user == std::string::npos) return uri + (uri.find('?') == std::string::npos ? "?" : "&") + "user=zepra_demo";
    const auto end = uri.find('&', user);
    return uri.substr(0, user) + "user=zepra_demo" + (end == std::string::npos ? "" : uri.substr(end));
}

std::unique_ptr<zdb::ConnectionBackend> postgresConnection() {
    const std::string uri = asPlantUser(postgresDatabase());
    if (uri.empty()) return nullptr;
    return zdb::postgres::PostgresBackend().connect(params(QString::fromStdString(uri)));
}

std::unique_ptr<zdb::ConnectionBackend> odbcPostgresConnection() {
    if (qgetenv("EST_PG_URI").isEmpty() || odbctest::postgresDriver().empty()) return nullptr;
    const std::string cs = odbctest::postgresConnectionString(asPlantUser(postgresDatabase()));
    return zdb::odbc::OdbcBackend().connect(params(QStringLiteral("odbc+postgresql:") + QString::fromStdString(cs)));
}

} // namespace

std::vector<BackendCase> allBackends() {
    return {{"embedded", embeddedConnection},
            {"postgresql", postgresConnection},
            {"odbc_postgresql", odbcPostgresConnection},
            {"odbc_sqlite", odbcSqliteConnection}};
}

} // namespace backends
