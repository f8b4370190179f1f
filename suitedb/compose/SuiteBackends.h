#pragma once
// The backends a program of the suite serves: the embedded file with the suite's server routines, and
// PostgreSQL servers (whose routines live on the server).

namespace suitedb {

// Registers them with the engine; calling it again changes nothing.
void registerBackends();

} // namespace suitedb
