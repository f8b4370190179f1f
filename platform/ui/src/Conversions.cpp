/*
 * Turns text into numbers, dates and times and back, spelled by the separators, formats and
 * century window that formatSettings() holds at the moment of the call. The parsers in the unnamed
 * namespace return false on bad input and write their output argument only on success; the
 * tryStrTo functions pass that answer on, while the strTo functions turn it into a ConvertError
 * through fail(). Floating-point output goes through a string of decimal digits and a point
 * position, which is rounded as text before it is laid out. Date and time output ends in
 * formatDateTime(), and variantToText() picks the formatter by the value's type.
 */
#include "ui/Conversions.h"

#include <cmath>
#include <limits>

#include "common/QtDayNumber.h"
#include "ui/Errors.h"
#include "ui/FormatSettings.h"

namespace ui {
namespace {

bool isBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Accepts ASCII digits only, unlike QChar::isDigit(), because callers get the digit's value by
// subtracting '0'.
bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Gives 0 to 15 for a hexadecimal digit of either case and -1 for anything else, which
// parseInt64() takes as the end of a valid number.
int hexValue(QChar c) {
    if (isDigit(c)) return c.unicode() - '0';
    const char16_t l = QChar::toLower(c.unicode());
    if (l >= 'a' && l <= 'f') return l - 'a' + 10;
    return -1;
}

// Strips spaces and tabs only; a line break stays in the text and makes the parsers refuse it.
// Text of nothing but blanks comes back empty.
QString trimBlanks(const QString& text) {
    int b = 0, e = int(text.size());
    while (b < e && isBlank(text[b]))
        ++b;
    while (e > b && isBlank(text[e - 1]))
        --e;
    return text.mid(b, e - b);
}

// The pattern's %1 receives the text as the caller passed it, blanks included.
[[noreturn]] void fail(const char* pattern, const QString& text) {
    throw ConvertError(QString::fromLatin1(pattern).arg(text));
}

// Reads leading blanks, one sign, an optional $ or 0x prefix for hexadecimal, then digits up to
// the very end. Trailing blanks are refused, as is a blank after the sign.
bool parseInt64(const QString& text, qint64& out) {
    const int n = int(text.size());
    int i = 0;
    while (i < n && isBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    int base = 10;
    if (i < n && text[i] == QLatin1Char('$')) {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == QLatin1Char('0') &&
               (text[i + 1] == QLatin1Char('x') || text[i + 1] == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    }
    // Nothing left to read: empty text, a lone sign, "$" and "0x" all end here.
    if (i >= n) return false;
    // The negative range reaches one further than the positive one, so the magnitude is collected
    // unsigned against a limit that depends on the sign.
    const quint64 limit = negative ? quint64(std::numeric_limits<qint64>::max()) + 1
                                   : quint64(std::numeric_limits<qint64>::max());
    quint64 acc = 0;
    for (; i < n; ++i) {
        const int d = base == 16 ? hexValue(text[i]) : (isDigit(text[i]) ? text[i].unicode() - '0' : -1);
        if (d < 0) return false;
        // Tested before multiplying, so acc cannot wrap. For 9223372036854775808 without a sign,
        // the last step has acc 922337203685477580 against (limit - 8) / 10 = 922337203685477579
        // and fails; with a minus the limit is one higher, the quotient is 922337203685477580, and
        // the number passes.
        if (acc > (limit - quint64(d)) / quint64(base)) return false;
        acc = acc * quint64(base) + quint64(d);
    }
    // Negated while still unsigned, since the magnitude of the lowest qint64 has no positive
    // signed counterpart.
    out = negative ? qint64(0 - acc) : qint64(acc);
    return true;
}

// Checks the spelling by hand and rebuilds the number with a point as decimal separator, so that
// the C locale can convert it whatever separator the settings use.
bool parseFloat(const QString& text, double& out) {
    const FormatSettings& fs = formatSettings();
    const QString t = trimBlanks(text);
    const int n = int(t.size());
    QString c; // the number in the C locale's spelling
    int i = 0;
    if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) c += t[i++];
    int digits = 0;
    bool point = false;
    for (; i < n; ++i) {
        if (isDigit(t[i])) {
            c += t[i];
            ++digits;
        } else if (t[i] == fs.decimalSeparator && !point) {
            c += QLatin1Char('.');
            point = true;
        } else {
            // A second decimal separator, a thousands separator or any other character stops the
            // scan; unless an exponent starts there, the test for leftover text below then refuses
            // the number.
            break;
        }
    }
    // Digits may stand on either side of the separator, but a sign or a separator alone is no
    // number.
    if (digits == 0) return false;
    if (i < n && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
        c += QLatin1Char('e');
        ++i;
        if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) c += t[i++];
        int expDigits = 0;
        for (; i < n && isDigit(t[i]); ++i, ++expDigits)
            c += t[i];
        // An exponent mark needs at least one digit after it: "1e" and "1e+" fail.
        if (expDigits == 0) return false;
    }
    if (i != n) return false;
    bool ok = false;
    const double v = QLocale::c().toDouble(c, &ok);
    // Qt reports overflow as not ok; underflow to zero is accepted.
    if (!ok || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// Order of day, month and year in the short date format: a string such as "dmy".
QString dateOrder() {
    // Keeps the first appearance of each letter, so "yyyy-mm-dd" gives "ymd". A format that lacks
    // one of the three falls back to "dmy"; parseDate() relies on getting exactly three letters to
    // index by part.
    QString order;
    for (QChar c : formatSettings().shortDateFormat) {
        const QChar l = c.toLower();
        if ((l == QLatin1Char('d') || l == QLatin1Char('m') || l == QLatin1Char('y')) && !order.contains(l))
            order += l;
    }
    return order.size() == 3 ? order : QStringLiteral("dmy");
}

// Takes two or three parts in the order of the short date format. With two parts the year is left
// out of the order and stays the current one: "5/3" under "dmy" is 5 March of this year.
bool parseDate(const QString& text, QDate& out) {
    const FormatSettings& fs = formatSettings();
    const QStringList parts = trimBlanks(text).split(fs.dateSeparator);
    if (parts.size() < 2 || parts.size() > 3) return false;
    QString order = dateOrder();
    if (parts.size() == 2) order.remove(QLatin1Char('y'));
    int day = 0, month = 0, year = QDate::currentDate().year();
    for (int k = 0; k < parts.size(); ++k) {
        const QString& p = parts[k];
        const QChar what = order[k];
        // Three-digit years pass as written; the century window applies to one or two digits only.
        const int maxLen = what == QLatin1Char('y') ? 4 : 2;
        if (p.isEmpty() || p.size() > maxLen) return false;
        int v = 0;
        for (QChar c : p) {
            if (!isDigit(c)) return false;
            v = v * 10 + (c.unicode() - '0');
        }
        if (what == QLatin1Char('d'))
            day = v;
        else if (what == QLatin1Char('m'))
            month = v;
        else if (p.size() <= 2) {
            // A short year falls in the hundred years that start `window` years before now. In
            // 2025 with a window of 50 the start is 1975: 80 becomes 1980, while 30 becomes 1930,
            // lies before the start and moves to 2030. A window of 0 keeps the current century.
            const int window = fs.twoDigitYearCenturyWindow;
            const int century = QDate::currentDate().year() - window;
            year = v + (century / 100) * 100;
            if (window > 0 && year < century) year += 100;
        } else {
            year = v;
        }
    }
    // QDate::isValid() also rejects days the month does not have, such as 31 April or 29 February
    // outside a leap year.
    if (year < 1 || !QDate::isValid(year, month, day)) return false;
    out = QDate(year, month, day);
    return true;
}

// Needs hours and minutes; seconds default to 0, and one to three digits after a point are read as
// a count of milliseconds.
bool parseTime(const QString& text, QTime& out) {
    const FormatSettings& fs = formatSettings();
    QString t = trimBlanks(text);
    int ms = 0;
    const int dot = int(t.indexOf(QLatin1Char('.')));
    if (dot >= 0) {
        const QString z = t.mid(dot + 1);
        if (z.isEmpty() || z.size() > 3) return false;
        for (QChar c : z)
            if (!isDigit(c)) return false;
        ms = z.toInt();
        // Cut off before the split, so that the last part holds nothing but its own digits.
        t.truncate(dot);
    }
    const QStringList parts = t.split(fs.timeSeparator);
    if (parts.size() < 2 || parts.size() > 3) return false;
    int v[3] = {0, 0, 0};
    for (int k = 0; k < parts.size(); ++k) {
        if (parts[k].isEmpty() || parts[k].size() > 2) return false;
        for (QChar c : parts[k])
            if (!isDigit(c)) return false;
        v[k] = parts[k].toInt();
    }
    if (!QTime::isValid(v[0], v[1], v[2], ms)) return false;
    out = QTime(v[0], v[1], v[2], ms);
    return true;
}

// The first space divides date from time, and parseTime() trims any further ones. A date alone
// means midnight.
bool parseDateTime(const QString& text, QDateTime& out) {
    const FormatSettings& fs = formatSettings();
    const QString t = trimBlanks(text);
    const int blank = int(t.indexOf(QLatin1Char(' ')));
    QDate date;
    QTime time(0, 0);
    if (blank < 0) {
        if (!t.contains(fs.dateSeparator) && t.contains(fs.timeSeparator)) {
            // A time alone stands on the day zero of the date-time scale.
            if (!parseTime(t, time)) return false;
            out = QDateTime(zcommon::dayZero(), time);
            return true;
        }
        if (!parseDate(t, date)) return false;
    } else if (!parseDate(t.left(blank), date) || !parseTime(t.mid(blank + 1), time)) {
        return false;
    }
    out = QDateTime(date, time);
    return true;
}

// Decimal digits of |v| (no leading zeros; "0" for zero) and the position of
// the decimal point: value = 0.DIGITS × 10^pointPos.
void decimalDigits(double v, QString& digits, int& pointPos) {
    // The shortest form that reads back as the same double, so rounding later works on the digits
    // a user would write. 1234.5 gives "1.2345e+03", hence digits "12345" and pointPos 4; 0.05
    // gives "5" and -1.
    const QString e = QString::number(std::fabs(v), 'e', QLocale::FloatingPointShortest);
    const int ePos = int(e.indexOf(QLatin1Char('e')));
    digits = e.left(ePos);
    digits.remove(QLatin1Char('.'));
    pointPos = e.mid(ePos + 1).toInt() + 1;
    if (digits == QLatin1String("0")) pointPos = 1;
}

// Rounds the digit string to `keep` digits (half away from zero); may carry
// into a new leading digit, which moves pointPos.
void roundDigits(QString& digits, int& pointPos, int keep) {
    // The first digit lies more than one place beyond the last one kept, so it cannot round up to
    // anything: 0.0001 at two decimals has keep -1.
    if (keep < 0) {
        digits = QStringLiteral("0");
        pointPos = 1;
        return;
    }
    if (digits.size() <= keep) return;
    const bool up = digits[keep] >= QLatin1Char('5');
    digits.truncate(keep);
    // Nines turn to zeros until a digit can take the carry. 9.99 at one decimal keeps "99", which
    // becomes "00" and then "100" with pointPos 2, read as 10.0. With keep 0 the carry alone makes
    // the digit: 0.006 at two decimals becomes 0.01.
    if (up) {
        int k = keep - 1;
        while (k >= 0 && digits[k] == QLatin1Char('9')) {
            digits[k] = QLatin1Char('0');
            --k;
        }
        if (k >= 0) {
            digits[k] = QChar(digits[k].unicode() + 1);
        } else {
            digits.prepend(QLatin1Char('1'));
            ++pointPos;
        }
    }
    if (digits.isEmpty()) {
        digits = QStringLiteral("0");
        pointPos = 1;
    }
}

bool allZero(const QString& digits) {
    for (QChar c : digits)
        if (c != QLatin1Char('0')) return false;
    return true;
}

// Counts from the right: in "1234567" a separator goes before the digits with six and three left,
// giving 1,234,567 with a comma. A null separator means no grouping.
QString groupThousands(const QString& integerPart, QChar separator) {
    if (separator.isNull()) return integerPart;
    QString out;
    const int n = int(integerPart.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += separator;
        out += integerPart[i];
    }
    return out;
}

// Lays out the value with exactly `digits` decimals, limited to 0 to 18, and zeros wherever the
// digit string has none.
QString fixedText(double value, int digits, bool thousands) {
    const FormatSettings& fs = formatSettings();
    digits = qBound(0, digits, 18);
    QString d;
    int pointPos = 0;
    decimalDigits(value, d, pointPos);
    // Digits to keep are those before the point plus the decimals. 1.005 at two decimals has
    // "1005" and pointPos 1, so three are kept and the 5 rounds up to 1.01.
    roundDigits(d, pointPos, pointPos + digits);
    QString intPart, fracPart;
    for (int k = 0; k < pointPos; ++k)
        intPart += k < d.size() ? d[k] : QLatin1Char('0');
    if (intPart.isEmpty()) intPart = QStringLiteral("0");
    for (int k = 0; k < digits; ++k) {
        // Negative for the zeros between the point and the first digit: 0.05 has pointPos -1, so
        // the first decimal is a 0 and the second is the 5.
        const int idx = pointPos + k;
        fracPart += (idx >= 0 && idx < d.size()) ? d[idx] : QLatin1Char('0');
    }
    QString out = thousands ? groupThousands(intPart, fs.thousandSeparator) : intPart;
    if (digits > 0) out += fs.decimalSeparator + fracPart;
    // A negative value that rounds to zero loses its sign: -0.001 at two decimals shows as 0.00
    // with a point.
    if (value < 0 && !allZero(intPart + fracPart)) out.prepend(QLatin1Char('-'));
    return out;
}

// Shows at most `precision` significant digits without trailing zeros, choosing plain or
// scientific notation by the size of the rounded value.
QString generalText(double value, int precision) {
    const FormatSettings& fs = formatSettings();
    precision = qBound(1, precision, 18);
    QString d;
    int pointPos = 0;
    decimalDigits(value, d, pointPos);
    roundDigits(d, pointPos, precision);
    while (d.size() > 1 && d.endsWith(QLatin1Char('0')))
        d.chop(1);
    if (allZero(d)) return QStringLiteral("0");
    // Taken after rounding, because a carry can raise it by one. At precision 15, 1E14 is still
    // written out and 1E15 is not; at the small end 0.0001 is plain and the next power down is
    // 1E-5.
    const int exponent = pointPos - 1;
    QString out;
    if (exponent >= precision || exponent < -4) {
        out = d.left(1);
        if (d.size() > 1) out += fs.decimalSeparator + d.mid(1);
        out += QLatin1Char('E') + QString::number(exponent);
    } else if (pointPos <= 0) {
        out = QLatin1String("0") + fs.decimalSeparator + QString(-pointPos, QLatin1Char('0')) + d;
    } else {
        QString intPart = d.left(pointPos);
        // Puts back the zeros trimmed above or never present: 1200 has digits "12" and pointPos 4,
        // so two are added.
        intPart += QString(qMax(0, pointPos - int(d.size())), QLatin1Char('0'));
        out = intPart;
        if (d.size() > pointPos) out += fs.decimalSeparator + d.mid(pointPos);
    }
    if (value < 0) out.prepend(QLatin1Char('-'));
    return out;
}

// Pads with zeros on the left and never shortens a longer number.
QString pad(int v, int width) {
    return QString::number(v).rightJustified(width, QLatin1Char('0'));
}

} // namespace

bool tryStrToInt64(const QString& text, qint64& out) {
    return parseInt64(text, out);
}

bool tryStrToInt(const QString& text, int& out) {
    qint64 v = 0;
    // Parsed at 64 bits first, so a number too large for int is refused instead of wrapped:
    // "$FFFFFFFF" is 4294967295 and fails.
    if (!parseInt64(text, v) || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return false;
    out = int(v);
    return true;
}

bool tryStrToFloat(const QString& text, double& out) {
    return parseFloat(text, out);
}
bool tryStrToDate(const QString& text, QDate& out) {
    return parseDate(text, out);
}
bool tryStrToDateTime(const QString& text, QDateTime& out) {
    return parseDateTime(text, out);
}

int strToInt(const QString& text) {
    int v = 0;
    if (!tryStrToInt(text, v)) fail("'%1' is not a valid integer value", text);
    return v;
}

qint64 strToInt64(const QString& text) {
    qint64 v = 0;
    if (!parseInt64(text, v)) fail("'%1' is not a valid integer value", text);
    return v;
}

// The fallback covers empty, malformed and out-of-range text alike.
int strToIntDef(const QString& text, int fallback) {
    int v = 0;
    return tryStrToInt(text, v) ? v : fallback;
}

double strToFloat(const QString& text) {
    double v = 0;
    if (!parseFloat(text, v)) fail("'%1' is not a valid floating point value", text);
    return v;
}

QDate strToDate(const QString& text) {
    QDate d;
    if (!parseDate(text, d)) fail("'%1' is not a valid date", text);
    return d;
}

QTime strToTime(const QString& text) {
    QTime t;
    if (!parseTime(text, t)) fail("'%1' is not a valid time", text);
    return t;
}

QDateTime strToDateTime(const QString& text) {
    QDateTime dt;
    if (!parseDateTime(text, dt)) fail("'%1' is not a valid date and time", text);
    return dt;
}

QString intToStr(qint64 value) {
    return QString::number(value);
}

QString formatFloat(double value, FloatFormat format, int precision, int digits) {
    // NaN and infinity have no decimal digits for the layout functions to work on, so they are
    // answered first.
    if (std::isnan(value)) return QStringLiteral("NAN");
    if (std::isinf(value)) return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    switch (format) {
    case FloatFormat::General:
        return generalText(value, precision);
    case FloatFormat::Fixed:
        return fixedText(value, digits, false);
    case FloatFormat::Number:
        return fixedText(value, digits, true);
    }
    return QString();
}

// Fifteen significant digits hide the binary tail: 0.1 + 0.2 has the shortest form
// 0.30000000000000004 and shows as 0.3, with the session's separator.
QString floatToStr(double value) {
    return formatFloat(value, FloatFormat::General, 15, 0);
}

// Reads the format as runs of one letter, case ignored; the length of a run selects padding.
// Letters that are no token are copied as they stand.
QString formatDateTime(const QString& format, const QDateTime& dt) {
    const FormatSettings& fs = formatSettings();
    const QDate date = dt.date();
    const QTime time = dt.time();
    QString out;
    bool afterHour = false; // "m" right after an hour token means minutes
    const int n = int(format.size());
    for (int i = 0; i < n;) {
        const QChar c = format[i];
        const QChar l = c.toLower();
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Quoted text is copied untouched up to the same quote character; without a closing
            // quote it runs to the end of the format.
            int j = i + 1;
            while (j < n && format[j] != c)
                out += format[j++];
            i = j + 1;
            continue;
        }
        int run = 1;
        while (i + run < n && format[i + run].toLower() == l)
            ++run;
        if (l == QLatin1Char('d')) {
            out += run >= 2 ? pad(date.day(), 2) : QString::number(date.day());
            afterHour = false;
        } else if (l == QLatin1Char('m') && !afterHour) {
            out += run >= 2 ? pad(date.month(), 2) : QString::number(date.month());
        } else if (l == QLatin1Char('y')) {
            out += run >= 3 ? pad(date.year(), 4) : pad(date.year() % 100, 2);
        } else if (l == QLatin1Char('h')) {
            out += run >= 2 ? pad(time.hour(), 2) : QString::number(time.hour());
            // Stays set across separators, so in "dd/mm/yyyy hh:mm" the first mm is the month and
            // the second the minutes. A run of n means minutes anywhere.
            afterHour = true;
        } else if (l == QLatin1Char('n') || (l == QLatin1Char('m') && afterHour)) {
            out += run >= 2 ? pad(time.minute(), 2) : QString::number(time.minute());
            afterHour = false;
        } else if (l == QLatin1Char('s')) {
            out += run >= 2 ? pad(time.second(), 2) : QString::number(time.second());
        } else if (l == QLatin1Char('z')) {
            out += run >= 3 ? pad(time.msec(), 3) : QString::number(time.msec());
        } else if (c == QLatin1Char('/')) {
            // Slash and colon stand for the session's separators; a literal one has to be quoted.
            out += QString(run, fs.dateSeparator);
        } else if (c == QLatin1Char(':')) {
            out += QString(run, fs.timeSeparator);
        } else {
            out += QString(run, c);
        }
        i += run;
    }
    return out;
}

QString dateToStr(const QDate& date) {
    if (!date.isValid()) return QString();
    return formatDateTime(formatSettings().shortDateFormat, QDateTime(date, QTime(0, 0)));
}

QString timeToStr(const QTime& time) {
    if (!time.isValid()) return QString();
    // The formatter needs a full date-time, so the time is set on day zero, as parseDateTime()
    // does for a time alone.
    return formatDateTime(formatSettings().longTimeFormat, QDateTime(zcommon::dayZero(), time));
}

QString dateTimeToStr(const QDateTime& dt) {
    if (!dt.isValid()) return QString();
    QString out = dateToStr(dt.date());
    // Midnight is left out, and parseDateTime() reads a date alone back as midnight.
    if (dt.time() != QTime(0, 0)) out += QLatin1Char(' ') + timeToStr(dt.time());
    return out;
}

QString variantToText(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return QString();
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        // Written out because QVariant's own text for a bool is in lower case.
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return intToStr(value.toLongLong());
    case QMetaType::ULongLong:
        // Kept apart from the signed types: values above the qint64 maximum would turn negative
        // through toLongLong().
        return QString::number(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return floatToStr(value.toDouble());
    case QMetaType::QDate:
        return dateToStr(value.toDate());
    case QMetaType::QTime:
        return timeToStr(value.toTime());
    case QMetaType::QDateTime:
        return dateTimeToStr(value.toDateTime());
    default:
        return value.toString();
    }
}

} // namespace ui
