#pragma once
// A Catalog that reads the declared column types of a SQLite connection's tables and views.

#include "oracle/Catalog.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace zdb::oracle {

class SqliteCatalog : public Catalog {
public:
    explicit SqliteCatalog(sqlite3* db) : db_(db) {}
    // DATE/TIME types -> Date; INT, NUM, REAL, FLOA, DOUB, DEC -> Number; CHAR, TEXT, CLOB -> Text;
    // any other declared type -> Unknown; no such object or column -> nullopt. Results are cached.
    std::optional<ValueKind> columnKind(std::string_view object, std::string_view column) const override;
    bool isNotNull(std::string_view object, std::string_view column) const override;
    // From the table's unique indexes that have no WHERE clause (a primary key is one of them).
    bool isUniqueKey(std::string_view object, const std::vector<std::string>& columns) const override;
    // From the file's table zdb_routine_joins, when it has one.
    std::optional<RoutineJoin> routineJoin(std::string_view routine, std::string_view source,
                                           std::string_view argument) const override;
    // From the view's CREATE VIEW text (a TEMP view first, as it hides the file's of the same name).
    std::string viewQuery(std::string_view object) const override;
    // Forget cached answers (after DDL).
    void clear() {
        cache_.clear();
        keys_.clear();
        joins_.reset();
        views_.clear();
    }

private:
    sqlite3* db_;
    struct ColumnInfo {
        ValueKind kind;
        bool notNull;
    };
    // Object -> COLUMN -> what its declaration says; read once per object.
    const std::map<std::string, ColumnInfo>* columns(std::string_view object) const;

    mutable std::map<std::string, std::map<std::string, ColumnInfo>> cache_;
    mutable std::map<std::string, std::vector<std::vector<std::string>>> keys_; // object -> unique keys' COLUMNS
    mutable std::optional<RoutineJoins> joins_;
    mutable std::map<std::string, std::string> views_; // object -> its query, "" for none
};

} // namespace zdb::oracle
