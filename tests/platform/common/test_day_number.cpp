/*
 * Checks the conversions between day numbers, where day 0 is 30 December 1899, and calendar dates,
 * first with plain integers and then through Qt's date types. Tables of known pairs pin the civil
 * functions at chosen dates, and a day-by-day walk ties together the days between them. Splitting
 * a fractional number into a whole day and ticks has a table of its own. The Qt functions are then
 * held against the civil ones, so when both groups fail, start with the civil tests. The tests
 * share no state.
 */
#include "common/DayNumber.h"
#include "common/QtDayNumber.h"

#include <QDateTime>
#include <gtest/gtest.h>

#include <ostream>

using zcommon::CivilDate;

namespace {

struct CivilCase {
    CivilDate date;
    long long day;
};

// googletest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// CivilCase; without it a failing case is printed as raw bytes.
void PrintTo(const CivilCase& c, std::ostream* os) {
    *os << c.date.year << '-' << c.date.month << '-' << c.date.day << " is day " << c.day;
}

class CivilDay : public ::testing::TestWithParam<CivilCase> {};

TEST_P(CivilDay, BothWays) {
    const CivilCase& c = GetParam();
    EXPECT_EQ(zcommon::dayFromCivil(c.date.year, c.date.month, c.date.day), c.day);
    EXPECT_EQ(zcommon::civilFromDay(c.day), c.date);
}

// The prefix makes this suite Cases/CivilDay, which keeps it apart from the plain TEST(CivilDay,
// ...) tests below, whose fixture class is a different one.
INSTANTIATE_TEST_SUITE_P(
    Cases, CivilDay,
    ::testing::Values(CivilCase{{1899, 12, 30}, 0}, CivilCase{{1899, 12, 31}, 1}, CivilCase{{1900, 1, 1}, 2},
                      // 1900 is no leap year: 28 February is followed by 1 March.
                      CivilCase{{1900, 2, 28}, 60}, CivilCase{{1900, 3, 1}, 61},
                      CivilCase{{1970, 1, 1}, 25569},
                      // 2000 is one (divisible by 400), 2100 is not.
                      CivilCase{{2000, 2, 29}, 36585}, CivilCase{{2000, 3, 1}, 36586},
                      CivilCase{{2024, 2, 29}, 45351}, CivilCase{{2100, 3, 1}, 73110},
                      CivilCase{{2023, 3, 15}, 45000}, CivilCase{{2018, 1, 15}, 43115},
                      // Before day zero: negative day numbers.
                      CivilCase{{1899, 12, 29}, -1}, CivilCase{{1800, 1, 1}, -36522},
                      CivilCase{{1600, 2, 29}, -109512}, CivilCase{{1582, 10, 15}, -115858},
                      CivilCase{{1, 1, 1}, -693593},
                      // Year 0 is the year before 1 and a leap year; year -1 comes before it.
                      CivilCase{{0, 3, 1}, -693899}, CivilCase{{0, 2, 29}, -693900},
                      CivilCase{{0, 1, 1}, -693959}, CivilCase{{-1, 12, 31}, -693960},
                      CivilCase{{9999, 12, 31}, 2958465}));

TEST(CivilDay, EveryDayFollowsTheCalendar) {
    // From 400 years before day zero to 400 after: each day number is the day after the one before it.
    CivilDate previous = zcommon::civilFromDay(-146098);
    // 146097 days are exactly 400 Gregorian years (400 * 365 + 97 leap days), so each side of day
    // zero covers one whole leap-year cycle.
    for (long long day = -146097; day <= 146097; ++day) {
        const CivilDate d = zcommon::civilFromDay(day);
        CivilDate expected = previous;
        // The expected date is carried by hand: 1899-12-31 becomes day 32, which is over 31, so
        // day 1 of month 13, which becomes 1900-01-01. February's length comes from daysInMonth,
        // which LeapYears checks separately.
        if (++expected.day > zcommon::daysInMonth(expected.year, expected.month)) {
            expected.day = 1;
            if (++expected.month > 12) {
                expected.month = 1;
                ++expected.year;
            }
        }
        // ASSERT rather than EXPECT: each step builds on the date before it, so one wrong day
        // would otherwise be reported again and again.
        ASSERT_EQ(d, expected) << day;
        ASSERT_EQ(zcommon::dayFromCivil(d.year, d.month, d.day), day);
        previous = d;
    }
}

TEST(CivilDay, LeapYears) {
    struct Case {
        int year;
        bool leap;
    };
    // Zero and negative years keep the four-year rhythm: -4 and 0 are leap years, -1 is not,
    // although the remainder of a negative year can itself be negative in C++.
    const Case cases[] = {{1900, false}, {2000, true}, {2023, false}, {2024, true}, {2100, false},
                          {1600, true},  {0, true},    {-4, true},    {-1, false},  {1899, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(zcommon::isLeapYear(c.year), c.leap) << c.year;
        EXPECT_EQ(zcommon::daysInMonth(c.year, 2), c.leap ? 29 : 28) << c.year;
    }
}

// The expected ticks count forward from the midnight that starts the day, from 0 up to but not
// including ticksPerDay, for negative day numbers too.
struct SplitCase {
    double dayNumber;
    long long ticksPerDay;
    long long day;
    long long ticks;
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.dayNumber << " in " << c.ticksPerDay << " ticks"; }

class SplitDay : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitDay, WholeDayAndTimeOfDay) {
    const SplitCase& c = GetParam();
    const zcommon::DayAndTicks got = zcommon::splitDayNumber(c.dayNumber, c.ticksPerDay);
    EXPECT_EQ(got.day, c.day);
    EXPECT_EQ(got.ticks, c.ticks);
}

constexpr long long kS = zcommon::kSecondsPerDay;
constexpr long long kMs = zcommon::kMillisecondsPerDay;

// -0.25 lies three quarters into day -1, hence 0.75 * 86400 = 64800 ticks. -1e-12 is less than a
// thousandth of a millisecond before midnight, so it rounds up to day 0 with 0 ticks, not to day
// -1 with a full day of ticks.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitDay,
    ::testing::Values(SplitCase{0, kS, 0, 0}, SplitCase{45000.5, kS, 45000, 43200},
                      SplitCase{36526 + 86399.0 / 86400, kS, 36526, 86399},
                      // Negative: the day before, the time still counted forward from its midnight.
                      SplitCase{-0.25, kS, -1, 64800}, SplitCase{-1.5, kMs, -2, 43200000},
                      // Rounded to the tick; a time that rounds to a whole day is the next midnight.
                      SplitCase{1 + 0.4 / 86400, kS, 1, 0}, SplitCase{1 + 0.6 / 86400, kS, 1, 1},
                      SplitCase{1 + 1.4 / kMs, kMs, 1, 1}, SplitCase{1.9999999999, kS, 2, 0},
                      SplitCase{1.9999999999, kMs, 2, 0}, SplitCase{-1e-12, kMs, 0, 0},
                      SplitCase{2958465 + 0.75, kS, 2958465, 64800}));

TEST(QtDayNumber, DayZeroIsTheCivilOne) {
    EXPECT_EQ(zcommon::dayZero(), QDate(1899, 12, 30));
    // Day zero itself is 0.0 as well, so the result alone does not tell a missing date from 30
    // December 1899.
    EXPECT_EQ(zcommon::toDayNumber(QDate()), 0.0); // an invalid date
}

TEST(QtDayNumber, AgreesWithTheCivilCalendar) {
    // Qt's calendar has no year 0, so compare from year 1 on.
    for (long long day = -693593; day <= 2958465; day += 97) {
        // The bounds are 0001-01-01 and 9999-12-31. Steps of 97 days keep this to some 37,650
        // dates spread over varying days and months; the last one visited is day 2958457.
        const CivilDate c = zcommon::civilFromDay(day);
        const QDate q(c.year, c.month, c.day);
        ASSERT_TRUE(q.isValid()) << day;
        ASSERT_EQ(zcommon::toDayNumber(q), static_cast<double>(day)) << day;
        ASSERT_EQ(zcommon::fromDayNumber(static_cast<double>(day)), QDateTime(q, QTime(0, 0))) << day;
    }
}

struct QtCase {
    double dayNumber;
    QDateTime dateTime;
};

void PrintTo(const QtCase& c, std::ostream* os) { *os << c.dayNumber; }

class QtDayNumber : public ::testing::TestWithParam<QtCase> {};

TEST_P(QtDayNumber, FromDayNumber) {
    const QtCase& c = GetParam();
    EXPECT_EQ(zcommon::fromDayNumber(c.dayNumber), c.dateTime);
}

// The same rounding as in SplitDay must show through Qt: 1.4 ms past midnight becomes 1 ms, and
// 0.9999999999 becomes midnight of the next day, not 23:59:59.999.
INSTANTIATE_TEST_SUITE_P(
    Cases, QtDayNumber,
    ::testing::Values(QtCase{0, QDateTime(QDate(1899, 12, 30), QTime(0, 0))},
                      QtCase{-0.25, QDateTime(QDate(1899, 12, 29), QTime(18, 0))},
                      QtCase{-36522, QDateTime(QDate(1800, 1, 1), QTime(0, 0))},
                      QtCase{60.75, QDateTime(QDate(1900, 2, 28), QTime(18, 0))},
                      QtCase{36585.25, QDateTime(QDate(2000, 2, 29), QTime(6, 0))},
                      QtCase{45000.5, QDateTime(QDate(2023, 3, 15), QTime(12, 0))},
                      QtCase{1 + 1.4 / kMs, QDateTime(QDate(1899, 12, 31), QTime(0, 0, 0, 1))},
                      QtCase{0.9999999999, QDateTime(QDate(1899, 12, 31), QTime(0, 0))}));

TEST(QtDayNumber, ToDayNumberKeepsTheWallClock) {
    // Exact comparison of doubles holds here because quarter days have exact binary values: 06:00
    // is 0.25, and 18:00 on the day before day zero is -1 + 0.75 = -0.25.
    EXPECT_EQ(zcommon::toDayNumber(QDateTime(QDate(2000, 2, 29), QTime(6, 0))), 36585.25);
    EXPECT_EQ(zcommon::toDayNumber(QDateTime(QDate(1899, 12, 29), QTime(18, 0))), -0.25);
    EXPECT_EQ(zcommon::toDayNumber(QDate(1800, 1, 1)), -36522.0);
    // Every millisecond of a day survives the trip there and back.
    const QDate d(2024, 2, 29);
    // 997 shares no factor with 1000, so the samples pass through each millisecond value from 0 to
    // 999. Near day 45351 neighbouring doubles are about 0.6 microseconds apart, so rounding to
    // the millisecond restores the exact time; cutting off the fraction could lose one.
    for (int ms = 0; ms < 86400000; ms += 997) {
        const QDateTime t(d, QTime::fromMSecsSinceStartOfDay(ms));
        ASSERT_EQ(zcommon::fromDayNumber(zcommon::toDayNumber(t)), t) << ms;
    }
}

} // namespace
