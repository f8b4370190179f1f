#include "PostgresErrors.h"

#include "pgsession/PgSession.h"

#include <libpq-fe.h>

namespace zdb::postgres {

namespace {

QString firstLine(const char* text) {
    return QString::fromUtf8(text ? text : "").section(QLatin1Char('\n'), 0, 0).trimmed();
}

} // namespace

QString statementMessage(const pg_result* result, const pg_conn* conn) {
    if (PQstatus(conn) == CONNECTION_BAD || !result)
        return QStringLiteral("ORA-03113: end-of-file on communication channel");
    return pgsession::statementMessage(QString::fromLatin1(PQresultErrorField(result, PG_DIAG_SQLSTATE)),
                                       firstLine(PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY)));
}

QString connectMessage(const pg_conn* conn) { return pgsession::connectMessage(firstLine(PQerrorMessage(conn))); }

} // namespace zdb::postgres
