#include "backend/ServerName.h"

#include <QRegularExpression>

namespace zdb {

namespace {

// An ODBC connection string: KEY=VALUE pairs split by ';', a value in braces running to its closing brace
// ("}}" is one brace) whatever it holds.
QString odbcWithoutPassword(const QString& s) {
    const qsizetype colon = s.indexOf(u':');
    QString out = s.left(colon + 1);
    qsizetype i = colon + 1;
    bool first = true;
    while (i < s.size()) {
        qsizetype j = i;
        const qsizetype eq = s.indexOf(u'=', i);
        qsizetype valueStart = eq < 0 ? s.size() : eq + 1;
        while (valueStart < s.size() && s[valueStart] == u' ') ++valueStart;
        if (eq >= 0 && valueStart < s.size() && s[valueStart] == u'{') {
            j = valueStart + 1;
            while (j < s.size()) {
                if (s[j] == u'}' && j + 1 < s.size() && s[j + 1] == u'}') {
                    j += 2;
                    continue;
                }
                if (s[j] == u'}') break;
                ++j;
            }
        }
        const qsizetype semi = s.indexOf(u';', j);
        const qsizetype end = semi < 0 ? s.size() : semi;
        const QString pair = s.mid(i, end - i);
        const QString key = pair.section(u'=', 0, 0).trimmed().toUpper();
        if (key != QLatin1String("PWD") && key != QLatin1String("PASSWORD")) {
            if (!first) out += u';';
            out += pair;
            first = false;
        }
        i = end + 1;
    }
    return out;
}

} // namespace

QString withoutPassword(const QString& serverName) {
    static const QRegularExpression odbc(QStringLiteral("^\\s*odbc(\\+[a-z]+)?:"), QRegularExpression::CaseInsensitiveOption);
    if (odbc.match(serverName).hasMatch()) return odbcWithoutPassword(serverName.trimmed());
    QString s = serverName;
    // user:password@ in a URI
    static const QRegularExpression userInfo(QStringLiteral("^([a-z+]+://[^/@:?]*):[^/@?]*@"),
                                             QRegularExpression::CaseInsensitiveOption);
    s.replace(userInfo, QStringLiteral("\\1@"));
    // password=... as a URI parameter or a keyword (quoted values of keyword strings included)
    static const QRegularExpression keyword(
        QStringLiteral("(^|[?&;\\s])(password|pwd)\\s*=\\s*('([^'\\\\]|\\\\.)*'|[^&;\\s]*)&?"),
        QRegularExpression::CaseInsensitiveOption);
    s.replace(keyword, QStringLiteral("\\1"));
    return s;
}

} // namespace zdb
