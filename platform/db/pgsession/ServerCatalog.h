#pragma once
// What the PostgreSQL emitter asks of the server, whatever carries the statements (libpq or an ODBC driver):
// column types of tables and views, their unique keys, the routines the suite declares as joins, and the
// objects this session keeps private. Each answer is read once per object and kept until clear(); a look-up
// that fails raises its error (a translation from a half-known catalog would be wrong, not slower).

#include "oracle/Catalog.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zdb::pgsession {

class ServerCatalog : public oracle::Catalog {
public:
    // Runs SQL with PARAMS bound to its placeholders and gives its rows as texts (NULL as ""); raises the
    // engine's error when the statement fails. A failed look-up is never kept: the next one asks again.
    using Rows = std::function<std::vector<std::vector<std::string>>(const std::string& sql,
                                                                     const std::vector<std::string>& params)>;
    // MARK is how the carrier writes the first placeholder ("$1" for libpq, "?" for ODBC).
    ServerCatalog(std::string mark, Rows rows) : mark_(std::move(mark)), rows_(std::move(rows)) {}

    std::optional<oracle::ValueKind> columnKind(std::string_view object, std::string_view column) const override;
    std::string sessionObject(std::string_view oracleName) const override;
    // From the relation's unique indexes without a predicate or expression (a primary key is one of them).
    bool isUniqueKey(std::string_view object, const std::vector<std::string>& columns) const override;
    // From the server's table zdb.routine_joins, when it has one.
    std::optional<oracle::RoutineJoin> routineJoin(std::string_view routine, std::string_view source,
                                                   std::string_view argument) const override;

    void setSessionObjects(std::map<std::string, std::string> objects) { sessionObjects_ = std::move(objects); }
    void clear();

private:
    std::string mark_;
    Rows rows_;
    std::map<std::string, std::string> sessionObjects_; // "ZEPRA.ZEPRA_SESSION" -> "pg_temp.zepra_session"
    mutable std::map<std::string, std::map<std::string, oracle::ValueKind>> columns_;
    mutable std::map<std::string, std::vector<std::vector<std::string>>> keys_; // object -> unique keys' COLUMNS
    mutable std::optional<oracle::RoutineJoins> joins_;
};

} // namespace zdb::pgsession
