/*
 * Finds secrets in a text and masks them. Replacing and testing share findSecret, so both agree on
 * what counts as an occurrence.
 */
#include "secrets/Scrub.h"

#include <algorithm>

namespace zdb::secrets {

namespace {

constexpr qsizetype kShortSecret = 4;

bool wordChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

// Where SECRET next stands in TEXT from FROM on, as scrubbed() replaces it; -1 when nowhere.
qsizetype findSecret(const QString& text, const QString& secret, qsizetype from) {
    for (qsizetype at = text.indexOf(secret, from); at >= 0; at = text.indexOf(secret, at + 1)) {
        if (secret.size() >= kShortSecret) return at;
        const qsizetype end = at + secret.size();
        // With the secret "ab", "table ab" matches at 6 and not at 1, where letters touch it. A
        // side of the secret that is itself no word character, such as the '#' of "a#", needs no
        // boundary.
        const bool alone = (at == 0 || !wordChar(text[at - 1]) || !wordChar(secret.front())) &&
                           (end >= text.size() || !wordChar(text[end]) || !wordChar(secret.back()));
        if (alone) return at;
    }
    return -1;
}

// Longest first, so that a secret holding another is taken out whole.
QStringList longestFirst(const QStringList& secrets) {
    QStringList ordered;
    for (const QString& s : secrets)
        if (!s.isEmpty() && !ordered.contains(s)) ordered << s;
    // Were "abcd" masked before "abcdef", the text "abcdef" would become "****ef" and show the
    // longer secret's tail.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const QString& a, const QString& b) { return a.size() > b.size(); });
    return ordered;
}

} // namespace

QString scrubbed(QString text, const QStringList& secrets) {
    static const QString mask = QStringLiteral("****");
    for (const QString& secret : longestFirst(secrets)) {
        qsizetype at = findSecret(text, secret, 0);
        while (at >= 0) {
            text.replace(at, secret.size(), mask);
            // Resuming after the mask keeps a secret such as "*" from matching the asterisks just
            // written and looping without end.
            at = findSecret(text, secret, at + mask.size());
        }
    }
    return text;
}

bool holdsSecret(const QString& text, const QStringList& secrets) {
    for (const QString& secret : secrets)
        if (!secret.isEmpty() && findSecret(text, secret, 0) >= 0) return true;
    return false;
}

} // namespace zdb::secrets
