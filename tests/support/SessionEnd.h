#pragma once
// Test support: ends sessions from the server, as an administrator does with pg_terminate_backend.

#include <string>

namespace pgtest {

// Ends every client session of the database ADMINURI connects to, except the administrator's own, and waits
// (bounded) until the server lists none of them; false when the administrator could not connect.
bool endOtherSessions(const std::string& adminUri);

// How far a kill sweep steps from one operation to the next: 1, or EST_SWEEP_STRIDE when set (the sanitizer
// run, where every run is several times slower, takes every few operations; the plain suite takes them all).
int sweepStride();

} // namespace pgtest
