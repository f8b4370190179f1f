#pragma once
// Shared helpers of the suite database tests: a demo file made once per run, connections with the
// server routines installed, and small query helpers over raw sqlite3.

#include "platform/db/sqlite/SessionState.h"

#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace suitedb::test {

// A folder of its own under the system's temp folder, removed when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

constexpr const char* kTestPassword = "TESTROLEPASSWORD0123456789ABC";

// The demo plant of 20000 boxes, seed 1, created once for the whole run.
const std::string& demoFile();

// A connection with its own server state and the routines installed.
class Connection {
public:
    explicit Connection(const std::string& path, const std::string& user = "ZEPRA_DEMO");
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* db() const { return db_; }
    zdb::sqlite::SessionState& session() { return *session_; }

    // Runs statements; fails the test on error.
    void exec(const std::string& sql);
    // Runs sql and returns SQLite's message on failure, nothing on success.
    std::optional<std::string> error(const std::string& sql);

    using Cell = std::variant<std::monostate, long long, double, std::string>;
    // Every row of a query, cells as SQLite returns them; fails the test on error.
    std::vector<std::vector<Cell>> rows(const std::string& sql);
    // The first column of the first row.
    Cell value(const std::string& sql);
    long long integer(const std::string& sql);
    double real(const std::string& sql);
    std::string text(const std::string& sql);

private:
    std::unique_ptr<zdb::sqlite::SessionState> session_;
    sqlite3* db_ = nullptr;
};

bool isNull(const Connection::Cell& c);

} // namespace suitedb::test
