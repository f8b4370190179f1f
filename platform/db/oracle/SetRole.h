#pragma once
// SET ROLE statements carry a password: they are recognised on the raw text and never tokenised
// (internal to the adapter).

#include <optional>
#include <string>
#include <string_view>

namespace zdb::oracle::detail {

// True when SQL starts with the words SET ROLE.
bool isSetRole(std::string_view sql);

struct SetRole {
    std::string role;     // upper case unless quoted
    bool quoted = false;
    std::string password; // as written, without surrounding double quotes
};
// Role and password of "SET ROLE r IDENTIFIED BY pwd". Throws TranslationError with a message that contains
// nothing of the statement.
SetRole parseSetRole(std::string_view sql);

// "SET ROLE r IDENTIFIED BY pwd" -> "SELECT zdb_set_role('R','pwd')". Throws TranslationError with a message
// that contains nothing of the statement.
std::string translateSetRole(std::string_view sql);

} // namespace zdb::oracle::detail
