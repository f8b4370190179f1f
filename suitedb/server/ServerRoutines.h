#pragma once
// The suite's server-side packages and functions, registered as SQL functions on one connection.

#include "platform/db/sqlite/SessionState.h"

#include <string>

struct sqlite3;

namespace suitedb {

// Creates the connection's private tables and registers every routine of the suite database on db, with session as the connection's server
// state (current company, NLS settings, user name). Functions are named schema__package__member or
// schema__function in lower case; procedures return NULL; failures are SQL errors with
// "ORA-nnnnn: ..." texts. session must outlive the connection. Safe to call again on the same
// connection; usable on a database that has no tables yet.
void installServerRoutines(sqlite3* db, zdb::sqlite::SessionState* session);

// The statement that fills the base-date position: ?1 the base date, ?2 the end of its day, ?3 the warehouse
// (left out when ALL_WAREHOUSES). Three disjoint parts, each read through its own index: the boxes in stock now,
// those whose flags were never written, and those that left after the base day.
std::string baseDatePositionSql(bool allWarehouses);

} // namespace suitedb
