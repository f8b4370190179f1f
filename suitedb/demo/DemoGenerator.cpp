/*
 * Creates the demo database as an SQLite file or, when isServerTarget accepts the path, hands over
 * to createServerDemoDatabase. For a file, Connection opens a partial file beside the target, and
 * writeDemoRows pushes its rows through SqliteSink, which gives out one SqliteTable per table.
 * Schema, rows, indexes and statistics go in under one transaction, and the connection closes
 * before the rename puts the file in place. On an exception the partial file is removed and the
 * exception goes on to the caller.
 */
#include "suitedb/demo/DemoGenerator.h"

#include "suitedb/demo/DemoRows.h"
#include "suitedb/demo/ServerDemoDatabase.h"
#include "suitedb/server/Schema.h"
#include "secrets/RolePassword.h"
#include "secrets/SettingsFile.h"

#include <sqlite3.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace suitedb {
namespace {

// One prepared INSERT, reused for every row of a table.
class SqliteTable : public TableWriter {
public:
    SqliteTable(sqlite3* db, const std::string& table, const std::vector<std::string>& columns) : db_(db) {
        // Columns A and B of table T give INSERT INTO T (A, B) VALUES (?, ?). Names are joined
        // unquoted, so they must be plain identifiers.
        std::string sql = "INSERT INTO " + table + " (";
        std::string marks;
        for (size_t i = 0; i < columns.size(); ++i) {
            sql += (i ? ", " : "") + columns[i];
            marks += i ? ", ?" : "?";
        }
        sql += ") VALUES (" + marks + ")";
        // The destructor does not run when the constructor throws, but a failed prepare leaves
        // stmt_ null, so nothing leaks.
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt_, nullptr) != SQLITE_OK) throw SchemaError(sqlite3_errmsg(db));
    }
    ~SqliteTable() override { sqlite3_finalize(stmt_); }
    SqliteTable(const SqliteTable&) = delete;
    SqliteTable& operator=(const SqliteTable&) = delete;

    void row(const std::vector<Value>& values) override {
        // SQLite numbers parameters from 1. A reset keeps old bindings, so a row shorter than the
        // column list would repeat values of the row before.
        for (size_t i = 0; i < values.size(); ++i) bind(static_cast<int>(i + 1), values[i]);
        if (sqlite3_step(stmt_) != SQLITE_DONE) throw SchemaError(sqlite3_errmsg(db_));
        sqlite3_reset(stmt_);
    }

private:
    void bind(int i, const Value& v) {
        if (std::holds_alternative<Null>(v)) sqlite3_bind_null(stmt_, i);
        else if (auto* n = std::get_if<long long>(&v)) sqlite3_bind_int64(stmt_, i, *n);
        else if (auto* d = std::get_if<double>(&v)) sqlite3_bind_double(stmt_, i, *d);
        else if (auto* day = std::get_if<Day>(&v)) sqlite3_bind_double(stmt_, i, day->value);
        else if (auto* s = std::get_if<std::string>(&v))
            sqlite3_bind_text(stmt_, i, s->c_str(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
        else {
            // What is left must be a Blob, or std::get throws. SQLITE_TRANSIENT makes SQLite take
            // its own copy of the bytes.
            const auto& b = std::get<Blob>(v).bytes;
            sqlite3_bind_blob(stmt_, i, b.data(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
        }
    }
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

class SqliteSink : public RowSink {
public:
    explicit SqliteSink(sqlite3* db) : db_(db) {}
    std::unique_ptr<TableWriter> table(const std::string& name, const std::vector<std::string>& columns) override {
        return std::make_unique<SqliteTable>(db_, name, columns);
    }

private:
    sqlite3* db_;
};

class Connection {
public:
    explicit Connection(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
            // A failed open still leaves a handle to close unless memory ran out, and its message
            // must be copied before the close frees it.
            const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw SchemaError("cannot create " + path + ": " + message);
        }
    }
    // Statements must be finalized by now: sqlite3_close refuses a handle that still has some.
    ~Connection() { sqlite3_close(db_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    sqlite3* get() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

} // namespace

void createDemoDatabase(const std::string& path, const DemoOptions& options, const std::string& rolePassword) {
    namespace fs = std::filesystem;
    if (options.boxes < 1) throw std::runtime_error("the number of boxes must be at least 1");
    if (options.shippedHistory < 0) throw std::runtime_error("the shipped history must not be negative");
    if (rolePassword.empty()) throw std::runtime_error("the role password setting is empty");
    // A password the programs would refuse to send must not become the role's.
    if (const QString refusal = zdb::secrets::rolePasswordRefusal(rolePassword); !refusal.isEmpty())
        throw std::runtime_error("the role password setting is invalid: " + refusal.toStdString());
    if (isServerTarget(path)) return createServerDemoDatabase(path, options, rolePassword);
    if (!options.replace && fs::exists(path))
        throw std::runtime_error(path + " already exists; use --force to replace it");
    const std::string partial = path + ".partial";
    std::error_code ec;
    fs::remove(partial, ec);
    // The file keeps the role's digest: its owner's only (a plant grants its users' group by hand).
    if (!zdb::secrets::keepToOwner(QString::fromStdString(partial)))
        throw std::runtime_error("cannot create " + partial);
    try {
        {
            Connection c(partial);
            sqlite3* db = c.get();
            // Nothing to protect while the file is not yet in place: no journal, no syncing.
            execute(db, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; PRAGMA locking_mode = EXCLUSIVE;"
                        "PRAGMA cache_size = -262144; PRAGMA temp_store = MEMORY;");
            execute(db, "BEGIN");
            createSchema(db);
            SqliteSink sink(db);
            writeDemoRows(sink, options, rolePassword);
            // Building the indexes after the rows costs less than updating them at each insert.
            createIndexes(db);
            // Statistics let the planner choose scans or index lookups on the real sizes.
            execute(db, "ANALYZE");
            execute(db, "COMMIT");
            // Served to many users at once: readers and the one writer never block each other.
            execute(db, "PRAGMA locking_mode = NORMAL; PRAGMA journal_mode = WAL;");
        }
        fs::rename(partial, path);
    } catch (...) {
        // The overload with ec does not throw on a file error, so the first exception is the one
        // passed on.
        fs::remove(partial, ec);
        throw;
    }
}

} // namespace suitedb
