/*
 * Turns the last SQLite error on a connection into Oracle-style text. serverMessage tries, in
 * order, a message that already has an ORA- code, the result code, and then the wording of the
 * message, with ORA-20000 for the rest; raise throws the outcome as DbError. Call either before
 * anything else runs on the connection, since the next call can replace the error.
 */
#include "sqlite/ServerMessage.h"

#include "DbError.h"

#include <sqlite3.h>

namespace zdb::sqlite {

namespace {

// How long a statement waits for another user's lock, as the connection's busy timeout says.
int lockWaitSeconds(sqlite3* db) {
    sqlite3_stmt* s = nullptr;
    int ms = 0;
    if (sqlite3_prepare_v2(db, "PRAGMA busy_timeout", -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW)
        ms = sqlite3_column_int(s, 0);
    sqlite3_finalize(s);
    // Milliseconds are rounded up to whole seconds: 1500 gives 2499 / 1000 = 2, and 0 stays 0.
    return (ms + 999) / 1000;
}

} // namespace

QString serverMessage(sqlite3* db) {
    const QString m = QString::fromUtf8(sqlite3_errmsg(db));
    // Errors the engine's own SQL functions raise, such as ORA-01919 from SET ROLE, pass through
    // unwrapped.
    if (m.startsWith(QLatin1String("ORA-"))) return m;
    switch (sqlite3_errcode(db)) {
    case SQLITE_BUSY:
        return QStringLiteral(
                   "ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired: the "
                   "database file has been locked by another user for more than %1 s")
            .arg(lockWaitSeconds(db));
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral(
                   "ORA-01578: ORACLE data block corrupted: the database file is damaged or truncated (%1)")
            .arg(m);
    case SQLITE_READONLY:
        return QStringLiteral("ORA-16000: database or pluggable database open for read-only access (%1)")
            .arg(m);
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_CANTOPEN:
        return QStringLiteral("ORA-01115: IO error reading or writing the database file (%1)").arg(m);
    default:
        break;
    }
    if (m.startsWith(QLatin1String("no such table")) || m.startsWith(QLatin1String("no such view")))
        return QStringLiteral("ORA-00942: table or view does not exist (%1)").arg(m);
    if (m.startsWith(QLatin1String("no such column")))
        return QStringLiteral("ORA-00904: invalid identifier (%1)").arg(m);
    if (m.startsWith(QLatin1String("no such function")))
        return QStringLiteral("ORA-00904: invalid identifier (%1)").arg(m);
    // Searched for anywhere in the text, because SQLite puts the offending token first, as in:
    // near "FORM": syntax error.
    if (m.contains(QLatin1String("syntax error")))
        return QStringLiteral("ORA-00900: invalid SQL statement (%1)").arg(m);
    if (m.startsWith(QLatin1String("UNIQUE constraint failed")))
        return QStringLiteral("ORA-00001: unique constraint violated (%1)").arg(m);
    return QStringLiteral("ORA-20000: %1").arg(m);
}

void raise(sqlite3* db) {
    throw DbError(serverMessage(db));
}

} // namespace zdb::sqlite
