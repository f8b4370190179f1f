#pragma once
// The demo plant: a deterministic suite database for demonstrations, tests and benchmarks, in a file or on
// a server.

#include "suitedb/demo/DemoOptions.h"

#include <string>

namespace suitedb {

// Writes the demo database to path (a file) or to a PostgreSQL server (a postgresql:// URI or a libpq
// keyword string: see ServerDemoDatabase.h): schema, indexes, statistics, the role ZEPRA_USER with the
// SHA-256 of rolePassword, the server settings and the plant's data. The file is built beside path
// and moved into place only when complete. Throws std::runtime_error (existing file without
// replace, SQLite failures, boxes < 1).
void createDemoDatabase(const std::string& path, const DemoOptions& options, const std::string& rolePassword);

} // namespace suitedb
