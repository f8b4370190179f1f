#pragma once
// The demo plant: a deterministic suite database for demonstrations, tests and benchmarks.

#include "suitedb/demo/RowSink.h"

#include <cstdint>
#include <string>

namespace suitedb {

struct DemoOptions {
    long long boxes = 20000;  // labelled boxes to generate (at least 1)
    std::uint64_t seed = 1;   // same seed and size: byte-identical file
    double today = 0;         // the plant's "today" as a day number; 0: 30/06/2025
    bool replace = false;     // replace an existing file instead of refusing
    long long shippedHistory = 0; // extra boxes, all long shipped, after the others: the same stock, more history
};

// The default "today" of the demo data: 30/06/2025 as a day number. Production dates lie in the
// two years before it; set the server clock offset to move the server there.
double defaultDemoToday();

// The demo plant's rows, table by table in the order they are made: the same rows for the same options,
// whatever the sink stores them in.
void writeDemoRows(RowSink& sink, const DemoOptions& options, const std::string& rolePassword);

// Writes the demo database to path (a file) or to a PostgreSQL server (a postgresql:// URI or a libpq
// keyword string: see ServerDemoDatabase.h): schema, indexes, statistics, the role ZEPRA_USER with the
// SHA-256 of rolePassword, the server settings and the plant's data. The file is built beside path
// and moved into place only when complete. Throws std::runtime_error (existing file without
// replace, SQLite failures, boxes < 1).
void createDemoDatabase(const std::string& path, const DemoOptions& options, const std::string& rolePassword);

} // namespace suitedb
