#pragma once
// The engine's dates travel as day numbers (common/DayNumber.h): days since 1899-12-30, the time of day as
// the fraction.
#include "common/QtDayNumber.h"

namespace zdb {

using zcommon::fromDayNumber;
using zcommon::toDayNumber;

} // namespace zdb
