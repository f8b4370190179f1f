// libFuzzer target for the display-mask formatter.
//
// Input: the mask on the first line, a value on the rest. The value is formatted as the text it is, as the
// number, integer and date it reads as, and beside it a fixed set of awkward numbers (NaN, infinities,
// the largest and smallest doubles, halves), the input's value in pt-BR and in the C locale. Checked:
//  - a number that shows as zero shows exactly as zero does: never a "-0,000";
//  - fixed report masks give a text that reads back as the value, to half a unit of the last place (and of
//    the 15th significant digit, the last one the formatter reads);
//  - an integer of up to 15 digits formats as the same number held in a double; a text that is no number comes back unchanged;
//  - a date under "dd/mm/yyyy" is the day, month and year of the date.

#include <QDate>
#include <QLocale>
#include <QString>
#include <QVariant>

#include "../FuzzCheck.h"
#include "report/FormatMask.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace {

using fuzz::check;

bool hasNonZeroDigit(const QString& s) {
    for (QChar c : s)
        if (c.isDigit() && c.digitValue() != 0) return true;
    return false;
}

// Masks made of placeholders, separators, signs and blanks only: whatever digit the text shows came from
// the value, so "no digit but zero" means the value showed as zero.
bool isSymbolMask(const QString& mask) {
    for (QChar c : mask)
        if (c.isLetter() || (c.isDigit() && c.digitValue() != 0)) return false;
    return true;
}

void checkNumber(const QString& mask, double v, const QLocale& locale) {
    const QString shown = report::formatMask(mask, v, locale);
    if (!std::isfinite(v) || !isSymbolMask(mask)) return;
    if (!hasNonZeroDigit(shown))
        check(shown == report::formatMask(mask, 0.0, locale), "a value that shows as zero shows as zero does");
}

// Fixed masks the reports use read back as the value they show.
void checkReadBack(double v) {
    if (!std::isfinite(v) || std::fabs(v) >= 1e15) return;
    static const QLocale ptBR(QLocale::Portuguese, QLocale::Brazil);
    struct Fixed {
        const char* mask;
        int decimals;
    };
    for (const Fixed& m : {Fixed{"#,0.000;-#,0.000", 3}, Fixed{"#,0.00", 2}, Fixed{"0", 0}, Fixed{"0.00", 2}}) {
        const QString shown = report::formatMask(QString::fromLatin1(m.mask), v, ptBR);
        QString plain = shown;
        plain.remove(u'.').replace(u',', u'.');
        bool ok = false;
        const double back = plain.toDouble(&ok);
        check(ok, "a fixed mask gives a number");
        // The formatter reads a value's first 15 significant digits (all a double carries) and rounds those to
        // the mask's places: half a unit of each.
        const double halfUnit = 0.5 * std::pow(10.0, -m.decimals);
        const double halfFifteenth = v == 0 ? 0 : 0.5 * std::pow(10.0, std::floor(std::log10(std::fabs(v))) - 14);
        check(std::fabs(back - v) <= (halfUnit + halfFifteenth) * (1 + 1e-9), "a fixed mask rounds to its last place");
        check(back == 0 || (back < 0) == (v < 0), "a fixed mask keeps the sign");
        check(!(back == 0 && shown.startsWith(u'-')), "a fixed mask never shows a negative zero");
    }
}

void checkValue(const QString& mask, const QString& value, const QLocale& locale) {
    const QString asText = report::formatMask(mask, value, locale);
    bool isNumber = false;
    double number = QLocale::c().toDouble(value.trimmed(), &isNumber);
    if (!isNumber) number = locale.toDouble(value.trimmed(), &isNumber);
    if (!isNumber) check(asText == value, "a text that is no number comes back unchanged");
    if (isNumber) checkNumber(mask, number, locale);

    bool isInteger = false;
    const qlonglong integer = value.trimmed().toLongLong(&isInteger);
    if (isInteger && !mask.isEmpty() && std::llabs(integer) < 1000000000000000LL)
        check(report::formatMask(mask, QVariant(integer), locale) == report::formatMask(mask, double(integer), locale),
              "an integer formats as the same number in a double");

    const QDate date = QDate::fromString(value.trimmed(), Qt::ISODate);
    if (date.isValid()) {
        report::formatMask(mask, date, locale);
        report::formatMask(mask, QDateTime(date, QTime(23, 59, 59, 999)), locale);
        if (date.year() >= 1000 && date.year() <= 9999 && locale.language() == QLocale::Portuguese)
            check(report::formatMask(QStringLiteral("dd/mm/yyyy"), date, locale) == date.toString(u"dd/MM/yyyy"),
                  "dd/mm/yyyy shows the date's day, month and year");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string_view> f = fuzz::splitFields(data, size, 2);
    const QString mask = QString::fromUtf8(f[0].data(), qsizetype(f[0].size()));
    const QString value = QString::fromUtf8(f[1].data(), qsizetype(f[1].size()));
    static const QLocale locales[] = {QLocale(QLocale::Portuguese, QLocale::Brazil), QLocale::c()};
    constexpr double inf = std::numeric_limits<double>::infinity();
    static const double awkward[] = {std::numeric_limits<double>::quiet_NaN(), inf, -inf,
                                     std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
                                     std::numeric_limits<double>::denorm_min(), -0.0, 0.5, -0.5, -0.0004, 2.675,
                                     -1234567.8915, 3.0e6, -3.0e6};
    for (const QLocale& locale : locales)
        checkValue(mask, value, locale);
    for (double v : awkward)
        checkNumber(mask, v, locales[0]);
    bool isNumber = false;
    const double number = QLocale::c().toDouble(value.trimmed(), &isNumber);
    if (isNumber) checkReadBack(number);
    // The fixed masks do not depend on the input: their awkward numbers are checked once a run.
    static const bool awkwardReadBack = [] {
        for (double v : awkward)
            checkReadBack(v);
        return true;
    }();
    (void)awkwardReadBack;
    return 0;
}
