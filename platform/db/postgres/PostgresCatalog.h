#pragma once
#include "oracle/Catalog.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

struct pg_conn;

namespace zdb::postgres {

// What the emitter asks of the server: column types of tables and views (read once per object) and the objects
// this session keeps private (from the server's session start).
class PostgresCatalog : public oracle::Catalog {
public:
    explicit PostgresCatalog(pg_conn* conn) : conn_(conn) {}
    std::optional<oracle::ValueKind> columnKind(std::string_view object, std::string_view column) const override;
    std::string sessionObject(std::string_view oracleName) const override;
    // From the relation's unique indexes without a predicate or expression (a primary key is one of them).
    bool isUniqueKey(std::string_view object, const std::vector<std::string>& columns) const override;
    // From the server's table zdb.routine_joins, when it has one.
    std::optional<oracle::RoutineJoin> routineJoin(std::string_view routine, std::string_view source,
                                                   std::string_view argument) const override;

    void setSessionObjects(std::map<std::string, std::string> objects) { sessionObjects_ = std::move(objects); }
    void clear() {
        columns_.clear();
        keys_.clear();
        joins_.reset();
    }

private:
    pg_conn* conn_;
    std::map<std::string, std::string> sessionObjects_; // "ZEPRA.ZEPRA_SESSION" -> "pg_temp.zepra_session"
    mutable std::map<std::string, std::map<std::string, oracle::ValueKind>> columns_;
    mutable std::map<std::string, std::vector<std::vector<std::string>>> keys_; // object -> unique keys' COLUMNS
    mutable std::optional<oracle::RoutineJoins> joins_;
};

} // namespace zdb::postgres
