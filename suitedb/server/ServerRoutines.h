#pragma once
// The suite's server-side packages and functions, registered as SQL functions on one connection.

#include "platform/db/embedded/SessionState.h"

struct sqlite3;

namespace suitedb {

// Creates the connection's private tables and registers every routine of the suite database on db, with session as the connection's server
// state (current company, NLS settings, user name). Functions are named schema__package__member or
// schema__function in lower case; procedures return NULL; failures are SQL errors with
// "ORA-nnnnn: ..." texts. session must outlive the connection. Safe to call again on the same
// connection; usable on a database that has no tables yet.
void installServerRoutines(sqlite3* db, zdb::embedded::SessionState* session);

} // namespace suitedb
