#pragma once
// The one owner of a libpq connection in the tree: the PostgreSQL backend's sessions and the suite database's
// tools connect, run statements and copy rows through it. Nothing it throws carries a secret of the
// connection string (libpq quotes what it cannot read of one, and that may be the password).

#include "libpq/PgError.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

struct pg_conn;
struct pg_result;

namespace zdb::libpq {

using Cell = std::optional<std::string>; // NULL is nothing
using Rows = std::vector<std::vector<Cell>>;

class PgLink {
public:
    // Connects with libpq's conventions: TARGET (a postgresql:// URI or a keyword string) with its own user
    // and password, then PGUSER, PGPASSWORD and ~/.pgpass; pins standard_conforming_strings, so that a
    // script's backslash is text. Throws PgError.
    explicit PgLink(const std::string& target);
    // The same with settings besides the target (dbname, which libpq expands when it is a URI or a keyword
    // string, then user, password, client_encoding, ...); the session's settings are the caller's to pin.
    explicit PgLink(const std::vector<std::pair<std::string, std::string>>& settings);
    ~PgLink();
    PgLink(PgLink&& other) noexcept;
    PgLink& operator=(PgLink&&) = delete;
    PgLink(const PgLink&) = delete;
    PgLink& operator=(const PgLink&) = delete;

    // Runs one or more statements without parameters. Throws PgError.
    void exec(const std::string& sql);
    // Runs one statement with text parameters ($1, $2, ...) and returns its rows as text. Throws PgError.
    Rows query(const std::string& sql, const std::vector<Cell>& params = {});
    // COPY ... FROM STDIN with DATA in COPY's text format. Throws PgError.
    void copyIn(const std::string& copyStatement, const std::string& data);
    // Asks the server to stop the statement running now; whether it did shows in that statement's result.
    void cancel() const;
    // True once the session is gone.
    bool lost() const;

    // Whether TARGET (a URI or a keyword string) sets KEYWORD ("user", "password", ...) to something.
    static bool targetSets(const std::string& target, const char* keyword);

    // For a statement that streams its rows (single-row mode), which talks to libpq itself.
    pg_conn* get() const { return conn_; }

    // The error for a statement's result (null when libpq had none to give): Lost when the session is gone.
    [[nodiscard]] PgError statementError(const pg_result* result) const;

private:
    void connect(const std::vector<std::pair<std::string, std::string>>& settings, const std::string& target);
    [[nodiscard]] std::string scrubbed(const std::string& message) const;

    pg_conn* conn_ = nullptr;
    std::vector<std::string> secrets_; // what the connection string carries, taken out of every message
};

} // namespace zdb::libpq
