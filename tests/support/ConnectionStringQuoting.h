#pragma once
// A value written into a connection string as its readers take it back: quoted for libpq's keyword strings,
// braced for ODBC's. Header-only, so the tests of the engine's core take it without the test support library.
#include <QString>

namespace testsupport {

inline QString libpqQuoted(const QString& v) {
    QString e = v;
    e.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + e + u'\'';
}

inline QString odbcBraced(const QString& v) {
    QString e = v;
    e.replace(u'}', QStringLiteral("}}"));
    return u'{' + e + u'}';
}

} // namespace testsupport
