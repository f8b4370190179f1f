/*
 * Turns a value into display text under a mask, or into a plain form when the mask is empty.
 * formatMask chooses the route by the value's type first and by the mask second: dates and times
 * go to formatDateTime, numbers to formatNumeric, and a number under a date mask is read as a day
 * number. The numeric route splits the mask into sections, parses the one that applies, rounds on
 * decimal digits and then adds padding, grouping and the locale's separators. Choosing a section
 * and printing it share the same rounding, so the sign shown agrees with the digits.
 */
#include "report/FormatMask.h"

#include "common/QtDayNumber.h"

#include <QDateTime>
#include <charconv>
#include <cmath>
#include <vector>

namespace report {
namespace {

// Placeholders after the 18th decimal are still consumed as part of the number, but they add no
// more places.
constexpr int kMaxDecimals = 18;

// Booleans are not listed, so formatMask returns them as their plain text whatever the mask.
bool isNumericType(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

bool isDateType(const QVariant& v) {
    const int t = v.typeId();
    return t == QMetaType::QDate || t == QMetaType::QDateTime || t == QMetaType::QTime;
}

// Reads a number from a numeric variant or from a text holding a number written with '.' or the
// locale's decimal separator.
bool toNumber(const QVariant& v, const QLocale& locale, double& out) {
    if (isNumericType(v)) {
        out = v.toDouble();
        return true;
    }
    if (v.typeId() != QMetaType::QString) return false;
    const QString s = v.toString().trimmed();
    if (s.isEmpty()) return false;
    bool ok = false;
    // The '.' reading is tried first and wins where both are possible: under pt-BR the text
    // "1.234" is 1.234, not 1234, while "1.234,5" fails here and is then read by the locale as
    // 1234.5.
    out = QLocale::c().toDouble(s, &ok);
    if (!ok) out = locale.toDouble(s, &ok);
    return ok;
}

// Splits a mask on ';' outside quotes.
std::vector<QString> splitSections(const QString& mask) {
    // Starting with one part means sections[0] exists even for an empty mask. Quotes stay in the
    // parts, because parseSection needs them to tell literal text from placeholders.
    std::vector<QString> parts(1);
    QChar quote;
    for (QChar c : mask) {
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u';') {
            parts.emplace_back();
            continue;
        }
        parts.back().append(c);
    }
    return parts;
}

// What one mask section asks for. "#,##0.0#" gives grouping, minInt 1, minFrac 1 and maxFrac 2:
// the value is rounded to maxFrac places, then trailing zeros are dropped down to minFrac.
struct NumberSection {
    QString prefix, suffix;
    bool grouping = false;
    int minInt = 0;
    int minFrac = 0;
    int maxFrac = 0;
    bool hasPlaceholder = false;
};

// Copies literal text, dropping the quotes around quoted parts.
void appendLiteral(QString& out, const QString& text, int& i) {
    // On return `i` is on the last character used, since the calling loops add one themselves. An
    // unclosed quote takes the rest of the text.
    const QChar c = text[i];
    if (c == u'\'' || c == u'"') {
        int j = i + 1;
        while (j < text.size() && text[j] != c)
            out.append(text[j++]);
        i = j; // on the closing quote (or past the end)
    } else {
        out.append(c);
    }
}

NumberSection parseSection(const QString& s) {
    NumberSection sec;
    int i = 0;
    const int n = int(s.size());
    auto isFormat = [](QChar c) { return c == u'0' || c == u'#' || c == u',' || c == u'.'; };
    for (; i < n; ++i) {
        const QChar c = s[i];
        // A ',' or '.' opens the number only when another format character follows, so the dot in
        // "No. 0" stays in the prefix while ".00" starts at its dot.
        if (c == u'0' || c == u'#' || ((c == u',' || c == u'.') && i + 1 < n && isFormat(s[i + 1]))) break;
        appendLiteral(sec.prefix, s, i);
    }
    bool inFrac = false;
    for (; i < n && isFormat(s[i]); ++i) {
        const QChar c = s[i];
        if (c == u'.') {
            // A second point ends the number, and the rest of the section becomes the suffix.
            if (inFrac) break;
            inFrac = true;
        } else if (c == u',') {
            if (!inFrac) sec.grouping = true;
        } else {
            sec.hasPlaceholder = true;
            if (inFrac) {
                sec.maxFrac = std::min(sec.maxFrac + 1, kMaxDecimals);
                // A '0' also makes the places before it required: "0.#0" has two fixed decimals.
                if (c == u'0') sec.minFrac = sec.maxFrac;
            } else if (c == u'0') {
                sec.minInt = std::min(sec.minInt + 1, 64);
            }
        }
    }
    for (; i < n; ++i)
        appendLiteral(sec.suffix, s, i);
    return sec;
}

// The decimal a float stands for, as plain digits "123.45": its first 15 significant digits, all that a
// double carries from text and back. The digits after them are the noise of binary arithmetic, which
// differs with the order of a sum and between a server that computes in decimal and one in binary.
QString decimalDigits(double absValue) {
    if (absValue == 0.0) return QStringLiteral("0");
    // "d.dddddddddddddde+XX" in any locale
    char e[32];
    // The fixed layout is what the indexes below rely on: the first digit at 0, the point at 1,
    // fourteen digits from 2 to 15, 'e' at 16 and the exponent's sign at 17. The value must be
    // finite, which formatNumeric ensures.
    const char* end = std::to_chars(e, e + sizeof e, absValue, std::chars_format::scientific, 14).ptr;
    char digits[15];
    digits[0] = e[0];
    for (int i = 0; i < 14; ++i)
        digits[i + 1] = e[i + 2];
    int exponent = 0;
    // from_chars accepts a minus sign but not a plus, so a plus is stepped over.
    std::from_chars(e[17] == '+' ? e + 18 : e + 17, end, exponent);
    int last = 14; // the last digit that is not a trailing zero
    while (last > 0 && digits[last] == '0')
        --last;
    char out[400]; // 10^308 has 309 digits; 5e-324 needs 340 characters
    int n = 0;
    // 123.45 has exponent 2 and its last nonzero digit at index 4, so three digits go before the
    // point and two after. For 1200 the digits end before the exponent does, and no point is
    // written.
    if (exponent >= 0) {
        for (int i = 0; i <= exponent; ++i)
            out[n++] = i <= 14 ? digits[i] : '0';
        if (last > exponent) {
            out[n++] = '.';
            for (int i = exponent + 1; i <= last; ++i)
                out[n++] = digits[i];
        }
    } else {
        out[n++] = '0';
        out[n++] = '.';
        // 0.05 has exponent -2, so one zero goes between the point and the 5.
        for (int i = 0; i < -exponent - 1; ++i)
            out[n++] = '0';
        for (int i = 0; i <= last; ++i)
            out[n++] = digits[i];
    }
    return QString::fromLatin1(out, n);
}

// Rounds |value| to `decimals` places, half away from zero, as plain digits "123.450". Rounding works
// on the decimal the double stands for, so 2.675 rounds as written (2.68), not as stored.
QString roundedDigits(double absValue, int decimals) {
    const QString decimal = decimalDigits(absValue);
    QString intPart = decimal.section(u'.', 0, 0);
    QString frac = decimal.section(u'.', 1, 1);
    bool roundUp = false;
    // For 2.675 at two places, the third decimal '5' sets roundUp, the fraction is cut to "67",
    // and the carry below turns "267" into "268".
    if (frac.size() > decimals) {
        roundUp = frac[decimals] >= u'5';
        frac.truncate(decimals);
    }
    while (frac.size() < decimals)
        frac.append(u'0');
    QString all = intPart + frac;
    if (roundUp) {
        int i = int(all.size()) - 1;
        for (; i >= 0; --i) {
            if (all[i] == u'9') {
                all[i] = u'0';
            } else {
                all[i] = QChar(all[i].unicode() + 1);
                break;
            }
        }
        // The carry ran through every digit: 9.99 at one place goes from "99" to "00" and becomes
        // "100", which is split as "10.0".
        if (i < 0) all.prepend(u'1');
    }
    const int intLen = int(all.size()) - decimals;
    return decimals > 0 ? all.left(intLen) + u'.' + all.mid(intLen) : all;
}

QString formatNumber(const NumberSection& sec, double absValue, const QLocale& locale) {
    QString digits = roundedDigits(absValue, sec.maxFrac);
    QString intPart = digits.section(u'.', 0, 0);
    QString fracPart = digits.section(u'.', 1, 1);
    while (fracPart.size() > sec.minFrac && fracPart.endsWith(u'0'))
        fracPart.chop(1);
    // Without a required integer digit the lone zero goes, so "#.00" shows 0.5 as ".50", and a
    // zero section made only of literal text prints just that text.
    if (intPart == u"0" && sec.minInt == 0) intPart.clear();
    while (intPart.size() < sec.minInt)
        intPart.prepend(u'0');
    if (sec.grouping && intPart.size() > 3) {
        const QString group = locale.groupSeparator();
        QString grouped;
        const int len = int(intPart.size());
        for (int k = 0; k < len; ++k) {
            // A separator goes in wherever a multiple of three digits remains: for 1234567, before
            // the 2 and before the 5. Zeros added by padding are grouped as well.
            if (k > 0 && (len - k) % 3 == 0) grouped += group;
            grouped += intPart[k];
        }
        intPart = grouped;
    }
    QString out = sec.prefix + intPart;
    if (!fracPart.isEmpty()) out += locale.decimalPoint() + fracPart;
    return out + sec.suffix;
}

QString formatNumeric(const QString& mask, double value, const QLocale& locale) {
    // NaN and infinity have no digits to round, so they must leave before roundedDigits is
    // reached.
    if (std::isnan(value) || std::isinf(value)) return locale.toString(value);
    const std::vector<QString> sections = splitSections(mask);
    const NumberSection pos = parseSection(sections[0]);
    // The section is chosen on the rounded value, so -0.0001 with three decimals is no negative.
    const double rounded = roundedDigits(std::fabs(value), pos.maxFrac).toDouble();
    const bool hasZeroSection = sections.size() >= 3 && !sections[2].isEmpty();
    if (rounded == 0.0 && hasZeroSection) return formatNumber(parseSection(sections[2]), 0.0, locale);
    if (value < 0 && rounded != 0.0) {
        // The minus goes before the whole section, prefix included: -5 under "'R$ '0.00" starts
        // with "-R$ ".
        if (sections.size() < 2 || sections[1].isEmpty()) return u'-' + formatNumber(pos, std::fabs(value), locale);
        const NumberSection neg = parseSection(sections[1]);
        // With "0.00;(0)", -0.3 is nonzero at two places but rounds to 0 in the negative section,
        // so it is printed as zero by the positive one.
        if (roundedDigits(std::fabs(value), neg.maxFrac).toDouble() != 0.0)
            return formatNumber(neg, std::fabs(value), locale);
        // A negative section with fewer decimals can still round the value to nothing: it shows as zero
        // does, never as a signed zero ("-0").
        return hasZeroSection ? formatNumber(parseSection(sections[2]), 0.0, locale) : formatNumber(pos, 0.0, locale);
    }
    return formatNumber(pos, std::fabs(value), locale);
}

// Takes the first character that is neither a letter nor a space, so "dd.MM.yy" gives '.'.
QChar separatorIn(const QString& format, QChar fallback) {
    for (QChar c : format)
        if (!c.isLetter() && !c.isSpace()) return c;
    return fallback;
}

QString formatDateTime(const QString& mask, const QDateTime& dt, const QLocale& locale) {
    const QDate d = dt.date();
    const QTime t = dt.time();
    const QChar dateSep = separatorIn(locale.dateFormat(QLocale::ShortFormat), u'/');
    const QChar timeSep = separatorIn(locale.timeFormat(QLocale::ShortFormat), u':');
    QString out;
    // Set by an hour field and cleared by day, month and year fields. Literals and separators
    // leave it alone, so "hh:mm" prints minutes, while the "mm" in "hh:nn dd/mm" is the month.
    bool afterHour = false;
    const int n = int(mask.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = mask[i].toLower();
        int run = 1;
        while (i + run < n && mask[i + run].toLower() == c)
            ++run;
        auto pad = [](int value, int width) { return QString::number(value).rightJustified(width, u'0'); };
        if (c == u'd') {
            if (run == 1)
                out += QString::number(d.day());
            else if (run == 2)
                out += pad(d.day(), 2);
            else if (run == 3)
                out += locale.dayName(d.dayOfWeek(), QLocale::ShortFormat);
            else
                out += locale.dayName(d.dayOfWeek(), QLocale::LongFormat);
            afterHour = false;
        } else if (c == u'm') {
            if (afterHour && run <= 2)
                out += run == 1 ? QString::number(t.minute()) : pad(t.minute(), 2);
            else if (run == 1)
                out += QString::number(d.month());
            else if (run == 2)
                out += pad(d.month(), 2);
            else if (run == 3)
                out += locale.monthName(d.month(), QLocale::ShortFormat);
            else
                out += locale.monthName(d.month(), QLocale::LongFormat);
            afterHour = false;
        } else if (c == u'y') {
            out += run <= 2 ? pad(d.year() % 100, 2) : pad(d.year(), 4);
            afterHour = false;
        } else if (c == u'h') {
            out += run == 1 ? QString::number(t.hour()) : pad(t.hour(), 2);
            afterHour = true;
        } else if (c == u'n') {
            out += run == 1 ? QString::number(t.minute()) : pad(t.minute(), 2);
        } else if (c == u's') {
            out += run == 1 ? QString::number(t.second()) : pad(t.second(), 2);
        } else if (c == u'z') {
            out += run == 1 ? QString::number(t.msec()) : pad(t.msec(), 3);
        } else {
            // Other characters are taken one at a time even when repeated, so "//" gives two
            // separators and quoted text reaches appendLiteral at its opening quote.
            run = 1;
            if (c == u'/')
                out += dateSep;
            else if (c == u':')
                out += timeSep;
            else
                appendLiteral(out, mask, i);
        }
        if (c == u'd' || c == u'm' || c == u'y' || c == u'h' || c == u'n' || c == u's' || c == u'z')
            i += run - 1;
    }
    return out;
}

QDateTime toDateTime(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::QDate:
        return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QTime:
        // A time has no day of its own, so it is placed on dayZero(); date fields in the mask
        // would print that day.
        return QDateTime(zcommon::dayZero(), v.toTime());
    default:
        return v.toDateTime();
    }
}

// A single '0' or '#' outside quotes makes the mask numeric whatever letters surround it, so "0
// dias" is no date mask. Quoted letters do not count either way.
bool looksLikeDateMask(const QString& mask) {
    bool date = false;
    QChar quote;
    for (QChar c : mask) {
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"')
            quote = c;
        else if (c == u'0' || c == u'#')
            return false;
        else if (QStringLiteral("dmyhnsDMYHNS").contains(c))
            date = true;
    }
    return date;
}

} // namespace

bool isZeroValue(const QVariant& v) {
    double d = 0;
    // Text holding a zero, such as "0.00", counts as well. Null and text that is not a number do
    // not.
    return !v.isNull() && toNumber(v, QLocale::c(), d) && d == 0.0;
}

QString formatMask(const QString& mask, const QVariant& v, const QLocale& locale) {
    if (!v.isValid() || v.isNull()) return QString();
    if (isDateType(v)) {
        const QDateTime dt = toDateTime(v);
        if (!dt.isValid()) return QString();
        if (mask.isEmpty()) {
            QString s = formatDateTime(QStringLiteral("dd/mm/yyyy"), dt, locale);
            // Midnight is taken as having no time part, so such a value shows its date alone.
            if (dt.time() != QTime(0, 0)) s += u' ' + formatDateTime(QStringLiteral("hh:nn:ss"), dt, locale);
            return s;
        }
        return formatDateTime(mask, dt, locale);
    }
    double number = 0;
    if (!toNumber(v, locale, number)) return v.toString();
    // The negated comparison also catches NaN, for which `<` is false, and so keeps it away from
    // the day conversion.
    if (mask.isEmpty() || (looksLikeDateMask(mask) && isNumericType(v) && !(std::fabs(number) < 3.0e6))) {
        // No mask, or a number too far from any day for a date mask: the plain number in the locale.
        if (isNumericType(v) && v.typeId() != QMetaType::Double && v.typeId() != QMetaType::Float) {
            QLocale plain = locale;
            plain.setNumberOptions(QLocale::OmitGroupSeparator);
            // Whole numbers skip the double, which could not hold all the digits of a large 64-bit
            // value.
            return plain.toString(v.toLongLong());
        }
        QLocale plain = locale;
        plain.setNumberOptions(QLocale::OmitGroupSeparator);
        // Fifteen significant digits hide binary noise: 0.1 + 0.2 shows as 0.3, with the locale's
        // decimal separator.
        return plain.toString(number, 'g', 15);
    }
    if (looksLikeDateMask(mask)) {
        if (std::fabs(number) < 3.0e6) return formatDateTime(mask, zcommon::fromDayNumber(number), locale);
        return v.toString(); // a text holding a number far from any day is kept as written
    }
    return formatNumeric(mask, number, locale);
}

} // namespace report
