#pragma once
// The backends the report's tests run on, each with one connection for the whole run to its own copy of the
// demo plant (server clock at the demo's today, 30/06/2025).
#include "Session.h"

#include <string>

namespace est026test {

// "embedded", "postgresql", "odbc_postgresql", "odbc_sqlite".
extern const char* const kBackends[4];

// The connection to BACKEND's demo plant of BOXES boxes, set up as a host sets it up; 0 when the backend is
// not available here (no test cluster, no ODBC driver).
zdb::Handle connectionTo(const std::string& backend, long long boxes = 2000);

} // namespace est026test
