#pragma once
#include <QDateTime>

namespace zdb {

// Dates travel as day numbers: days since 1899-12-30, the time of day as the fraction. Date arithmetic
// (date - date = days, date - n, truncation to the day) is then plain arithmetic, as on the server.
double toDayNumber(const QDateTime& dt);
double toDayNumber(const QDate& d);
// Rounded to the millisecond; a fraction that rounds to a whole day moves to the next day.
QDateTime fromDayNumber(double days);

} // namespace zdb
