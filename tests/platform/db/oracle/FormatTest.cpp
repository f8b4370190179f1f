// Oracle's number and date texts, as the adapter's SQL functions produce them.

#include "oracle/Format.h"

#include <gtest/gtest.h>

using namespace zdb::oracle::detail;

namespace {

// One row of the table below: the value, the number model, and the exact text expected, padding
// included.
struct NumberFormatCase {
    double value;
    const char* format;
    const char* text;
};

// CTest names each case after what it prints.
void PrintTo(const NumberFormatCase& c, std::ostream* os) { *os << c.value << " as " << c.format; }

// The parameterised tests are registered under Models/NumberFormat, so the plain TEST of the same
// name further down does not clash with this fixture.
class NumberFormat : public ::testing::TestWithParam<NumberFormatCase> {};

// The comma is the decimal separator and the point the group separator, so D must print ',' and G
// must print '.'.
TEST_P(NumberFormat, KeepsTheSignPosition) {
    EXPECT_EQ(formatNumber(GetParam().value, GetParam().format, ',', '.'), GetParam().text)
        << GetParam().value << " " << GetParam().format;
}

// The text is one character wider than the model, for the sign: 1.25 in 990D00 fills 7 places, and
// 123 in 09 overflows its 3 places as ###. A literal point stays a point whatever the session's
// separator. FM drops the padding and the unused 9 digits, but keeps the zero that 09 asks for.
INSTANTIATE_TEST_SUITE_P(Models, NumberFormat,
                         ::testing::Values(NumberFormatCase{1, "09", " 01"}, NumberFormatCase{-1, "09", "-01"},
                                           NumberFormatCase{12, "09", " 12"}, NumberFormatCase{123, "09", "###"},
                                           NumberFormatCase{0, "99", "  0"}, NumberFormatCase{5, "999", "   5"},
                                           NumberFormatCase{-5, "999", "  -5"}, NumberFormatCase{1.5, "09", " 02"},
                                           NumberFormatCase{1.25, "990D00", "   1,25"},
                                           NumberFormatCase{1.25, "990.00", "   1.25"},
                                           NumberFormatCase{0.5, "90D9", "  0,5"},
                                           NumberFormatCase{1234567, "9G999G999", " 1.234.567"},
                                           NumberFormatCase{1234, "9G999G999", "     1.234"},
                                           NumberFormatCase{1.5, "FM990D99", "1,5"},
                                           NumberFormatCase{7, "FM09", "07"}));

TEST(NumberFormat, RejectsAnUnknownModel) { EXPECT_THROW(formatNumber(1, "X9", '.', ','), OracleError); }

// The zero before the separator is dropped, so -0.5 gives "-,5", while 0 itself stays "0". Neither
// 1e16 nor 0.00001 may turn into exponent notation.
TEST(NumberText, AsOracleWritesNumbersInText) {
    const struct {
        double v;
        char dec;
        const char* text;
    } cases[] = {{1, '.', "1"},      {-3, '.', "-3"},    {0.5, '.', ".5"},         {-0.5, ',', "-,5"},
                 {1.5, ',', "1,5"},  {12.25, '.', "12.25"}, {0, '.', "0"},        {1e16, '.', "10000000000000000"},
                 {0.1, '.', ".1"},   {0.00001, '.', ".00001"}};
    for (const auto& c : cases) EXPECT_EQ(numberToText(c.v, c.dec), c.text) << c.v;
}

TEST(NumberParse, UsesTheSessionDecimalSeparator) {
    EXPECT_EQ(parseNumber(" 1,5 ", ','), 1.5);
    EXPECT_EQ(parseNumber("-12", ','), -12);
    EXPECT_EQ(parseNumber(",5", ','), 0.5);
    EXPECT_EQ(parseNumber("1e3", '.'), 1000);
    // With a comma as separator "1.5" is no number. Spaces are accepted around the digits but not
    // between them, and an exponent needs digits on both sides.
    for (const char* bad : {"", " ", "abc", "1.5", "1,5,", "1 2", "--1", "e3", "1e"})
        EXPECT_FALSE(parseNumber(bad, ',').has_value()) << bad;
}

TEST(DateFormat, DayNumbersAsCalendarTexts) {
    // 45000.5 is 2023-03-15 12:00:00 counted from 1899-12-30
    EXPECT_EQ(formatDate(45000.5, "DD/MM/YYYY HH24:MI:SS"), "15/03/2023 12:00:00");
    EXPECT_EQ(formatDate(45000.5, "DD-MON-RR"), "15-MAR-23");
    EXPECT_EQ(formatDate(0, "DD/MM/YYYY"), "30/12/1899");
    // 1900 was not a leap year: day 2 is 1 January, so day 60 is 28 February.
    EXPECT_EQ(formatDate(60, "DD/MM/YYYY"), "28/02/1900");
    // The fraction is not exact in binary, yet the text must neither lose a second nor roll over
    // to the next day.
    EXPECT_EQ(formatDate(36526 + 86399.0 / 86400, "DD/MM/YYYY HH24:MI:SS"), "01/01/2000 23:59:59");
    EXPECT_EQ(formatDate(36526 + 13.0 / 24, "HH:MI AM"), "01:00 PM");
    EXPECT_THROW(formatDate(1, "DD/Q"), OracleError);
}

TEST(Text, CaseAndSubstringOnCharacters) {
    EXPECT_EQ(upperText("ação é ü"), "AÇÃO É Ü");
    EXPECT_EQ(lowerText("AÇÃO É Ü"), "ação é ü");
    // Start 0 counts as 1 and a negative start counts from the end. A start beyond either end or a
    // length of 0 gives no value, while a length that runs too far is cut.
    const struct {
        const char* s;
        double start;
        std::optional<double> len;
        std::optional<std::string> out;
    } cases[] = {{"abcdef", 0, 2, "ab"},   {"abcdef", 1, 2, "ab"},  {"abcdef", -2, std::nullopt, "ef"},
                 {"abcdef", 3, std::nullopt, "cdef"}, {"abcdef", 10, 1, std::nullopt},
                 {"abcdef", -10, 2, std::nullopt},    {"abcdef", 2, 0, std::nullopt},
                 {"ação", 2, 2, "çã"},                 {"abc", 2, 50, "bc"}};
    for (const auto& c : cases) EXPECT_EQ(substrText(c.s, c.start, c.len), c.out) << c.s << " " << c.start;
}

} // namespace
