#pragma once
// The backends a program of the suite serves: the embedded file with the suite's server routines, PostgreSQL
// servers (whose routines live on the server), and ODBC data sources (the plant's server as it speaks, or a
// PostgreSQL server or a suite file behind an ODBC driver).

namespace suitedb {

// Registers them with the engine; calling it again changes nothing.
void registerBackends();

} // namespace suitedb
