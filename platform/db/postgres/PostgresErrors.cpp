#include "PostgresErrors.h"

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
    const QString state = QString::fromLatin1(PQresultErrorField(result, PG_DIAG_SQLSTATE));
    const QString text = firstLine(PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY));
    if (text.startsWith(QLatin1String("ORA-"))) return text;
    if (state == QLatin1String("22P02") || state == QLatin1String("22018"))
        return QStringLiteral("ORA-01722: invalid number");
    if (state == QLatin1String("22012")) return QStringLiteral("ORA-01476: divisor is equal to zero");
    if (state == QLatin1String("23505")) return QStringLiteral("ORA-00001: unique constraint violated (%1)").arg(text);
    if (state == QLatin1String("23502")) return QStringLiteral("ORA-01400: cannot insert NULL (%1)").arg(text);
    if (state.startsWith(QLatin1String("08")) || state == QLatin1String("57P01") || state == QLatin1String("57P02") ||
        state == QLatin1String("57P03"))
        return QStringLiteral("ORA-03113: end-of-file on communication channel");
    // PostgreSQL's own text stays inside: the suite's message routine names the missing object from it
    if (state == QLatin1String("42P01")) return QStringLiteral("ORA-00942: table or view does not exist (%1)").arg(text);
    if (state == QLatin1String("42883") || state == QLatin1String("42703"))
        return QStringLiteral("ORA-00904: invalid identifier (%1)").arg(text);
    if (state == QLatin1String("42601")) return QStringLiteral("ORA-00900: invalid SQL statement (%1)").arg(text);
    if (state == QLatin1String("42501")) return QStringLiteral("ORA-01031: insufficient privileges (%1)").arg(text);
    return QStringLiteral("ORA-20000: %1").arg(text);
}

QString connectMessage(const pg_conn* conn) {
    const QString text = firstLine(PQerrorMessage(conn));
    if (text.contains(QLatin1String("password authentication failed")) ||
        text.contains(QLatin1String("no password supplied")) ||
        (text.contains(QLatin1String("role \"")) && text.contains(QLatin1String("does not exist"))))
        return QStringLiteral("ORA-01017: invalid username/password; logon denied (%1)").arg(text);
    if (text.contains(QLatin1String("database \"")) && text.contains(QLatin1String("does not exist")))
        return QStringLiteral("ORA-12154: TNS:could not resolve the connect identifier specified (%1)").arg(text);
    return QStringLiteral("ORA-12541: TNS:no listener (%1)").arg(text);
}

} // namespace zdb::postgres
