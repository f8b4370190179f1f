#pragma once
// A small libpq connection for the suite database's tools: statements, rows as text, COPY.

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct pg_conn;

namespace suitedb::pg {

// The server's or libpq's message, without the connection's passwords (libpq quotes what it cannot read of a
// connection string, and that may be the password).
struct PgError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

using Cell = std::optional<std::string>; // NULL is nothing
using Rows = std::vector<std::vector<Cell>>;

// A postgresql:// (or postgres://) URI or a libpq keyword string ("host=... dbname=..."): a server,
// not a file.
bool isServerTarget(const std::string& target);

class Connection {
public:
    // Connects with libpq's conventions (the target's own user and password, then PGUSER, PGPASSWORD,
    // ~/.pgpass). Throws PgError.
    explicit Connection(const std::string& target);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Runs one or more statements without parameters.
    void exec(const std::string& sql);
    // Runs one statement with text parameters ($1, $2, ...) and returns its rows as text.
    Rows query(const std::string& sql, const std::vector<Cell>& params = {});
    // COPY ... FROM STDIN with data in COPY's text format.
    void copyIn(const std::string& copyStatement, const std::string& data);

    pg_conn* get() const { return conn_; }

private:
    [[noreturn]] void fail(const std::string& what) const;
    pg_conn* conn_ = nullptr;
    std::vector<std::string> secrets_; // what the target carries, taken out of every message
};

} // namespace suitedb::pg
