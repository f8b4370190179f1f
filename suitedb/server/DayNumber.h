#pragma once
// Dates as the suite database stores them: REAL day numbers counted from 1899-12-30,
// the time of day as the fraction, so date - date = days and TRUNC = floor.

#include <optional>
#include <string_view>

namespace suitedb {

// Day number of the civil date y-m-d (proleptic Gregorian), at midnight.
double dayNumber(int year, int month, int day);

// Day number of y-m-d hh:mi:ss.
double dayNumber(int year, int month, int day, int hour, int minute, int second);

// Reads "DD/MM/YYYY", "DD/MM/YYYY HH:MI[:SS]", "YYYY-MM-DD" or "YYYY-MM-DD HH:MI[:SS]";
// nothing when the text is none of these or names no real date.
std::optional<double> parseDayNumber(std::string_view text);

} // namespace suitedb
