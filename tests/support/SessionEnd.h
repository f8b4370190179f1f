#pragma once
// Test support: ends sessions from the server, as an administrator does with pg_terminate_backend.

#include <string>

namespace pgtest {

// Ends every client session of the database ADMINURI connects to, except the administrator's own, and waits
// (bounded) until the server lists none of them; false when the administrator could not connect.
bool endOtherSessions(const std::string& adminUri);

} // namespace pgtest
