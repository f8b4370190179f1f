/*
 * Splits an ODBC connection string in one left-to-right scan that serves both public functions,
 * each passing its own output list and null for the other. Every round finds the next '=', sets
 * aside the pieces before it that are no pair, reads the value and resumes after the ';' that ends
 * it.
 */
#include "secrets/OdbcPairs.h"

#include <QStringList>

namespace zdb::secrets {

namespace {

// Reads S into pairs and stray pieces.
void read(const QString& s, QList<OdbcPair>* pairs, QStringList* strays) {
    qsizetype i = 0;
    while (i < s.size()) {
        const qsizetype eq = s.indexOf(u'=', i);
        if (eq < 0) {
            const QString rest = s.mid(i).trimmed();
            if (strays && !rest.isEmpty())
                for (const QString& piece : rest.split(u';', Qt::SkipEmptyParts))
                    *strays << piece.trimmed();
            break;
        }
        // a ';' before the '=' ends pieces that were no pair: the key starts after the last of them
        qsizetype keyStart = i;
        // In "a;b;PWD=x" the last ';' before the '=' is at 3, so "a" and "b" are strays and the
        // key starts at 4.
        const qsizetype lastSemi = s.lastIndexOf(u';', eq);
        if (lastSemi >= i) {
            if (strays)
                for (const QString& piece : s.mid(i, lastSemi - i).split(u';', Qt::SkipEmptyParts))
                    if (!piece.trimmed().isEmpty()) *strays << piece.trimmed();
            keyStart = lastSemi + 1;
        }
        OdbcPair p{s.mid(keyStart, eq - keyStart).trimmed(), {}, keyStart, 0};
        while (p.begin < eq && s[p.begin].isSpace())
            ++p.begin;
        qsizetype j = eq + 1;
        while (j < s.size() && s[j] == u' ')
            ++j;
        if (j < s.size() && s[j] == u'{') {
            ++j;
            while (j < s.size()) {
                // "{a}}b}" reads as "a}b": the doubled brace adds one and the single one ends the
                // value. Without a closing brace the value runs to the end of the string.
                if (s[j] == u'}') {
                    if (j + 1 < s.size() && s[j + 1] == u'}') {
                        p.value += u'}';
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                p.value += s[j++];
            }
            // The search starts after the closing brace, so a ';' inside the braces does not end
            // the pair.
            const qsizetype semi = s.indexOf(u';', j);
            p.end = semi < 0 ? s.size() : semi;
            // text after the closing brace and before the ';' belongs to no pair
            const QString tail = s.mid(j, p.end - j).trimmed();
            if (strays && !tail.isEmpty()) *strays << tail;
            i = semi < 0 ? s.size() : semi + 1;
        } else {
            const qsizetype semi = s.indexOf(u';', j);
            p.end = semi < 0 ? s.size() : semi;
            p.value = s.mid(j, p.end - j).trimmed();
            i = semi < 0 ? s.size() : semi + 1;
        }
        if (!p.key.isEmpty() && pairs) pairs->push_back(p);
    }
}

} // namespace

QList<OdbcPair> odbcPairs(const QString& s) {
    QList<OdbcPair> out;
    read(s, &out, nullptr);
    return out;
}

QStringList odbcStrays(const QString& s) {
    QStringList out;
    read(s, nullptr, &out);
    return out;
}

} // namespace zdb::secrets
