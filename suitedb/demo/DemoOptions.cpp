/*
 * Supplies the day number used when DemoOptions leaves today at zero.
 */
#include "suitedb/demo/DemoOptions.h"

#include "suitedb/server/DayNumber.h"

namespace suitedb {

double defaultDemoToday() { return dayNumber(2025, 6, 30); }

} // namespace suitedb
