/*
 * Gives the database tests temporary directories, a demo database built once per process, and a
 * small SQLite wrapper that reports SQL errors as test failures. A Connection opens a file and
 * installs the server routines with a session state of its own. Queries pass through rows(), and
 * the single-value readers take the first cell of its result. After a failure they return a
 * fallback value, so the test goes on; error() instead hands the message to the caller.
 */
#include "SuiteDbFixture.h"

#include "suitedb/demo/DemoGenerator.h"
#include "suitedb/server/ServerRoutines.h"

#include <gtest/gtest.h>

#include <atomic>
#include <unistd.h>

namespace suitedb::test {

TempDir::TempDir() {
    // The process id keeps parallel test processes apart and the counter keeps directories within
    // one process apart, as in suitedb-test-4242-0 and suitedb-test-4242-1.
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("suitedb-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    // With an error code remove_all reports a failed delete without throwing, which a destructor
    // must not do.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

const std::string& demoFile() {
    // Declared before the file, so the directory exists when the lambda runs and is removed at
    // process exit. Callers share the one file, so what one test writes the next one sees.
    static TempDir dir;
    static const std::string file = [] {
        const std::string f = (dir.path() / "demo.db").string();
        createDemoDatabase(f, DemoOptions{}, kTestPassword);
        return f;
    }();
    return file;
}

Connection::Connection(const std::string& path, const std::string& user)
    : session_(std::make_unique<zdb::sqlite::SessionState>()) {
    session_->userName = user;
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        ADD_FAILURE() << "cannot open " << path;
    // Waits up to 5 seconds for another connection's lock before a statement fails as busy.
    sqlite3_busy_timeout(db_, 5000);
    installServerRoutines(db_, session_.get());
}

// Closes the database before the members are destroyed, so session_, whose raw pointer went to the
// routines, outlives the connection.
Connection::~Connection() { sqlite3_close(db_); }

void Connection::exec(const std::string& sql) {
    if (auto e = error(sql)) ADD_FAILURE() << *e << "\n  in: " << sql;
}

std::optional<std::string> Connection::error(const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK) return std::nullopt;
    std::string text = message ? message : "unknown error";
    // SQLite allocated the message, so it is copied first and then released with sqlite3_free.
    sqlite3_free(message);
    return text;
}

std::vector<std::vector<Connection::Cell>> Connection::rows(const std::string& sql) {
    std::vector<std::vector<Cell>> out;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sqlite3_errmsg(db_) << "\n  in: " << sql;
        return out;
    }
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        std::vector<Cell> row;
        for (int i = 0; i < sqlite3_column_count(s); ++i) {
            switch (sqlite3_column_type(s, i)) {
            case SQLITE_INTEGER:
                row.emplace_back(static_cast<long long>(sqlite3_column_int64(s, i)));
                break;
            case SQLITE_FLOAT:
                row.emplace_back(sqlite3_column_double(s, i));
                break;
            case SQLITE_NULL:
                row.emplace_back(std::monostate{});
                break;
            default:
                // Text and blobs both become strings; the explicit length keeps embedded zero
                // bytes.
                row.emplace_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, i)),
                                             static_cast<size_t>(sqlite3_column_bytes(s, i))));
            }
        }
        out.push_back(std::move(row));
    }
    // The loop also ends on an error, and the rows read until then are still returned.
    if (rc != SQLITE_DONE) ADD_FAILURE() << sqlite3_errmsg(db_) << "\n  in: " << sql;
    sqlite3_finalize(s);
    return out;
}

Connection::Cell Connection::value(const std::string& sql) {
    const auto r = rows(sql);
    if (r.empty() || r[0].empty()) {
        ADD_FAILURE() << "no row from: " << sql;
        return std::monostate{};
    }
    return r[0][0];
}

long long Connection::integer(const std::string& sql) {
    const Cell c = value(sql);
    if (auto* i = std::get_if<long long>(&c)) return *i;
    // A real is cut towards zero: 2.9 gives 2. Null and text count as failures and give -1.
    if (auto* d = std::get_if<double>(&c)) return static_cast<long long>(*d);
    ADD_FAILURE() << "not a number from: " << sql;
    return -1;
}

double Connection::real(const std::string& sql) {
    const Cell c = value(sql);
    if (auto* i = std::get_if<long long>(&c)) return static_cast<double>(*i);
    if (auto* d = std::get_if<double>(&c)) return *d;
    ADD_FAILURE() << "not a number from: " << sql;
    return -1;
}

std::string Connection::text(const std::string& sql) {
    const Cell c = value(sql);
    if (auto* s = std::get_if<std::string>(&c)) return *s;
    ADD_FAILURE() << "not a text from: " << sql;
    return "";
}

bool isNull(const Connection::Cell& c) { return std::holds_alternative<std::monostate>(c); }

} // namespace suitedb::test
