// libFuzzer target for the text replacement and the SQL section switch.
//
// Input, one field a line: section names (separated by blanks), the searched text, the replacement, then the
// text itself (the rest of the input). Three things are checked on every input:
//  - the replacement equals an independent split-and-join of the text;
//  - switching a name off and on again gives a well-formed text back byte for byte, and the query form of
//    the switch gives the same text as the plain form;
//  - a text built from the input's pieces (every '`'-delimited piece becomes a section of a name) switches
//    off, on, and one name at a time exactly as written out by hand.

#include <QString>
#include <QStringList>

#include "../FuzzCheck.h"
#include "Query.h"
#include "SqlSections.h"

#include <cstddef>
#include <cstdint>

namespace {

using fuzz::check;

QString text(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

bool isPlainName(const QString& n) {
    if (n.isEmpty()) return false;
    for (QChar c : n)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'_') return false;
    return true;
}

bool hasMarkerText(const QString& s) {
    return s.contains(QLatin1String("(I)")) || s.contains(QLatin1String("(F)")) || s.contains(QLatin1String("(R)"));
}

// Every start marker of `n` is followed by its end marker before the next start, and the text holds no
// switched-off section: the shape the switch promises to restore.
bool wellFormed(const QString& s, const QString& n) {
    if (s.contains(QLatin1String("(R)"))) return false;
    const QString start = QStringLiteral("/*") + n + QStringLiteral("(I)*/");
    const QString end = QStringLiteral("/*") + n + QStringLiteral("(F)*/");
    qsizetype at = 0;
    for (;;) {
        const qsizetype i = s.indexOf(start, at);
        const qsizetype f = s.indexOf(end, at);
        if (i < 0) return f < 0;
        if (f < i + start.size()) return false; // an end sharing the start's last "/" ends no section
        const qsizetype nextStart = s.indexOf(start, i + start.size());
        if (nextStart >= 0 && nextStart < f) return false;
        at = f + end.size();
    }
}

void checkReplacement(const QString& t, const QString& find, const QString& repl) {
    const QString got = SubstituiTexto(t, find, repl);
    const QString expected = find.isEmpty() ? t : t.split(find, Qt::KeepEmptyParts, Qt::CaseSensitive).join(repl);
    check(got == expected, "SubstituiTexto replaces each occurrence, left to right, without rescanning");
}

void checkRawText(const QString& t, const QStringList& names) {
    // Anything is switched without hanging; the query form only adds the split into lines.
    zdb::Query q;
    q.setText(t);
    const QString asLines = q.text();
    for (bool on : {false, true}) {
        const QString plain = AlternaSecoesTexto(asLines, names, on);
        AlternaSecoesSQL(q, names, on);
        if (!plain.contains(u'\r')) check(q.text() == plain, "AlternaSecoesSQL gives the text AlternaSecoesTexto gives");
        q.setText(asLines);
    }
    for (const QString& n : names) {
        if (!isPlainName(n) || !wellFormed(t, n)) continue;
        const QString off = AlternaSecoesTexto(t, {n}, false);
        check(!off.contains(QStringLiteral("/*") + n + QStringLiteral("(I)*/")), "switching off leaves no start marker");
        check(AlternaSecoesTexto(off, {n}, true) == t, "off then on gives a well-formed text back byte for byte");
        check(AlternaSecoesTexto(t, {n}, true) == t, "switching on what is on changes nothing");
        check(AlternaSecoesTexto(off, {n}, false) == off, "switching off what is off changes nothing");
    }
}

struct Piece {
    QString text;
    QString name; // empty: plain text between sections
};

QString writeOut(const std::vector<Piece>& pieces, const QStringList& onNames) {
    QString s;
    for (const Piece& p : pieces) {
        if (p.name.isEmpty())
            s += p.text;
        else if (onNames.contains(p.name))
            s += QStringLiteral("/*") + p.name + QStringLiteral("(I)*/") + p.text + QStringLiteral("/*") + p.name +
                 QStringLiteral("(F)*/");
        else // switched off: one comment, every colon doubled so no parameter is declared
            s += QStringLiteral("/*") + p.name + QStringLiteral("(R)") + QString(p.text).replace(u':', QLatin1String("::")) +
                 p.name + QStringLiteral("(R)*/");
    }
    return s;
}

void checkBuiltText(const QString& t, const QStringList& names) {
    QStringList plainNames;
    for (const QString& n : names)
        if (isPlainName(n) && !plainNames.contains(n) && !hasMarkerText(n)) plainNames << n;
    if (plainNames.isEmpty() || hasMarkerText(t)) return;
    std::vector<Piece> pieces;
    const QStringList parts = t.split(u'`');
    for (qsizetype k = 0; k < parts.size(); ++k)
        pieces.push_back({parts[k], k % 2 ? plainNames[(k / 2) % plainNames.size()] : QString()});

    const QString allOn = writeOut(pieces, plainNames);
    const QString allOff = writeOut(pieces, {});
    // Pieces may form markers with the markers around them: a section ending in "/*" reads, switched off, as
    // "/*N(R)" + "*/" at its end. The switch replaces every marker inside a section, as the suite's routine
    // does, so such a text has no single right answer and is left to checkRawText.
    for (const QString& n : plainNames) {
        qsizetype sections = 0;
        for (const Piece& p : pieces) sections += p.name == n ? 1 : 0;
        const QString off[] = {QStringLiteral("/*") + n + QStringLiteral("(R)"), n + QStringLiteral("(R)*/")};
        const QString on[] = {QStringLiteral("/*") + n + QStringLiteral("(I)*/"), QStringLiteral("/*") + n + QStringLiteral("(F)*/")};
        for (const QString& m : off)
            if (allOff.count(m) != sections) return;
        for (const QString& m : on)
            if (allOn.count(m) != sections) return;
    }
    check(AlternaSecoesTexto(allOn, plainNames, false) == allOff, "every section switches off");
    check(AlternaSecoesTexto(allOff, plainNames, true) == allOn, "every section switches back on");
    for (const QString& n : plainNames) {
        check(AlternaSecoesTexto(allOff, {n}, true) == writeOut(pieces, {n}), "one name switches on alone");
        QStringList others = plainNames;
        others.removeAll(n);
        check(AlternaSecoesTexto(allOn, {n}, false) == writeOut(pieces, others), "one name switches off alone");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string_view> f = fuzz::splitFields(data, size, 4);
    QStringList names = text(f[0]).split(u' ', Qt::SkipEmptyParts);
    if (names.size() > 8) names = names.mid(0, 8);
    const QString find = text(f[1]);
    const QString repl = text(f[2]);
    const QString t = text(f[3]);

    checkReplacement(t, find, repl);
    checkRawText(t, names);
    checkBuiltText(t, names);
    return 0;
}
