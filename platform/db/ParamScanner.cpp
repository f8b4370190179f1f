/*
 * Rewrites named parameters as numbered placeholders in one pass from left to right and collects
 * their names. Quoted texts and comments are copied unchanged, so a colon inside them is never
 * taken for a parameter. Each branch moves i past what it consumed.
 */
#include "ParamScanner.h"

namespace zdb {

namespace {
// ASCII only, and a digit may come first, so ":1" is a parameter named "1".
bool isNameChar(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_' || u == '$' ||
           u == '#';
}
} // namespace

// A repeated name shares its number whatever its case: ":a, :B, :A" becomes "?1, ?2, ?1" with the
// names a and B.
ScannedSql scanParameters(const QString& text) {
    ScannedSql out;
    out.sql.reserve(text.size());
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text[i];
        if (c == u'\'' || c == u'"') {
            // Copy the quoted literal whole; a doubled quote inside is part of it.
            qsizetype j = i + 1;
            while (j < n) {
                if (text[j] == c) {
                    // Skipping both quotes keeps the literal open: 'it''s :x' is copied as one
                    // piece.
                    if (j + 1 < n && text[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // An unclosed literal runs to the end of the text.
            const qsizetype end = j < n ? j + 1 : n;
            out.sql += QStringView(text).mid(i, end - i);
            i = end;
            continue;
        }
        if (c == u'-' && i + 1 < n && text[i + 1] == u'-') {
            // A line comment is copied to its end: a colon in a remark declares nothing.
            qsizetype j = text.indexOf(u'\n', i);
            // The line feed itself is left to the main loop, which copies it as an ordinary
            // character.
            if (j < 0) j = n;
            out.sql += QStringView(text).mid(i, j - i);
            i = j;
            continue;
        }
        if (c == u'/' && i + 1 < n && text[i + 1] == u'*') {
            const qsizetype close = text.indexOf(QLatin1String("*/"), i + 2);
            const qsizetype end = close < 0 ? n : close + 2;
            out.sql += QStringView(text).mid(i, end - i);
            i = end;
            continue;
        }
        if (c == u':') {
            // A doubled colon is an escape for one plain colon: "a::b" comes out as "a:b" and
            // declares nothing, because i is already past both colons.
            if (i + 1 < n && text[i + 1] == u':') {
                out.sql += u':';
                i += 2;
                continue;
            }
            qsizetype j = i + 1;
            while (j < n && isNameChar(text[j])) ++j;
            if (j == i + 1) { // a lone colon (":=" and the like) stays
                out.sql += c;
                ++i;
                continue;
            }
            const QString name = text.mid(i + 1, j - i - 1);
            int index = -1;
            // A linear search by name; the first spelling met is the one kept.
            for (int k = 0; k < out.names.size(); ++k)
                if (out.names[k].compare(name, Qt::CaseInsensitive) == 0) {
                    index = k;
                    break;
                }
            if (index < 0) {
                out.names << name;
                index = static_cast<int>(out.names.size()) - 1;
            }
            // Placeholders count from 1 while names is indexed from 0.
            out.sql += u'?' + QString::number(index + 1);
            i = j;
            continue;
        }
        out.sql += c;
        ++i;
    }
    return out;
}

} // namespace zdb
