#include "odbc/OdbcBackend.h"

#include "DbError.h"
#include "FaultInjection.h"
#include "secrets/Scrub.h"
#include "secrets/SecretKeepingBackend.h"
#include "secrets/ServerNameSecrets.h"
#include "embedded/ForeignConnection.h"
#include "odbc/ConnectionString.h"
#include "odbc/Diagnostics.h"
#include "odbc/OdbcConnection.h"
#include "pgsession/PgSession.h"

#include <QFileInfo>
#include <dlfcn.h>
#include <sql.h>
#include <sqlext.h>

namespace zdb::odbc {

namespace {

bool ok(SQLRETURN rc) {
    return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO;
}

// The SQLite extension that installs the engine's routines lies beside libzdb.so, whose routines it installs.
QString sqliteExtensionPath() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&embedded::installOnForeignConnection), &info) == 0 || !info.dli_fname)
        return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath() +
           QStringLiteral("/libzdbsqliteodbc.so");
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
    std::unique_ptr<embedded::SessionState> state;
    embedded::ForeignSetup setup;
    if (target->dialect == Dialect::Sqlite) {
        // The driver would create a missing file and serve it empty.
        const QString file = keyValue(cs, QStringLiteral("Database"));
        if (file.isEmpty() || !QFileInfo(file).isFile())
            throw DbError(
                QStringLiteral("ORA-12154: TNS:could not resolve the connect identifier specified: no "
                               "database file of that name (%1)")
                    .arg(source));
        cs = withKey(cs, QStringLiteral("LoadExt"), sqliteExtensionPath());
        if (!hasKey(cs, QStringLiteral("Timeout"))) {
            bool given = false;
            const int wait = params.value(QStringLiteral("LOCK WAIT")).toInt(&given);
            cs = withKey(cs, QStringLiteral("Timeout"),
                         QString::number((given && wait >= 0 ? wait : 60) * 1000));
        }
        state = std::make_unique<embedded::SessionState>();
        state->userName = user.toUpper().toStdString();
        setup.state = state.get();
        setup.modules = &sqliteModules_;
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
    if (target->dialect == Dialect::Sqlite) embedded::expectForeignConnection(&setup);
    const SQLRETURN rc =
        SQLDriverConnectW(dbc, nullptr, const_cast<SQLWCHAR*>(cs.utf16()),
                          static_cast<SQLSMALLINT>(cs.size()), nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
    embedded::expectForeignConnection(nullptr);
    cs.fill(u' '); // the password stays in memory no longer than needed
    if (!ok(rc)) {
        const DbError e(connectMessage(dbc, source, hidden));
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, env);
        throw e;
    }
    if (target->dialect == Dialect::Sqlite && !setup.db) {
        SQLDisconnect(dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, env);
        throw DbError(
            setup.error.empty()
                ? QStringLiteral("ORA-12154: the SQLite ODBC driver did not load the engine's routines "
                                 "(%1; LoadExt)")
                      .arg(source)
                : QString::fromStdString(setup.error));
    }
    QString sessionUser = user.isEmpty() ? keyValue(target->connectionString, QStringLiteral("UID")) : user;
    if (sessionUser.isEmpty()) {
        SQLWCHAR name[256] = {};
        SQLSMALLINT len = 0;
        if (ok(SQLGetInfoW(dbc, SQL_USER_NAME, name, sizeof name, &len)))
            sessionUser = QString::fromUtf16(reinterpret_cast<const char16_t*>(name));
    }
    auto conn = std::make_unique<OdbcConnection>(env, dbc, target->dialect, sessionUser.toUpper(), source);
    if (state) conn->attachSqlite(std::move(state), setup.db);
    conn->setUp();
    return conn;
}

} // namespace zdb::odbc
