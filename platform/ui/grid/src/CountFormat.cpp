/*
 * Cuts a footer format into prefix, number pattern and suffix in one pass, then lets the pattern
 * decide digits, decimals and grouping. The number is built as plain text first, and the given
 * separators go in last.
 */
#include "grid/CountFormat.h"

#include <cmath>

namespace grid {

namespace {
bool isPatternChar(QChar c) { return c == u'#' || c == u'0' || c == u',' || c == u'.'; }
} // namespace

QString formatCount(const QString& format, double count, QChar thousandSeparator, QChar decimalSeparator) {
    // Split into prefix, pattern and suffix; quoted texts are literal.
    QString prefix, pattern, suffix;
    int stage = 0; // 0 prefix, 1 pattern, 2 suffix
    for (int i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == u'"' || c == u'\'') {
            const int end = format.indexOf(c, i + 1);
            const QString lit = format.mid(i + 1, end < 0 ? -1 : end - i - 1);
            // A quoted text ends the pattern, so a '0' or '#' after it is copied into the suffix.
            if (stage == 1) stage = 2;
            (stage == 0 ? prefix : suffix) += lit;
            if (end < 0) break;
            i = end;
            continue;
        }
        // An unquoted '.' or ',' in the leading text already starts the pattern: "No. 0" has the
        // pattern "." and the suffix " 0". Such text needs quotes.
        if (stage < 2 && isPatternChar(c)) {
            stage = 1;
            pattern += c;
        } else {
            if (stage == 1) stage = 2;
            (stage == 0 ? prefix : suffix) += c;
        }
    }
    if (pattern.isEmpty()) return prefix + suffix;
    const bool group = pattern.contains(u',');
    const int dot = pattern.indexOf(u'.');
    const QString frac = dot < 0 ? QString() : pattern.mid(dot + 1).remove(u',');
    const int minDecimals = static_cast<int>(frac.count(u'0'));
    const int maxDecimals = static_cast<int>(frac.size());
    const QString intPart = (dot < 0 ? pattern : pattern.left(dot)).remove(u',');
    const int minInt = static_cast<int>(intPart.count(u'0'));

    const bool negative = count < 0;
    // Rounds to the most decimals allowed, then drops zeros beyond the required ones: 2.5 in
    // "0.0#" becomes "2.50", then "2.5".
    QString digits = QString::number(std::fabs(count), 'f', maxDecimals);
    QString ip = digits.section(u'.', 0, 0);
    QString fp = digits.contains(u'.') ? digits.section(u'.', 1) : QString();
    while (fp.size() > minDecimals && fp.endsWith(u'0')) fp.chop(1);
    while (ip.size() < minInt) ip.prepend(u'0');
    // Without a '0' before the point the lone zero goes: 0.5 in "#.##" gives ".5".
    if (ip == QLatin1String("0") && minInt == 0) ip.clear();
    if (group)
        for (int i = static_cast<int>(ip.size()) - 3; i > 0; i -= 3) ip.insert(i, thousandSeparator);
    QString number = ip;
    if (!fp.isEmpty()) number += decimalSeparator + fp;
    if (number.isEmpty()) number = QStringLiteral("0");
    return prefix + (negative ? QStringLiteral("-") : QString()) + number + suffix;
}

} // namespace grid
