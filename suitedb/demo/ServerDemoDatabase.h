#pragma once
// The demo plant on a PostgreSQL server: the same rows as the embedded file for the same options.

#include "suitedb/demo/DemoOptions.h"

#include <string>

namespace suitedb {

// A server, not a file: a postgresql:// URI or a libpq keyword string.
bool isServerTarget(const std::string& target);

// Loads the demo plant into the database TARGET names, in one transaction: the suite's schemas,
// tables, views, server routines and grants, the rows (bulk-loaded with COPY), then the indexes and
// statistics. Creates the application role zepra_user (NOLOGIN) when the server has none and the
// connecting user may. Refuses a database that already holds the suite unless options.replace.
// Throws std::runtime_error with the server's message (never the connection's password).
void createServerDemoDatabase(const std::string& target, const DemoOptions& options, const std::string& rolePassword);

} // namespace suitedb
