// Text conversions with Brazilian separators.
#include <QDate>
#include <QLocale>
#include <gtest/gtest.h>

#include "ui/Conversions.h"
#include "ui/Errors.h"
#include "ui/FormatSettings.h"

namespace {

// The format settings are shared by the whole process, so they are reset after each test as well
// as before. Otherwise Brazilian separators or a changed date format would leak into other tests.
class ConversionsTest : public ::testing::Test {
protected:
    // The reset comes first, so anything a previous test changed is back at its default before the
    // separators are loaded on top.
    void SetUp() override {
        ui::resetFormatSettings();
        ui::formatSettings().loadSeparatorsFrom(QLocale(QLocale::Portuguese, QLocale::Brazil));
    }
    void TearDown() override { ui::resetFormatSettings(); }
};

// Runs f and gives the message of the ConvertError it throws. If nothing is thrown the marker text
// comes back, which matches no expected message and reads clearly in a failure. Exceptions of
// other types pass through and fail the test.
template <typename F> QString errorOf(F&& f) {
    try {
        f();
    } catch (const ui::ConvertError& e) {
        return e.message();
    }
    return QStringLiteral("<no error>");
}

TEST_F(ConversionsTest, BrazilianLocaleGivesCommaAndPeriod) {
    EXPECT_EQ(ui::formatSettings().decimalSeparator, QLatin1Char(','));
    EXPECT_EQ(ui::formatSettings().thousandSeparator, QLatin1Char('.'));
    // In this pattern mm between day and year stands for the month.
    EXPECT_EQ(ui::formatSettings().shortDateFormat, "dd/mm/yyyy");
}

// A null error means that the text must convert to value; otherwise the conversion must throw
// exactly this message.
struct IntCase {
    const char* text;
    qint64 value; // ignored when error is set
    const char* error;
};

// Leading spaces, a sign and hexadecimal with $ or 0x are accepted. A trailing space, a thousand
// or decimal separator, or a lone sign or prefix is refused. The range is 32 bits: 2147483647
// converts, and one more gives the same message as text that is no number.
TEST_F(ConversionsTest, StrToInt) {
    const IntCase cases[] = {
        {"12", 12, nullptr},
        {"-7", -7, nullptr},
        {"+7", 7, nullptr},
        {"  12", 12, nullptr},
        {"$FF", 255, nullptr},
        {"0x10", 16, nullptr},
        {"2147483647", 2147483647, nullptr},
        {"-2147483648", -2147483648LL, nullptr},
        {"12 ", 0, "'12 ' is not a valid integer value"},
        {"abc", 0, "'abc' is not a valid integer value"},
        {"", 0, "'' is not a valid integer value"},
        {"-", 0, "'-' is not a valid integer value"},
        {"1.000", 0, "'1.000' is not a valid integer value"},
        {"1,5", 0, "'1,5' is not a valid integer value"},
        {"2147483648", 0, "'2147483648' is not a valid integer value"},
        {"$", 0, "'$' is not a valid integer value"},
    };
    for (const IntCase& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.error)
            EXPECT_EQ(errorOf([&] { ui::strToInt(QString::fromUtf8(c.text)); }), c.error);
        else
            EXPECT_EQ(ui::strToInt(QString::fromUtf8(c.text)), c.value);
    }
    // Both ends of the 64-bit range have to convert. The lowest value has no positive counterpart
    // in qint64, so reading the digits as a positive number and negating it afterwards would not
    // reach it.
    EXPECT_EQ(ui::strToInt64("9223372036854775807"), std::numeric_limits<qint64>::max());
    EXPECT_EQ(ui::strToInt64("-9223372036854775808"), std::numeric_limits<qint64>::min());
    EXPECT_EQ(errorOf([] { ui::strToInt64("9223372036854775808"); }),
              "'9223372036854775808' is not a valid integer value");
    // With a default, unusable text gives that default back instead of an exception.
    EXPECT_EQ(ui::strToIntDef("x", -1), -1);
    EXPECT_EQ(ui::strToIntDef("3", -1), 3);
}

// When ok is false the value is not looked at; the expected message is built from the text
// instead.
struct FloatCase {
    const char* text;
    double value;
    bool ok;
};

// The comma is the decimal separator, and digits may be missing on one side of it but not on both.
// Thousand separators are refused, so "1.234,56" does not convert even though formatting can
// produce such text. Spaces around the number are allowed, trailing ones too, unlike for integers.
// A value too large for a double, such as 1e999, is an error and not infinity.
TEST_F(ConversionsTest, StrToFloat) {
    const FloatCase cases[] = {
        {"1234,56", 1234.56, true},
        {"-0,5", -0.5, true},
        {",5", 0.5, true},
        {"5,", 5.0, true},
        {" 12,5 ", 12.5, true},
        {"1,5E3", 1500.0, true},
        {"2e-2", 0.02, true},
        {"+3", 3.0, true},
        {"1.234,56", 0, false},
        {"12.5", 0, false},
        {"abc", 0, false},
        {"", 0, false},
        {",", 0, false},
        {"1,2,3", 0, false},
        {"1e", 0, false},
        {"1e999", 0, false},
        {"- 1", 0, false},
    };
    for (const FloatCase& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        if (c.ok)
            EXPECT_DOUBLE_EQ(ui::strToFloat(text), c.value);
        else
            EXPECT_EQ(errorOf([&] { ui::strToFloat(text); }),
                      QStringLiteral("'%1' is not a valid floating point value").arg(text));
    }
}

// An invalid date doubles as the sign that the text must be refused.
struct DateCase {
    const char* text;
    QDate date; // invalid: an error is expected
};

// Day comes before month and the two are not swapped to rescue a text: "12/13/2024" is refused.
// Spaces around the date are allowed, but a time after it is not. Four digits are taken as they
// stand, so "0999" means the year 999 and no century is added.
TEST_F(ConversionsTest, StrToDate) {
    // A date without a year gets the current one, so the expected value has to be worked out at
    // run time.
    const int year = QDate::currentDate().year();
    const DateCase cases[] = {
        {"25/12/2024", QDate(2024, 12, 25)},
        {"1/2/2024", QDate(2024, 2, 1)},
        {" 29/02/2024 ", QDate(2024, 2, 29)},
        {"05/03", QDate(year, 3, 5)},
        {"05/03/0999", QDate(999, 3, 5)},
        {"29/02/2023", QDate()},
        {"31/04/2024", QDate()},
        {"00/01/2024", QDate()},
        {"12/13/2024", QDate()},
        {"2024-12-25", QDate()},
        {"abc", QDate()},
        {"", QDate()},
        {"25/12/20245", QDate()},
        {"25/12/2024 10:00", QDate()},
        {"//", QDate()},
    };
    for (const DateCase& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        if (c.date.isValid())
            EXPECT_EQ(ui::strToDate(text), c.date);
        else
            EXPECT_EQ(errorOf([&] { ui::strToDate(text); }),
                      QStringLiteral("'%1' is not a valid date").arg(text));
    }
}

// A two-digit year is placed by its distance from today, so the cases are derived from the current
// year. If that were 2030, the oldest year would be 1980: "80" gives 1980, "79" gives 2079 and
// "30" gives 2030. The 50 has to match the window that the reset settings hold.
TEST_F(ConversionsTest, TwoDigitYearsFollowTheCenturyWindow) {
    const int current = QDate::currentDate().year();
    // Exactly `window` years back is still this side of the window; one more wraps forward.
    const int oldest = current - 50;
    // The padding matters for years such as 2005, where the remainder 5 has to be typed as "05".
    EXPECT_EQ(ui::strToDate(QStringLiteral("01/01/%1").arg(oldest % 100, 2, 10, QLatin1Char('0'))).year(),
              oldest);
    EXPECT_EQ(
        ui::strToDate(QStringLiteral("01/01/%1").arg((oldest - 1) % 100, 2, 10, QLatin1Char('0'))).year(),
        oldest - 1 + 100);
    EXPECT_EQ(ui::strToDate(QStringLiteral("01/01/%1").arg(current % 100, 2, 10, QLatin1Char('0'))).year(),
              current);
}

// Seconds may be left out, and so may the whole time, which then means midnight. An hour without
// minutes is refused.
TEST_F(ConversionsTest, StrToDateTime) {
    EXPECT_EQ(ui::strToDateTime("25/12/2024 13:45:10"), QDateTime(QDate(2024, 12, 25), QTime(13, 45, 10)));
    EXPECT_EQ(ui::strToDateTime("25/12/2024 8:05"), QDateTime(QDate(2024, 12, 25), QTime(8, 5)));
    EXPECT_EQ(ui::strToDateTime("25/12/2024"), QDateTime(QDate(2024, 12, 25), QTime(0, 0)));
    // A time alone is put on 30 December 1899, the day zero of OLE dates.
    EXPECT_EQ(ui::strToDateTime("10:30"), QDateTime(QDate(1899, 12, 30), QTime(10, 30)));
    for (const char* bad : {"25/12/2024 25:00", "25/12/2024 10", "x", "25/12/2024 10:61"})
        EXPECT_EQ(errorOf([&] { ui::strToDateTime(QString::fromLatin1(bad)); }),
                  QStringLiteral("'%1' is not a valid date and time").arg(QString::fromLatin1(bad)));
    // A time on its own also needs minutes, and it has its own message.
    EXPECT_EQ(errorOf([] { ui::strToTime("7"); }), "'7' is not a valid time");
}

struct FormatCase {
    double value;
    ui::FloatFormat format;
    int digits;
    const char* expected;
};

// Fixed writes no thousand separators, Number does. Halves round away from zero on the decimal
// digits: 1.005 is stored slightly below that value as a double, yet gives "1,01", which rounding
// the binary value would miss. A result that rounds to zero loses its minus sign, and a carry can
// add a group, as 999.995 becoming "1.000,00" shows.
TEST_F(ConversionsTest, FormatFloat) {
    using F = ui::FloatFormat;
    const FormatCase cases[] = {
        {1234.0, F::Fixed, 2, "1234,00"},
        {1234.0, F::Number, 2, "1.234,00"},
        {1234567.891, F::Number, 2, "1.234.567,89"},
        {-1234567.891, F::Number, 0, "-1.234.568"},
        {1.005, F::Fixed, 2, "1,01"},
        {2.675, F::Fixed, 2, "2,68"},
        {0.5, F::Fixed, 0, "1"},
        {-0.001, F::Fixed, 2, "0,00"},
        {-0.0, F::Fixed, 2, "0,00"},
        {999.995, F::Number, 2, "1.000,00"},
        {0.0, F::Number, 3, "0,000"},
        {123.0, F::Number, 0, "123"},
        {0.1, F::Fixed, 20, "0,100000000000000000"}, // at most 18 decimals
        {1e20, F::Number, 0, "100.000.000.000.000.000.000"},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(ui::formatFloat(c.value, c.format, 20, c.digits), c.expected);
    }
}

// At most 15 significant digits are written. 123456789012345 has exactly 15 and stays plain, while
// 1e15 would need 16 and switches to an exponent. On the small side 0.0001 is still plain and 1e-5
// is not. The exponent has no plus sign and no padding.
TEST_F(ConversionsTest, FloatToStrUsesShortestGeneralForm) {
    const std::pair<double, const char*> cases[] = {
        {1234.5, "1234,5"},   {0.1, "0,1"},
        {-2.0, "-2"},         {0.0, "0"},
        {1e20, "1E20"},       {1e-5, "1E-5"},
        {0.0001, "0,0001"},   {123456789012345.0, "123456789012345"},
        {1e15, "1E15"},       {1.0 / 3, "0,333333333333333"},
        {-1.5e-7, "-1,5E-7"},
    };
    for (const auto& [v, expected] : cases) {
        SCOPED_TRACE(expected);
        EXPECT_EQ(ui::floatToStr(v), expected);
    }
}

TEST_F(ConversionsTest, DatesAndVariantsAsText) {
    EXPECT_EQ(ui::dateToStr(QDate(2024, 3, 5)), "05/03/2024");
    EXPECT_EQ(ui::dateToStr(QDate()), "");
    EXPECT_EQ(ui::dateTimeToStr(QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9))), "05/03/2024 07:08:09");
    // At midnight the time part is left out altogether.
    EXPECT_EQ(ui::dateTimeToStr(QDateTime(QDate(2024, 3, 5), QTime(0, 0))), "05/03/2024");
    // Minutes are nn, since m after a day means the month; text in single quotes is copied.
    EXPECT_EQ(ui::formatDateTime("d/m/yy h:nn 'h'", QDateTime(QDate(2024, 3, 5), QTime(7, 8))),
              "5/3/24 7:08 h");
    // Right after the hours, mm means minutes: the result is 07:08, where the month would have
    // given 07:03.
    EXPECT_EQ(ui::formatDateTime("hh:mm", QDateTime(QDate(2024, 3, 5), QTime(7, 8))), "07:08");

    EXPECT_EQ(ui::variantToText(QVariant()), "");
    // A null that has a type gives empty text as well. Converting it to a double first would
    // wrongly show "0".
    EXPECT_EQ(ui::variantToText(QVariant(QMetaType(QMetaType::Double))), "");
    EXPECT_EQ(ui::variantToText(QVariant(1234.5)), "1234,5");
    EXPECT_EQ(ui::variantToText(QVariant(qlonglong(-42))), "-42");
    EXPECT_EQ(ui::variantToText(QVariant(QDate(2024, 12, 25))), "25/12/2024");
    EXPECT_EQ(ui::variantToText(QVariant(QStringLiteral("texto"))), "texto");
    EXPECT_EQ(ui::variantToText(QVariant(true)), "True");
}

// One setting drives both formatting and parsing, so changing it also changes the order in which a
// typed date is read. Parsing still accepts a month and day without leading zeros.
TEST_F(ConversionsTest, ChangedShortDateFormatIsFollowedBothWays) {
    ui::formatSettings().shortDateFormat = QStringLiteral("yyyy/mm/dd");
    EXPECT_EQ(ui::dateToStr(QDate(2024, 3, 5)), "2024/03/05");
    EXPECT_EQ(ui::strToDate("2024/3/5"), QDate(2024, 3, 5));
}

} // namespace
