/*
 * Column kinds come from a per-object cache, filled by one reader call on the first question about
 * an object and kept until clear(), while session names come from a separate map.
 */
#include "odbc/PgCatalog.h"

#include <cctype>

namespace zdb::odbc {

std::optional<oracle::ValueKind> PgCatalog::columnKind(std::string_view object,
                                                       std::string_view column) const {
    auto it = columns_.find(std::string(object));
    if (it == columns_.end()) {
        std::map<std::string, oracle::ValueKind> cols;
        // type categories: N numbers, D dates and times, S strings
        for (auto [name, category] : columnsOf_(std::string(object))) {
            // Keys are upper case, so a column read as "id" is found only as "ID"; the lookup
            // below does not fold its argument.
            for (char& c : name)
                c = char(std::toupper(static_cast<unsigned char>(c)));
            const char cat = category.empty() ? ' ' : category[0];
            cols[name] = cat == 'N'   ? oracle::ValueKind::Number
                         : cat == 'D' ? oracle::ValueKind::Date
                         : cat == 'S' ? oracle::ValueKind::Text
                                      : oracle::ValueKind::Unknown;
        }
        // An object without rows is cached too, as an empty map, and is not read again before
        // clear().
        it = columns_.emplace(std::string(object), std::move(cols)).first;
    }
    const auto c = it->second.find(std::string(column));
    // No value means the column was not listed; a listed one of another category gives Unknown.
    if (c == it->second.end()) return std::nullopt;
    return c->second;
}

std::string PgCatalog::sessionObject(std::string_view oracleName) const {
    const auto it = sessionObjects_.find(std::string(oracleName));
    return it == sessionObjects_.end() ? std::string() : it->second;
}

} // namespace zdb::odbc
