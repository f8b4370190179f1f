#pragma once
// Dates as day numbers: days since 1899-12-30, the time of day as the fraction. Date arithmetic
// (date - date = days, date - n, truncation to the day) is then plain arithmetic, as on the server.
// Civil dates are proleptic Gregorian and count years astronomically (year 0 is the year before 1).

#include <cmath>

namespace zcommon {

struct CivilDate {
    int year;
    int month; // 1 to 12
    int day;   // 1 to 31
    friend constexpr bool operator==(const CivilDate&, const CivilDate&) = default;
};

// Day number 0.
inline constexpr CivilDate kDayZero{1899, 12, 30};

inline constexpr long long kSecondsPerDay = 86400;
inline constexpr long long kMillisecondsPerDay = 86400000;

constexpr bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Days in MONTH (1 to 12) of YEAR.
constexpr int daysInMonth(int year, int month) {
    constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

namespace detail {
// 1970-01-01 counted from day zero, and from 0000-03-01 (where the 400-year cycles below start).
inline constexpr long long kUnixDay = 25569;
inline constexpr long long kUnixDayFromMarch0 = 719468;
} // namespace detail

// The day number of YEAR-MONTH-DAY at midnight. Takes a real date; does not check it.
constexpr long long dayFromCivil(int year, int month, int day) {
    // Years start in March, so the leap day ends a year and every year before it has a fixed shape.
    const long long y = static_cast<long long>(year) - (month <= 2);
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - detail::kUnixDayFromMarch0 + detail::kUnixDay;
}

// The civil date of whole day number DAY.
constexpr CivilDate civilFromDay(long long day) {
    const long long z = day - detail::kUnixDay + detail::kUnixDayFromMarch0;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {static_cast<int>(yoe + era * 400 + (m <= 2)), m, d};
}

// A day number as its whole day and the time of day in ticks (TICKSPERDAY of them make a day: seconds,
// milliseconds), rounded to the nearest tick. A time that rounds up to a whole day is the next day's
// midnight, so the ticks are always below TICKSPERDAY. Negative day numbers count back from day zero,
// with the time of day still forward from that day's midnight (-0.25 is 1899-12-29 18:00).
struct DayAndTicks {
    long long day;
    long long ticks;
};

inline DayAndTicks splitDayNumber(double dayNumber, long long ticksPerDay) {
    const double whole = std::floor(dayNumber);
    DayAndTicks out{static_cast<long long>(whole),
                    std::llround((dayNumber - whole) * static_cast<double>(ticksPerDay))};
    if (out.ticks >= ticksPerDay) {
        out.ticks -= ticksPerDay;
        ++out.day;
    }
    return out;
}

} // namespace zcommon
