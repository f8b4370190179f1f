#pragma once
// What the translator may ask of the database it translates for.

#include "oracle/ValueKind.h"

#include <optional>
#include <string>
#include <string_view>

namespace zdb::oracle {

class Catalog {
public:
    virtual ~Catalog() = default;
    // Kind of column COLUMN (upper case) of object OBJECT (SQLite name, "zepra_ven__linha"); nullopt if unknown.
    virtual std::optional<ValueKind> columnKind(std::string_view object, std::string_view column) const = 0;
    // The session's own copy of ORACLE_NAME ("ZEPRA.ZEPRA_SESSION") when the server keeps that object private to
    // each session ("pg_temp.zepra_session"); "" otherwise.
    virtual std::string sessionObject(std::string_view /*oracleName*/) const { return {}; }
};

} // namespace zdb::oracle
