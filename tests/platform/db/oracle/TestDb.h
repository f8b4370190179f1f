#pragma once
// An in-memory SQLite connection prepared as the embedded engine prepares one, for the dialect tests.

#include "sqlite/SessionState.h"
#include "oracle/OracleDialect.h"

#include <sqlite3.h>

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace oracle_test {

using Value = std::variant<std::monostate, long long, double, std::string>;
using Row = std::vector<Value>;

struct Result {
    std::vector<std::string> columns;
    std::vector<Row> rows;
};

class TestDb {
public:
    TestDb();
    ~TestDb();
    TestDb(const TestDb&) = delete;
    TestDb& operator=(const TestDb&) = delete;

    sqlite3* db() const { return db_; }
    zdb::sqlite::SessionState& session() { return session_; }
    const zdb::oracle::Catalog& catalog() { return catalog_; }

    // Plain SQLite script (schema and data); throws on error.
    void exec(const std::string& sqliteSql);
    // Translates and runs ORACLE_SQL as the engine does: a text bound where the translation asks for a number
    // is converted with the session's decimal separator. Throws std::runtime_error with SQLite's message.
    Result run(const std::string& oracleSql, const std::map<int, Value>& params = {});

    // Roles passed to zdb_set_role, and calls of the fake server routines, in order.
    std::vector<std::string> calls;
    std::map<long long, double> costPerKg; // for the cost package routine, by box number
    double sysdate = 45000.5;              // 2023-03-15 12:00:00

private:
    sqlite3* db_ = nullptr;
    zdb::sqlite::SessionState session_;
    zdb::oracle::SqliteCatalog catalog_{nullptr};
};

std::string show(const Value& v);

} // namespace oracle_test
