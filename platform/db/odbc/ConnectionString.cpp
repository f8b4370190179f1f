/*
 * Splits an ODBC server name into a dialect and a connection string, then reads or extends that
 * string. Lookups parse the whole string again on each call and take the first pair whose key
 * matches, while withKey works on the raw text and appends without looking for the key. A key
 * already present therefore keeps its earlier value for keyValue, so check hasKey before
 * appending.
 */
#include "odbc/ConnectionString.h"

#include "secrets/OdbcPairs.h"

#include <QRegularExpression>
#include <QStringList>

namespace zdb::odbc {

namespace {

struct Pair {
    QString key;
    QString value;
};

// The one reading of a connection string, shared with the secrets scrubber.
QList<Pair> pairs(const QString& s) {
    QList<Pair> out;
    for (const secrets::OdbcPair& p : secrets::odbcPairs(s)) out.push_back({p.key, p.value});
    return out;
}

// Widening starts from UID and PWD only: asking for "USER" looks for just USER, not UID.
QStringList aliases(const QString& key) {
    const QString k = key.toUpper();
    if (k == QLatin1String("UID"))
        return {QStringLiteral("UID"), QStringLiteral("USER"), QStringLiteral("USERNAME")};
    if (k == QLatin1String("PWD")) return {QStringLiteral("PWD"), QStringLiteral("PASSWORD")};
    return {k};
}

} // namespace

std::optional<OdbcTarget> parseServerName(const QString& server) {
    // "ODBC+SQLite: DSN=x" gives Sqlite and "DSN=x"; "odbc+other:" gives nullopt rather than a
    // pass-through.
    static const QRegularExpression re(QStringLiteral("^\\s*odbc(\\+([a-z]+))?:(.*)$"),
                                       QRegularExpression::CaseInsensitiveOption |
                                           QRegularExpression::DotMatchesEverythingOption);
    const auto m = re.match(server);
    if (!m.hasMatch()) return std::nullopt;
    OdbcTarget t;
    const QString dialect = m.captured(2).toLower();
    if (dialect == QLatin1String("postgresql"))
        t.dialect = Dialect::Postgres;
    else if (dialect == QLatin1String("sqlite"))
        t.dialect = Dialect::Sqlite;
    else if (!dialect.isEmpty())
        return std::nullopt;
    t.connectionString = m.captured(3).trimmed();
    return t;
}

bool hasKey(const QString& s, const QString& key) {
    const QStringList names = aliases(key);
    for (const Pair& p : pairs(s))
        if (names.contains(p.key.toUpper())) return true;
    return false;
}

QString keyValue(const QString& s, const QString& key) {
    const QStringList names = aliases(key);
    for (const Pair& p : pairs(s))
        if (names.contains(p.key.toUpper())) return p.value;
    return {};
}

QString withKey(const QString& s, const QString& key, const QString& value) {
    QString out = s.trimmed();
    if (!out.isEmpty() && !out.endsWith(u';')) out += u';';
    // braces only where the value needs them: not every driver takes them off (the SQLite one keeps them)
    static const QRegularExpression plain(QStringLiteral("^[^;{}\\s]([^;{}]*[^;{}\\s])?$"));
    if (plain.match(value).hasMatch()) return out + key + u'=' + value;
    // An empty value fails the pattern too and is written as KEY={}; "a}b" becomes KEY={a}}b}.
    QString v = value;
    v.replace(u'}', QStringLiteral("}}"));
    return out + key + QStringLiteral("={") + v + u'}';
}

QString sourceName(const QString& s) {
    // The order is the preference, and an empty value counts as absent, so the next key is tried.
    for (const char* k : {"DSN", "FILEDSN", "DRIVER"}) {
        const QString v = keyValue(s, QString::fromLatin1(k));
        if (!v.isEmpty()) return QString::fromLatin1(k) + u'=' + v;
    }
    return QStringLiteral("the ODBC data source");
}

} // namespace zdb::odbc
