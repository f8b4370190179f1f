// libFuzzer target for the named-parameter scanner.
//
// The input is scanned twice:
//  - as it stands: every declared name is written in the input after a colon, names are distinct in any
//    letter case, and every declared parameter has its placeholder in the result;
//  - as the pieces of a statement built from it ('`' separates pieces; each piece in turn is plain text, a
//    parameter name, a quoted literal, doubled colons or a line comment), whose exact result is written out
//    beside it: placeholders by first appearance, literals copied unchanged, "::" as ":".

#include <QString>
#include <QStringList>

#include "../FuzzCheck.h"
#include "ParamScanner.h"

#include <cstddef>
#include <cstdint>

namespace {

using fuzz::check;

bool isNameChar(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_' || u == '$' ||
           u == '#';
}

void checkAsItStands(const QString& in) {
    const zdb::ScannedSql out = zdb::scanParameters(in);
    for (qsizetype k = 0; k < out.names.size(); ++k) {
        const QString& name = out.names[k];
        check(!name.isEmpty(), "a declared name is not empty");
        for (QChar c : name)
            check(isNameChar(c), "a declared name holds name characters only");
        check(in.contains(u':' + name), "every declared name is written in the input after a colon");
        for (qsizetype j = 0; j < k; ++j)
            check(out.names[j].compare(name, Qt::CaseInsensitive) != 0, "one name in any letter case is one parameter");
        check(out.sql.contains(u'?' + QString::number(k + 1)), "every declared parameter has its placeholder");
    }
}

// Text without colons, quotes or comment openings, so it can stand anywhere; a colon becomes a lone colon.
QString plain(const QString& s) {
    QString out;
    for (QChar c : s) {
        if (c == u'\'' || c == u'"') continue;
        if (!out.isEmpty() && ((c == u'-' && out.back() == u'-') || (c == u'*' && out.back() == u'/'))) continue;
        out += c;
        if (c == u':') out += u' ';
    }
    return out;
}

void checkBuilt(const QString& in) {
    const QStringList parts = in.split(u'`');
    QString sql, expected;
    QStringList names;
    int occurrences = 0;
    for (qsizetype k = 0; k < parts.size(); ++k) {
        const QString& p = parts[k];
        switch (k % 5) {
        case 0: {
            const QString t = plain(p);
            sql += t;
            expected += t;
            break;
        }
        case 1: {
            QString name;
            for (QChar c : p)
                if (isNameChar(c)) name += c;
            if (name.isEmpty()) break;
            qsizetype index = -1;
            for (qsizetype j = 0; j < names.size() && index < 0; ++j)
                if (names[j].compare(name, Qt::CaseInsensitive) == 0) index = j;
            if (index < 0) {
                names << name;
                index = names.size() - 1;
            }
            ++occurrences;
            // The blank ends the name whatever piece comes next.
            sql += u':' + name + u' ';
            expected += u'?' + QString::number(index + 1) + u' ';
            break;
        }
        case 2: {
            const QChar q = (k / 5) % 2 ? u'"' : u'\'';
            QString lit = q;
            for (QChar c : p) {
                lit += c;
                if (c == q) lit += c; // a doubled quote stays inside the literal
            }
            lit += q;
            sql += lit;
            expected += lit;
            break;
        }
        case 3: {
            const QString t = plain(p);
            sql += QStringLiteral("::") + t;
            expected += u':' + t;
            break;
        }
        case 4: {
            const QString t = plain(p).remove(u'\n');
            sql += QStringLiteral("-- ") + t + u'\n';
            expected += QStringLiteral("-- ") + t + u'\n';
            break;
        }
        }
    }
    const zdb::ScannedSql out = zdb::scanParameters(sql);
    check(out.names == names, "names are declared once each, in order of first appearance, as first written");
    check(out.sql == expected, "placeholders by name, literals unchanged, a doubled colon as one");
    // Counted apart from the text comparison so a failure says which rule broke.
    qsizetype placeholders = 0;
    for (qsizetype j = 0; j + 1 < out.sql.size(); ++j)
        if (out.sql[j] == u'?' && out.sql[j + 1].isDigit()) ++placeholders;
    qsizetype inExpected = 0;
    for (qsizetype j = 0; j + 1 < expected.size(); ++j)
        if (expected[j] == u'?' && expected[j + 1].isDigit()) ++inExpected;
    check(placeholders == inExpected && inExpected >= occurrences, "one placeholder per occurrence");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString in = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    checkAsItStands(in);
    checkBuilt(in);
    return 0;
}
