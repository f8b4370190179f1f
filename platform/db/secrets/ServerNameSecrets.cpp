#include "secrets/ServerNameSecrets.h"

#include "secrets/OdbcPairs.h"
#include "secrets/Scrub.h"

#include <QRegularExpression>
#include <libpq-fe.h>

namespace zdb::secrets {

namespace {

// Pairs: a name no reader of ours claims that still holds key=value pairs after a blank, ';' or a scheme's ':',
// or credentials (a mistyped keyword, an unknown scheme): no file anyone meant, and every value in it may be a
// password. A lone "a=b" stays a file name.
enum class Form { File, Uri, Keywords, Odbc, Pairs };

// What a reading found: the passwords themselves (strong) and pieces that may be parts of one (loose), and
// the text with the passwords taken out.
struct Reading {
    QStringList strong;
    QStringList loose;
    QString shown;
};

// libpq's keywords, as libpq itself lists them.
const QStringList& libpqKeywords() {
    static const QStringList words = [] {
        QStringList w;
        char* error = nullptr;
        PQconninfoOption* options = PQconninfoParse("", &error);
        if (error) PQfreemem(error);
        for (PQconninfoOption* o = options; o && o->keyword; ++o)
            w << QString::fromLatin1(o->keyword);
        PQconninfoFree(options);
        return w;
    }();
    return words;
}

bool isUri(const QString& s) {
    return s.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
           s.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

Form formOf(const QString& s) {
    if (isUri(s)) return Form::Uri;
    static const QRegularExpression odbc(QStringLiteral("^odbc(\\+[a-z]+)?:"),
                                         QRegularExpression::CaseInsensitiveOption);
    if (odbc.match(s).hasMatch()) return Form::Odbc;
    static const QRegularExpression keyword(QStringLiteral("^([A-Za-z_]+)\\s*="));
    const auto m = keyword.match(s);
    if (m.hasMatch() && libpqKeywords().contains(m.captured(1))) return Form::Keywords;
    static const QRegularExpression pairs(
        QStringLiteral("[\\s;:][A-Za-z_][A-Za-z0-9_.+-]*\\s*=|^[A-Za-z][A-Za-z0-9+.-]*:(//)?[^/@\\s]*:[^@\\s]*@"));
    if (pairs.match(s).hasMatch()) return Form::Pairs;
    return Form::File;
}

// libpq's own reading: nothing when it cannot read S, else whether it finds a password.
std::optional<bool> libpqFindsPassword(const QString& s, QString* reason = nullptr) {
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(s.toUtf8().constData(), &error);
    if (!options) {
        if (reason)
            *reason = QString::fromUtf8(error ? error : "out of memory").section(u'\n', 0, 0).trimmed();
        if (error) PQfreemem(error);
        return std::nullopt;
    }
    bool found = false;
    for (PQconninfoOption* o = options; o->keyword; ++o)
        if (qstrcmp(o->keyword, "password") == 0 && o->val && *o->val) found = true;
    PQconninfoFree(options);
    return found;
}

QStringList libpqPasswords(const QString& s) {
    QStringList out;
    PQconninfoOption* options = PQconninfoParse(s.toUtf8().constData(), nullptr);
    for (PQconninfoOption* o = options; o && o->keyword; ++o)
        if (qstrcmp(o->keyword, "password") == 0 && o->val && *o->val) out << QString::fromUtf8(o->val);
    PQconninfoFree(options);
    return out;
}

QString percentDecoded(const QString& s) {
    return QString::fromUtf8(QByteArray::fromPercentEncoding(s.toUtf8()));
}

Reading read(const QString& s);

// A URI: the password of its user credentials (before the first '@' that comes before any '/') and every
// query parameter named password (the name may be percent-encoded too).
Reading readUri(const QString& s) {
    Reading r;
    const qsizetype start = s.indexOf(QLatin1String("://")) + 3;
    qsizetype p = start;
    while (p < s.size() && s[p] != u'@' && s[p] != u'/')
        ++p;
    QString authority;
    qsizetype rest = start;
    if (p < s.size() && s[p] == u'@') {
        const qsizetype colon = s.indexOf(u':', start);
        if (colon >= 0 && colon < p) {
            const QString raw = s.mid(colon + 1, p - colon - 1);
            r.strong << raw << percentDecoded(raw);
            authority = s.mid(start, colon - start) + u'@';
        } else {
            authority = s.mid(start, p - start + 1);
        }
        rest = p + 1;
    } else {
        // A password that holds an unencoded '/' makes libpq read host and port out of it: what stands
        // between the first ':' and the last '@' before the query was meant as one.
        const qsizetype q = s.indexOf(u'?', start);
        const qsizetype lastAt = s.lastIndexOf(u'@', q < 0 ? -1 : q - 1);
        const qsizetype colon = s.indexOf(u':', start);
        if (lastAt > start && colon >= 0 && colon < lastAt) {
            const QString meant = s.mid(colon + 1, lastAt - colon - 1);
            r.loose << meant << meant.split(u'/', Qt::SkipEmptyParts) << percentDecoded(meant);
            authority = s.mid(start, colon - start) + u'@';
            rest = lastAt + 1;
        }
    }
    const qsizetype q = s.indexOf(u'?', rest);
    r.shown = s.left(start) + authority + s.mid(rest, (q < 0 ? s.size() : q) - rest);
    if (q >= 0) {
        QStringList kept;
        for (const QString& param : s.mid(q + 1).split(u'&')) {
            const qsizetype eq = param.indexOf(u'=');
            const QString key = percentDecoded(eq < 0 ? param : param.left(eq));
            const QString value = eq < 0 ? QString() : param.mid(eq + 1);
            if (key == QLatin1String("password")) {
                r.strong << value << percentDecoded(value);
                continue;
            }
            if (key == QLatin1String("dbname") && !value.isEmpty()) {
                const Reading inner = read(percentDecoded(value));
                r.strong << inner.strong;
                r.loose << inner.loose;
            }
            kept << param;
        }
        if (!kept.isEmpty()) r.shown += u'?' + kept.join(u'&');
    }
    return r;
}

struct Token {
    QString key;
    QString value; // as libpq reads it
    QString raw;   // as written, quotes included
    qsizetype begin = 0;
    qsizetype end = 0;
    bool pair = true; // false: a word without '=' or an unterminated quoted value
};

// libpq's keyword syntax: key = value, a value either up to the next blank (a backslash takes the next
// character as it is) or in single quotes (backslash escapes). Words that are no pair are kept as tokens too.
QList<Token> keywordTokens(const QString& s) {
    QList<Token> out;
    qsizetype i = 0;
    while (i < s.size()) {
        while (i < s.size() && s[i].isSpace())
            ++i;
        if (i >= s.size()) break;
        Token t;
        t.begin = i;
        while (i < s.size() && s[i] != u'=' && !s[i].isSpace())
            ++i;
        t.key = s.mid(t.begin, i - t.begin);
        qsizetype j = i;
        while (j < s.size() && s[j].isSpace())
            ++j;
        if (j >= s.size() || s[j] != u'=') {
            t.pair = false;
            t.end = i;
            t.raw = t.key;
            out << t;
            continue;
        }
        j += 1;
        while (j < s.size() && s[j].isSpace())
            ++j;
        const qsizetype valueStart = j;
        if (j < s.size() && s[j] == u'\'') {
            ++j;
            bool closed = false;
            while (j < s.size()) {
                if (s[j] == u'\\' && j + 1 < s.size()) {
                    t.value += s[j + 1];
                    j += 2;
                } else if (s[j] == u'\'') {
                    ++j;
                    closed = true;
                    break;
                } else {
                    t.value += s[j++];
                }
            }
            t.pair = closed;
        } else {
            while (j < s.size() && !s[j].isSpace()) {
                if (s[j] == u'\\' && j + 1 < s.size()) ++j;
                t.value += s[j++];
            }
        }
        t.raw = s.mid(valueStart, j - valueStart);
        t.end = j;
        out << t;
        i = j;
    }
    return out;
}

QString quotedKeywordValue(const QString& v) {
    static const QRegularExpression plain(QStringLiteral("^[^\\s'\\\\]+$"));
    if (plain.match(v).hasMatch()) return v;
    QString e = v;
    e.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + e + u'\'';
}

// A keyword string. When libpq cannot read it, every word from a password up to the next known keyword may
// be part of that password, and only known keywords are kept for showing.
Reading readKeywords(const QString& s) {
    Reading r;
    const bool readable = libpqFindsPassword(s).has_value();
    QStringList kept;
    bool inPassword = false;
    for (const Token& t : keywordTokens(s)) {
        const bool known = t.pair && libpqKeywords().contains(t.key);
        if (known) inPassword = false;
        if (t.pair && t.key == QLatin1String("password")) {
            r.strong << t.value << t.raw;
            if (t.raw.size() > 2 && t.raw.startsWith(u'\'')) r.strong << t.raw.mid(1, t.raw.size() - 2);
            inPassword = true;
            continue;
        }
        if (!t.pair || !known) {
            r.loose << t.raw << t.value;
            if (inPassword || !readable) r.loose << t.key;
            if (!readable) continue;
        }
        if (t.pair && t.key == QLatin1String("dbname") && (t.value.contains(u'=') || isUri(t.value))) {
            const Reading inner = read(t.value);
            r.strong << inner.strong;
            r.loose << inner.loose;
            kept << QStringLiteral("dbname=") + quotedKeywordValue(inner.shown);
            continue;
        }
        kept << s.mid(t.begin, t.end - t.begin);
    }
    r.shown = kept.join(u' ');
    return r;
}

// An ODBC connection string after its "odbc...:" prefix: PWD and Password, and psqlODBC's Pqopt, which is a
// libpq keyword string of its own.
Reading readOdbc(const QString& s) {
    Reading r;
    const qsizetype colon = s.indexOf(u':');
    const QString cs = s.mid(colon + 1);
    QStringList kept;
    for (const OdbcPair& p : odbcPairs(cs)) {
        const QString key = p.key.toUpper();
        if (key == QLatin1String("PWD") || key == QLatin1String("PASSWORD")) {
            QString written = p.value;
            written.replace(u'}', QStringLiteral("}}"));
            r.strong << p.value << written;
            continue;
        }
        if (key == QLatin1String("PQOPT")) {
            const Reading inner = readKeywords(p.value);
            for (const QString& secret : inner.strong) {
                QString written = secret;
                written.replace(u'}', QStringLiteral("}}"));
                r.strong << secret << written;
            }
            r.loose << inner.loose;
            if (inner.shown.trimmed().isEmpty()) continue;
            QString v = inner.shown;
            v.replace(u'}', QStringLiteral("}}"));
            kept << p.key + QStringLiteral("={") + v + u'}';
            continue;
        }
        kept << cs.mid(p.begin, p.end - p.begin).trimmed();
    }
    r.loose << odbcStrays(cs);
    r.shown = s.left(colon + 1) + kept.join(u';');
    return r;
}

// A name of no known form with pairs in it: every value is taken for a secret, and is shown as "****".
Reading readPairs(const QString& s) {
    Reading r;
    // a value as libpq quotes it ('...' with backslash escapes), as ODBC braces it ({...} with }}), or bare
    static const QRegularExpression pair(QStringLiteral(
        "([A-Za-z_][A-Za-z0-9_.+-]*\\s*=\\s*)('(?:[^'\\\\]|\\\\.)*'|\\{(?:[^}]|\\}\\})*\\}|[^\\s;]*)"));
    static const QRegularExpression credentials(QStringLiteral("(://|:)([^/@\\s:]*):([^@\\s]*)@"));
    r.shown = s;
    const auto c = credentials.match(s);
    if (c.hasMatch() && !c.captured(3).isEmpty()) {
        r.strong << c.captured(3) << percentDecoded(c.captured(3));
        r.shown.replace(c.capturedStart(3), c.capturedLength(3), QStringLiteral("****"));
    }
    QString shown;
    qsizetype at = 0;
    for (auto it = pair.globalMatch(r.shown); it.hasNext();) {
        const auto m = it.next();
        const QString value = m.captured(2);
        if (!value.isEmpty() && value != QLatin1String("****")) {
            (value.size() >= 4 ? r.strong : r.loose) << value;
            QString inner = value.mid(1, value.size() - 2);
            if (value.startsWith(u'{')) r.strong << inner << inner.replace(QStringLiteral("}}"), QStringLiteral("}"));
            if (value.startsWith(u'\'')) {
                static const QRegularExpression escape(QStringLiteral("\\\\(.)"));
                r.strong << inner << inner.replace(escape, QStringLiteral("\\1"));
            }
        }
        shown += r.shown.mid(at, m.capturedStart(2) - at) + (value.isEmpty() ? QString() : QStringLiteral("****"));
        at = m.capturedEnd(2);
    }
    r.shown = shown + r.shown.mid(at);
    return r;
}

Reading read(const QString& serverName) {
    const QString s = serverName.trimmed();
    Reading r;
    switch (formOf(s)) {
    case Form::File:
        r.shown = serverName;
        return r;
    case Form::Pairs:
        r = readPairs(s);
        break;
    case Form::Odbc:
        r = readOdbc(s);
        break;
    case Form::Uri:
        r = readUri(s);
        r.strong << libpqPasswords(s);
        break;
    case Form::Keywords:
        r = readKeywords(s);
        r.strong << libpqPasswords(s);
        break;
    }
    r.strong.removeAll(QString());
    r.strong.removeDuplicates();
    r.loose.removeAll(QString());
    r.loose.removeDuplicates();
    return r;
}

} // namespace

QStringList secretsIn(const QString& serverName) {
    const Reading r = read(serverName);
    return r.strong + r.loose;
}

QString shownServerName(const QString& serverName) {
    const QString s = serverName.trimmed();
    const Form form = formOf(s);
    if (form == Form::File) return serverName;
    const Reading r = read(s);
    // What is shown must neither hold a password found nor give libpq one to read.
    bool safe = !holdsSecret(r.shown, r.strong);
    if (safe && form != Form::Odbc && form != Form::Pairs) safe = libpqFindsPassword(r.shown) != std::optional<bool>(true);
    if (safe && !r.shown.trimmed().isEmpty()) return r.shown;
    const qsizetype kept = form == Form::Odbc  ? s.indexOf(u':') + 1
                           : form == Form::Uri ? s.indexOf(QLatin1String("://")) + 3
                                               : 0;
    return s.left(kept) + QStringLiteral("...");
}

bool holdsPairsOfNoKnownForm(const QString& serverName) {
    return formOf(serverName.trimmed()) == Form::Pairs;
}

std::optional<QString> unreadableReason(const QString& serverName) {
    const QString s = serverName.trimmed();
    const Form form = formOf(s);
    if (form != Form::Uri && form != Form::Keywords) return std::nullopt;
    QString reason;
    if (libpqFindsPassword(s, &reason)) return std::nullopt;
    static const QRegularExpression quoted(QStringLiteral("\"[^\"]*\""));
    QString masked;
    qsizetype at = 0;
    for (auto it = quoted.globalMatch(reason); it.hasNext();) {
        const auto m = it.next();
        masked += reason.mid(at, m.capturedStart() - at);
        masked += m.captured() == QLatin1String("\"=\"") ? m.captured() : QStringLiteral("\"****\"");
        at = m.capturedEnd();
    }
    masked += reason.mid(at);
    return scrubbed(masked, secretsIn(s));
}

} // namespace zdb::secrets
