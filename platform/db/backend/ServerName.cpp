/*
 * Classifies a server name by its text alone, without opening anything: PostgreSQL forms are tried
 * first, then ODBC, and whatever matches neither counts as a file.
 */
#include "backend/ServerName.h"

#include <QRegularExpression>

namespace zdb {

namespace {

// A keyword string starts with one of libpq's keywords and '='; a file path may hold '=' elsewhere.
bool isLibpqKeywordString(const QString& s) {
    // "host=/run/pg" captures "host", a listed keyword. "/data/a=b" fails at the slash, and
    // "report=1.db" captures "report", which is not listed, so both stay files. Capitals don't
    // match either.
    static const QRegularExpression re(QStringLiteral("^\\s*([a-z_]+)\\s*="));
    const auto m = re.match(s);
    if (!m.hasMatch()) return false;
    static const QStringList keywords{
        QStringLiteral("host"),        QStringLiteral("hostaddr"),        QStringLiteral("port"),
        QStringLiteral("dbname"),      QStringLiteral("user"),            QStringLiteral("password"),
        QStringLiteral("passfile"),    QStringLiteral("service"),         QStringLiteral("connect_timeout"),
        QStringLiteral("sslmode"),     QStringLiteral("application_name"), QStringLiteral("options"),
        QStringLiteral("target_session_attrs")};
    return keywords.contains(m.captured(1));
}

} // namespace

ServerKind serverKind(const QString& serverName) {
    const QString s = serverName.trimmed();
    if (s.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
        s.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive) || isLibpqKeywordString(s))
        return ServerKind::Postgres;
    // The dialect part is optional: "odbc:DSN=x" and "ODBC+sqlite:DSN=x" both match.
    static const QRegularExpression odbc(QStringLiteral("^odbc(\\+[a-z]+)?:"), QRegularExpression::CaseInsensitiveOption);
    if (odbc.match(s).hasMatch()) return ServerKind::Odbc;
    return ServerKind::File;
}

} // namespace zdb
