/*
 * Converts in both directions by counting whole days from kEpoch and scaling the time of day by
 * the milliseconds in a day.
 */
#include "DayNumber.h"

#include <cmath>

namespace zdb {

namespace {
const QDate kEpoch(1899, 12, 30);
constexpr double kMsPerDay = 86400000.0;
} // namespace

double toDayNumber(const QDate& d) { return static_cast<double>(kEpoch.daysTo(d)); }

double toDayNumber(const QDateTime& dt) {
    const QDate d = dt.date();
    const double ms = dt.time().msecsSinceStartOfDay();
    return toDayNumber(d) + ms / kMsPerDay;
}

QDateTime fromDayNumber(double days) {
    // Rounding down keeps the fraction non-negative before day zero: -1.5 gives day -2 and 0.5,
    // which is 1899-12-28 12:00.
    const double whole = std::floor(days);
    qint64 ms = std::llround((days - whole) * kMsPerDay);
    qint64 day = static_cast<qint64>(whole);
    if (ms >= static_cast<qint64>(kMsPerDay)) {
        ++day;
        ms = 0;
    }
    return QDateTime(kEpoch.addDays(day), QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

} // namespace zdb
