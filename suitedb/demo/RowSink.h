#pragma once
// Where the demo generator's rows go: the embedded file or a server, table by table, in the order made.

#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace suitedb {

struct Null {};
struct Blob {
    std::string bytes;
};
// A date as a day number (days since 1899-12-30, the time of day as the fraction).
struct Day {
    double value;
};
using Value = std::variant<Null, long long, double, std::string, Blob, Day>;

// Receives the rows of one table, each with one value per column named when the table was opened.
class TableWriter {
public:
    virtual ~TableWriter() = default;
    virtual void row(const std::vector<Value>& values) = 0;
};

// Tables are named as the embedded file stores them ("zepra_ven__linha", "zdb_roles"); a sink for
// another store maps the names. Several writers may be open at once and take rows in turns.
class RowSink {
public:
    virtual ~RowSink() = default;
    virtual std::unique_ptr<TableWriter> table(const std::string& name, const std::vector<std::string>& columns) = 0;
};

} // namespace suitedb
