#pragma once
// Day numbers (common/DayNumber.h) to and from Qt's dates. The date and the time are taken as the wall
// clock shows them: no time zone enters, so a day number means the same date and time on every machine.

#include "common/DayNumber.h"

#include <QDateTime>

namespace zcommon {

// The date of day number 0, where a time of day without a date stands.
inline QDate dayZero() { return QDate(kDayZero.year, kDayZero.month, kDayZero.day); }

// An invalid date is day 0.
inline double toDayNumber(const QDate& d) { return static_cast<double>(dayZero().daysTo(d)); }

inline double toDayNumber(const QDateTime& dt) {
    const double ms = dt.time().msecsSinceStartOfDay();
    return toDayNumber(dt.date()) + ms / static_cast<double>(kMillisecondsPerDay);
}

// Rounded to the millisecond; a fraction that rounds to a whole day moves to the next day.
inline QDateTime fromDayNumber(double days) {
    const DayAndTicks t = splitDayNumber(days, kMillisecondsPerDay);
    return QDateTime(dayZero().addDays(t.day), QTime::fromMSecsSinceStartOfDay(static_cast<int>(t.ticks)));
}

} // namespace zcommon
