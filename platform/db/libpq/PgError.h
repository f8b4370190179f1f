#pragma once
// What a libpq connection or statement failed with. what() is the whole message, without the secrets the
// connection string carried; the rest lets a caller write its own text for it.

#include <stdexcept>
#include <string>

namespace zdb::libpq {

struct PgError : std::runtime_error {
    enum class Kind {
        Unreadable, // libpq cannot read the connection string: no server was asked
        Refused,    // the server (or the way to it) refused the connection
        Statement,  // the server refused a statement; the session goes on
        Lost,       // the session is gone
    };
    PgError(Kind kind, const std::string& message, std::string sqlstate = {}, std::string primary = {},
            bool needsPassword = false)
        : std::runtime_error(message), kind(kind), sqlstate(std::move(sqlstate)), primary(std::move(primary)),
          needsPassword(needsPassword) {}

    Kind kind;
    std::string sqlstate; // a statement's SQLSTATE
    std::string primary;  // the first line of the server's or libpq's message, secrets taken out
    bool needsPassword;   // a refused connection that a password might open
};

} // namespace zdb::libpq
