/*
 * Makes a SQLite connection behave like a server session, and maps declared column types to field
 * types. installEngineSession comes first and hands the address of the SessionState to SQLite as
 * user data, through which the SQL callbacks read and change it. startStatement then has to run
 * before each statement, because SYSDATE only returns the time stored there. Failures leave the
 * callbacks as SQL errors and the installation as DbError.
 */
#include "sqlite/EngineSession.h"

#include "DayNumber.h"
#include "DbError.h"
#include "oracle/Functions.h"
#include "secrets/RoleVerifier.h"
#include "sqlite/ServerMessage.h"

#include <QDateTime>
#include <sqlite3.h>

#include <exception>

namespace zdb::sqlite {

namespace {

// Adds the database's offset to the local time. A missing table or row leaves the offset 0, and
// sqlite3_finalize accepts the null statement a failed prepare leaves.
double serverClock(sqlite3* db) {
    qint64 offset = 0;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT VALUE FROM zdb_server_settings WHERE NAME = 'CLOCK_OFFSET_SECONDS'",
                           -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW)
        offset = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    QDateTime now = QDateTime::currentDateTime().addSecs(offset);
    // Rebuilding the time without milliseconds cuts it to the second: 10:15:30.750 becomes
    // 10:15:30.
    now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    return toDayNumber(now);
}

void sqlSysdate(sqlite3_context* ctx, int, sqlite3_value**) {
    sqlite3_result_double(ctx, static_cast<SessionState*>(sqlite3_user_data(ctx))->statementClock);
}

void sqlUser(sqlite3_context* ctx, int, sqlite3_value**) {
    const std::string& u = static_cast<SessionState*>(sqlite3_user_data(ctx))->userName;
    if (u.empty())
        sqlite3_result_null(ctx);
    else
        sqlite3_result_text(ctx, u.c_str(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
}

// SET ROLE: the password is checked against the role's verifier, and never appears in an error.
void sqlSetRole(sqlite3_context* ctx, int, sqlite3_value** argv) {
    auto* state = static_cast<SessionState*>(sqlite3_user_data(ctx));
    // Upper case, as enabledRoles keeps its names, so 'clerk' and 'CLERK' are one role.
    const QString role =
        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[0]))).toUpper();
    const QByteArray password(reinterpret_cast<const char*>(sqlite3_value_text(argv[1])),
                              sqlite3_value_bytes(argv[1]));
    sqlite3* db = sqlite3_context_db_handle(ctx);
    sqlite3_stmt* s = nullptr;
    QByteArray stored;
    bool found = false;
    if (sqlite3_prepare_v2(db, "SELECT PASSWORD_SHA256 FROM zdb_roles WHERE NAME = ?1", -1, &s, nullptr) ==
        SQLITE_OK) {
        const QByteArray r = role.toUtf8();
        sqlite3_bind_text(s, 1, r.constData(), static_cast<int>(r.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(s) == SQLITE_ROW) {
            found = true;
            // Copied at once, because SQLite frees the column's text when the statement is
            // finalized.
            stored = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        }
    }
    sqlite3_finalize(s);
    // A failed prepare, as in a database without zdb_roles, ends here too, as an unknown role.
    if (!found) {
        const QByteArray m = QStringLiteral("ORA-01919: role '%1' does not exist").arg(role).toUtf8();
        sqlite3_result_error(ctx, m.constData(), static_cast<int>(m.size()));
        return;
    }
    if (!secrets::roleVerifierMatches(password, QString::fromLatin1(stored))) {
        const QByteArray m =
            QStringLiteral("ORA-01979: missing or invalid password for role '%1'").arg(role).toUtf8();
        sqlite3_result_error(ctx, m.constData(), static_cast<int>(m.size()));
        return;
    }
    state->enabledRoles.insert(role.toStdString());
    sqlite3_result_null(ctx);
}

void registerEngineFunctions(sqlite3* db, SessionState* state) {
    const int flags = SQLITE_UTF8;
    // SYSDATE and USER keep one value through a statement (the clock is read when it starts), which is what
    // SQLite's "deterministic" promises: it then computes them once per run, not once per row.
    const int constant = flags | SQLITE_DETERMINISTIC;
    // The || chain stops at the first non-zero result code, so raise() reports the error of the
    // call that failed. zdb_set_role lacks the deterministic flag because it changes the session
    // and must run at each call. DUAL is a temporary view, so it belongs to this connection and is
    // not written to the database file.
    if (sqlite3_create_function_v2(db, "zdb_sysdate", 0, constant, state, sqlSysdate, nullptr, nullptr,
                                   nullptr) ||
        sqlite3_create_function_v2(db, "zdb_user", 0, constant, state, sqlUser, nullptr, nullptr, nullptr) ||
        sqlite3_create_function_v2(db, "zdb_set_role", 2, flags, state, sqlSetRole, nullptr, nullptr,
                                   nullptr) ||
        sqlite3_exec(db, "CREATE TEMP VIEW IF NOT EXISTS dual AS SELECT 'X' AS DUMMY", nullptr, nullptr,
                     nullptr))
        raise(db);
}

} // namespace

void installEngineSession(sqlite3* db, SessionState& state, const std::vector<ServerModule>& modules) {
    try {
        registerEngineFunctions(db, &state);
        oracle::registerFunctions(db, &state);
        // Modules come last, so a function registered with the same name, argument count and
        // encoding replaces the earlier one.
        for (ServerModule m : modules)
            m(db, &state);
    } catch (const DbError&) {
        throw;
    } catch (const std::exception& e) {
        // Other standard exceptions become DbError too, so that the caller has one type to handle
        // for them.
        throw DbError(QStringLiteral("ORA-20000: %1").arg(QString::fromUtf8(e.what())));
    }
}

void startStatement(sqlite3* db, SessionState& state) {
    state.statementClock = serverClock(db);
}

// The first match wins and a substring is enough: "TIMESTAMP(6)" contains TIME and gives DateTime,
// "LONG RAW" gives Blob, and "BIGINT" gives Float, as integers have no type of their own here.
FieldType declaredFieldType(const char* decl) {
    if (!decl) return FieldType::Unknown;
    const QString d = QString::fromLatin1(decl).toUpper();
    if (d.contains(QLatin1String("DATE")) || d.contains(QLatin1String("TIME"))) return FieldType::DateTime;
    if (d.contains(QLatin1String("CHAR")) || d.contains(QLatin1String("CLOB")) ||
        d.contains(QLatin1String("TEXT")))
        return FieldType::String;
    if (d.contains(QLatin1String("BLOB")) || d.contains(QLatin1String("RAW"))) return FieldType::Blob;
    if (d.contains(QLatin1String("NUM")) || d.contains(QLatin1String("INT")) ||
        d.contains(QLatin1String("REAL")) || d.contains(QLatin1String("FLOA")) ||
        d.contains(QLatin1String("DOUB")) || d.contains(QLatin1String("DEC")))
        return FieldType::Float;
    return FieldType::Unknown;
}

} // namespace zdb::sqlite
