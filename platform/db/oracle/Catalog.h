#pragma once
// What the translator may ask of the database it translates for.

#include "oracle/ValueKind.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zdb::oracle {

class Catalog {
public:
    virtual ~Catalog() = default;
    // Kind of column COLUMN (upper case) of object OBJECT (SQLite name, "zepra_ven__linha"); nullopt if unknown.
    virtual std::optional<ValueKind> columnKind(std::string_view object, std::string_view column) const = 0;
    // The session's own copy of ORACLE_NAME ("ZEPRA.ZEPRA_SESSION") when the server keeps that object private to
    // each session ("pg_temp.zepra_session"); "" otherwise.
    virtual std::string sessionObject(std::string_view /*oracleName*/) const { return {}; }
    // True when COLUMNS (upper case) include every column of a unique key of table OBJECT, so that equality on
    // them matches at most one row. False when unknown.
    virtual bool isUniqueKey(std::string_view /*object*/, const std::vector<std::string>& /*columns*/) const {
        return false;
    }
};

// True when COLUMNS include every column of one of KEYS.
inline bool coversKey(const std::vector<std::vector<std::string>>& keys, const std::vector<std::string>& columns) {
    return std::any_of(keys.begin(), keys.end(), [&](const std::vector<std::string>& key) {
        return std::all_of(key.begin(), key.end(), [&](const std::string& c) {
            return std::find(columns.begin(), columns.end(), c) != columns.end();
        });
    });
}

} // namespace zdb::oracle
