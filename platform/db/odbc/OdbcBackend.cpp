#include "odbc/OdbcBackend.h"

#include "DbError.h"
#include "FaultInjection.h"
#include "odbc/ConnectionString.h"
#include "odbc/Diagnostics.h"
#include "odbc/DriverLog.h"
#include "odbc/OdbcConnection.h"
#include "pgsession/PgSession.h"
#include "secrets/Scrub.h"
#include "secrets/SecretKeepingBackend.h"
#include "secrets/ServerNameSecrets.h"
#include "sqlite/Attachment.h"
#include "sqlite/EngineSession.h"

#include <QFileInfo>
#include <sql.h>
#include <sqlext.h>

namespace zdb::odbc {

namespace {

bool ok(SQLRETURN rc) {
    return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO;
}

// One message for a refused connection: what the suite's dialog knows, the data source named, no password.
QString connectMessage(SQLHDBC dbc, const QString& source, const QStringList& hidden) {
    const auto recs = diagnostics(SQL_HANDLE_DBC, dbc);
    const DiagRecord r = recs.empty() ? DiagRecord{} : recs.front();
    QString text = serverText(r);
    // the driver manager's "Data source name not found" says which name it looked for only through us
    const QString where = text.isEmpty() ? source : source + QStringLiteral(": ") + text;
    QString m;
    if (text.startsWith(QLatin1String("ORA-")))
        m = text + QStringLiteral(" (") + source + u')';
    else if (r.state == QLatin1String("IM002") || r.state == QLatin1String("IM003"))
        m = QStringLiteral("ORA-12154: TNS:could not resolve the connect identifier specified (%1)")
                .arg(where);
    else if (r.state == QLatin1String("28000"))
        m = QStringLiteral("ORA-01017: invalid username/password; logon denied (%1)").arg(where);
    else
        m = pgsession::connectMessage(where);
    return secrets::scrubbed(m, hidden);
}

} // namespace

// The SQLite ODBC driver's connection, claimed through the extension it loaded and served as the engine serves
// its own SQLite connections: the session's functions and the server modules.
void OdbcBackend::attachSqlite(OdbcConnection& conn, const QString& user, const QString& source) const {
    sqlite::Attachment claim;
    try {
        conn.rows(QString::fromStdString(claim.statement()));
    } catch (const DbError&) {
    }
    if (!claim.db())
        throw DbError(QStringLiteral("ORA-12154: the SQLite ODBC driver did not load the engine's routines (%1; LoadExt)")
                          .arg(source));
    auto state = std::make_unique<sqlite::SessionState>();
    state->userName = user.toUpper().toStdString();
    sqlite::installEngineSession(claim.db(), *state, sqliteModules_);
    claim.done();
    conn.attachSqlite(std::move(state), claim.db());
}

std::unique_ptr<ConnectionBackend> OdbcBackend::connect(const ParamList& params) {
    faults::checkpoint();
    const QString server = params.value(QStringLiteral("SERVER NAME"));
    const std::optional<OdbcTarget> target = parseServerName(server);
    if (!target)
        throw DbError(QStringLiteral("ORA-12154: TNS:could not resolve the connect identifier specified (%1)")
                          .arg(secrets::shownServerName(server)));
    const QString user = params.value(QStringLiteral("USER NAME"));
    const QString password = params.value(QStringLiteral("PASSWORD"));
    QString cs = target->connectionString;
    const QString source = sourceName(cs);
    const QStringList hidden = secrets::connectionSecrets(params);
    if (!hasKey(cs, QStringLiteral("UID")) && !user.isEmpty()) cs = withKey(cs, QStringLiteral("UID"), user);
    if (!hasKey(cs, QStringLiteral("PWD")) && !password.isEmpty())
        cs = withKey(cs, QStringLiteral("PWD"), password);
    if (target->dialect == Dialect::Postgres) {
        // psqlODBC reads a whole result into memory unless it runs it as a cursor; with one it brings the
        // rows a block per round trip. Binary data comes as long data, read whole.
        if (!hasKey(cs, QStringLiteral("UseDeclareFetch")))
            cs = withKey(cs, QStringLiteral("UseDeclareFetch"), "1");
        if (!hasKey(cs, QStringLiteral("Fetch"))) cs = withKey(cs, QStringLiteral("Fetch"), "2000");
        if (!hasKey(cs, QStringLiteral("ByteaAsLongVarBinary")))
            cs = withKey(cs, QStringLiteral("ByteaAsLongVarBinary"), "1");
    }
    // psqlODBC logs to /tmp by the default Debian's odbcinst.ini gives it, unless the string asks otherwise.
    const bool driverLogWanted = DriverLog::asksForLogging(cs);
    if (!driverLogWanted && (target->dialect == Dialect::Postgres || DriverLog::namesPsqlodbc(cs)))
        cs = DriverLog::quiet(cs);
    if (target->dialect == Dialect::Sqlite) {
        // The driver would create a missing file and serve it empty.
        const QString file = keyValue(cs, QStringLiteral("Database"));
        if (file.isEmpty() || !QFileInfo(file).isFile())
            throw DbError(
                QStringLiteral("ORA-12154: TNS:could not resolve the connect identifier specified: no "
                               "database file of that name (%1)")
                    .arg(source));
        // the driver loads it on its connection, which the engine then claims (sqlite::Attachment)
        cs = withKey(cs, QStringLiteral("LoadExt"), QString::fromStdString(sqlite::extensionPath()));
        if (!hasKey(cs, QStringLiteral("Timeout"))) {
            bool given = false;
            const int wait = params.value(QStringLiteral("LOCK WAIT")).toInt(&given);
            cs = withKey(cs, QStringLiteral("Timeout"),
                         QString::number((given && wait >= 0 ? wait : 60) * 1000));
        }
    }

    SQLHENV env = nullptr;
    SQLHDBC dbc = nullptr;
    if (!ok(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
        throw DbError(QStringLiteral("ORA-12154: the ODBC driver manager is not available"));
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    if (!ok(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc))) {
        SQLFreeHandle(SQL_HANDLE_ENV, env);
        throw DbError(QStringLiteral("ORA-12154: the ODBC driver manager is not available"));
    }
    SQLSetConnectAttr(dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(30), 0);
    const SQLRETURN rc =
        SQLDriverConnectW(dbc, nullptr, const_cast<SQLWCHAR*>(cs.utf16()),
                          static_cast<SQLSMALLINT>(cs.size()), nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
    cs.fill(u' '); // the password stays in memory no longer than needed
    if (!ok(rc)) {
        const DbError e(connectMessage(dbc, source, hidden));
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, env);
        throw e;
    }
    QString sessionUser = user.isEmpty() ? keyValue(target->connectionString, QStringLiteral("UID")) : user;
    if (sessionUser.isEmpty()) {
        SQLWCHAR name[256] = {};
        SQLSMALLINT len = 0;
        if (ok(SQLGetInfoW(dbc, SQL_USER_NAME, name, sizeof name, &len)))
            sessionUser = QString::fromUtf16(reinterpret_cast<const char16_t*>(name));
    }
    auto conn = std::make_unique<OdbcConnection>(env, dbc, target->dialect, sessionUser.toUpper(), source);
    if (!driverLogWanted) DriverLog::cleanAtExit();
    if (target->dialect == Dialect::Sqlite) attachSqlite(*conn, user, source);
    conn->setUp();
    return conn;
}

} // namespace zdb::odbc
