/*
 * Checks formatMask, which turns a value and a mask into text for a locale, with tables of mask,
 * value and expected string for numbers and for dates. Two parameterised suites run the tables in
 * Brazilian format, and separate tests cover the locale's separators, isZeroValue, malformed masks
 * and time zones. The time zone test changes the TZ variable of the process and puts it back at
 * its end, so it must not run beside other threads that read local time.
 */
#include "report/FormatMask.h"

#include <QDateTime>
#include <gtest/gtest.h>

#include <ctime>

using report::formatMask;

namespace {

const QLocale ptBR(QLocale::Portuguese, QLocale::Brazil);
const QLocale enUS(QLocale::English, QLocale::UnitedStates);

// mask and expected hold UTF-8 and are decoded with fromUtf8 before use. value is a QVariant
// because integers, doubles, strings and null take different paths to text.
struct MaskCase {
    const char* mask;
    QVariant value;
    const char* expected;
};

// CTest names each case after what it prints.
void PrintTo(const MaskCase& c, std::ostream* os) { *os << c.mask << " of " << c.value.toString().toStdString(); }

class NumberMaskPtBr : public ::testing::TestWithParam<MaskCase> {};

TEST_P(NumberMaskPtBr, FormatsWithBrazilianSeparators) {
    const MaskCase& c = GetParam();
    EXPECT_EQ(formatMask(QString::fromUtf8(c.mask), c.value, ptBR), QString::fromUtf8(c.expected))
        << c.mask << " " << c.value.toString().toStdString();
}

// Semicolons part the mask into sections for positive, negative and zero. The sign is settled
// after rounding: -0.4 under "#,0;-#,0" rounds to 0 and prints "0", not "-0". Halves round away
// from zero in decimal: 2.675 is stored slightly below that number, yet "0.00" must give "2,68".
// Null gives an empty text, and a string that is no number comes back unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumberMaskPtBr,
    ::testing::Values(
        MaskCase{"#,0;-#,0", 0, "0"}, MaskCase{"#,0;-#,0", 7, "7"}, MaskCase{"#,0;-#,0", 1234, "1.234"},
        MaskCase{"#,0;-#,0", -1234, "-1.234"}, MaskCase{"#,0;-#,0", 1234567, "1.234.567"},
        MaskCase{"#,0;-#,0", 999.5, "1.000"}, MaskCase{"#,0;-#,0", -0.4, "0"},
        MaskCase{"#,0.000;-#,0.000", 1234.5, "1.234,500"},
        MaskCase{"#,0.000;-#,0.000", -1234.5, "-1.234,500"}, MaskCase{"#,0.000;-#,0.000", 0.0004, "0,000"},
        MaskCase{"#,0.000;-#,0.000", -0.0004, "0,000"}, MaskCase{"#,0.000;-#,0.000", 2.0005, "2,001"},
        MaskCase{"#,0.000;-#,0.000", 1.0005, "1,001"},
        MaskCase{"#,0.000;-#,0.000", 123456789.125, "123.456.789,125"},
        MaskCase{"#,0.000;-#,0.000", QString("12.5"), "12,500"}, MaskCase{"0.00", 2.675, "2,68"},
        MaskCase{"0.##", 2.5, "2,5"}, MaskCase{"0.##", 2.0, "2"}, MaskCase{"000", 7, "007"},
        MaskCase{"#,0", -5, "-5"}, MaskCase{"#,0.00;(#,0.00)", -1234.5, "(1.234,50)"},
        MaskCase{"#,0;-#,0;Zero", 0, "Zero"}, MaskCase{"R$ #,0.00", 1234.5, "R$ 1.234,50"},
        MaskCase{"'Total: '#,0", 1500, "Total: 1.500"}, MaskCase{"#,0.000", QVariant(), ""},
        MaskCase{"#,0.000", QString("abc"), "abc"}, MaskCase{"", 1234.5, "1234,5"},
        MaskCase{"", 1234, "1234"},
        // the negative section rounds to fewer decimals than the positive one: zero shows unsigned
        MaskCase{"#,0.00;-#,0", -0.4, "0,00"}, MaskCase{"#,0.00;-#,0", -0.6, "-1"},
        MaskCase{"#,0.00;-#,0;'zero'", -0.4, "zero"}, MaskCase{".0;-", -0.4, ",0"},
        // binary arithmetic leaves these a unit of the last place off the decimal they stand for
        MaskCase{"#,0.000;-#,0.000", 6.877 * 25.1825 / 6.877, "25,183"},
        MaskCase{"#,0.000;-#,0.000", 10.625 * 13.3495 / 10.625, "13,350"},
        MaskCase{"0.00000000000000000", 0.1 + 0.2, "0,30000000000000000"},
        MaskCase{"#,0.000;-#,0.000", -(6.877 * 25.1825 / 6.877), "-25,183"},
        MaskCase{"0", 1e20, "100000000000000000000"}, MaskCase{"0.######", 0.000125, "0,000125"}));

// In the mask the comma means grouping and the dot the decimal point whatever the locale; the
// locale decides only which characters are printed for them.
TEST(NumberMask, UsesTheGivenLocalesSeparators) {
    EXPECT_EQ(formatMask("#,0.000;-#,0.000", 1234.5, enUS), "1,234.500");
    EXPECT_EQ(formatMask("#,0.000;-#,0.000", 1234.5, ptBR), "1.234,500");
}

// The value may be a QDateTime, a QDate or a plain number, which a date mask reads as a count of
// days.
struct DateCase {
    const char* mask;
    QVariant value;
    const char* expected;
};

void PrintTo(const DateCase& c, std::ostream* os) { *os << c.mask << " of " << c.value.toString().toStdString(); }

class DateMask : public ::testing::TestWithParam<DateCase> {};

TEST_P(DateMask, Formats) {
    const DateCase& c = GetParam();
    EXPECT_EQ(formatMask(QString::fromUtf8(c.mask), c.value, ptBR), QString::fromUtf8(c.expected)) << c.mask;
}

// Day, month, minute and second are single digits, so "d" and "dd" give different texts, and the
// four differ from each other, so swapped fields show. Hour 14 tells a 24-hour clock from a
// 12-hour one.
const QDateTime kInstant(QDate(2024, 3, 5), QTime(14, 7, 9));

// "mm" depends on its place: in "dd/mm/yyyy hh:mm" the first gives the month, 03, and the one
// after the hours gives the minutes, 07, just as "nn" does. The day number 45356.5 is day 45356, 5
// March 2024, at noon. With an empty mask a QDateTime prints date and time and a QDate the date
// alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, DateMask,
    ::testing::Values(DateCase{"dd/mm/yyyy", kInstant, "05/03/2024"},
                      DateCase{"dd/mm/yyyy hh:nn", kInstant, "05/03/2024 14:07"},
                      DateCase{"dd/mm/yyyy hh:mm", kInstant, "05/03/2024 14:07"},
                      DateCase{"d/m/yy", kInstant, "5/3/24"}, DateCase{"hh:nn:ss", kInstant, "14:07:09"},
                      DateCase{"dd/mm/yyyy", QDate(1999, 12, 31), "31/12/1999"},
                      DateCase{"dd/mm/yyyy 'às' hh:nn", kInstant, "05/03/2024 às 14:07"},
                      // A day number (days since 1899-12-30) under a date mask.
                      DateCase{"dd/mm/yyyy", 45356.5, "05/03/2024"},
                      // A number too far from any day shows as the plain number, whatever its type.
                      DateCase{"dd/mm/yyyy", 3000000.5, "3000000,5"}, DateCase{"d", 4.0e7, "40000000"},
                      DateCase{"d", qlonglong(40000000), "40000000"},
                      DateCase{"", kInstant, "05/03/2024 14:07:09"},
                      DateCase{"", QDate(2024, 3, 5), "05/03/2024"},
                      DateCase{"dd/mm/yyyy", QVariant(QMetaType(QMetaType::QDateTime)), ""}));

// The value itself counts, not what a mask would show: 0.001 is not zero though "#,0" prints it as
// "0". Null and text that is no number are not zero either.
TEST(BlankWhenZero, RecognisesZeroOfEveryNumericKind) {
    EXPECT_TRUE(report::isZeroValue(0));
    EXPECT_TRUE(report::isZeroValue(0.0));
    EXPECT_TRUE(report::isZeroValue(QString("0")));
    EXPECT_FALSE(report::isZeroValue(0.001));
    EXPECT_FALSE(report::isZeroValue(QVariant()));
    EXPECT_FALSE(report::isZeroValue(QString("abc")));
}

// Masks come from layouts that may be edited; no mask may crash or hang the formatter.
TEST(NumberMask, OddMasksGiveTextWithoutFailing) {
    const char* masks[] = {"",
                           ";",
                           ";;",
                           ";;;",
                           "'",
                           "\"",
                           "#",
                           ".",
                           ",",
                           "0.",
                           ".0",
                           "#,",
                           "0.0000000000000000000000000",
                           "00000000000000000000000000000000000000000000000000000000000000000000000000000000",
                           "'unterminated",
                           "#,0;",
                           ";-#,0",
                           "d",
                           "mmmm",
                           "yyyyyyyy",
                           "\\"};
    const QVariant values[] = {
        0, -1, 1e300, -1e-300, 123.456, QString("x"), QDateTime(QDate(2000, 1, 1), QTime(1, 2))};
    for (const char* m : masks)
        for (const QVariant& v : values) {
            const QString s = formatMask(QString::fromUtf8(m), v, ptBR);
            // 1e300 has 301 digits before the decimal point and grouping adds 100 separators, 401
            // characters in all. So 500 leaves room for the longest proper result and still
            // catches runaway output.
            EXPECT_LT(s.size(), 500) << m;
        }
    // The number of decimals is capped: the mask asks for more than the result prints.
    EXPECT_EQ(formatMask("0.00000000000000000000000000", 1.5, ptBR), "1,500000000000000000");
}

// A day number under a date mask shows its own date and time on any machine: neither summer time nor a
// zone's old local mean time at day zero may move it.
TEST(DateMask, DayNumbersShowTheSameWallClockInEveryTimeZone) {
    // qgetenv gives an empty array both for an unset variable and for an empty one, so whether TZ
    // was set is kept separately for the restore.
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    const QByteArray savedZone = qgetenv("TZ");
    for (const char* zone : {"UTC", "America/Sao_Paulo", "Europe/Berlin", "Pacific/Auckland"}) {
        qputenv("TZ", zone);
        // The C library may keep the zone it read earlier; tzset makes it read TZ again, so it has
        // to follow every change.
        tzset();
        // 15/01/2018: summer time in Sao Paulo; 10/07/2024: summer time in Berlin.
        EXPECT_EQ(formatMask("dd/mm/yyyy hh:nn:ss", 43115.5, ptBR), "15/01/2018 12:00:00") << zone;
        // The fraction is a share of 24 hours: 0.25 is 06:00.
        EXPECT_EQ(formatMask("dd/mm/yyyy hh:nn:ss", 45483.25, ptBR), "10/07/2024 06:00:00") << zone;
        // Negative numbers count straight back from day zero: a quarter of a day before midnight
        // of 30/12/1899 is 18:00 on the 29th.
        EXPECT_EQ(formatMask("dd/mm/yyyy hh:nn", -0.25, ptBR), "29/12/1899 18:00") << zone;
    }
    // Later tests in this process would otherwise run in the last zone of the loop.
    if (hadZone)
        qputenv("TZ", savedZone);
    else
        qunsetenv("TZ");
    tzset();
}

} // namespace
