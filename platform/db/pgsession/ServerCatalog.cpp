/*
 * Answers the translator's questions about the server's objects by querying PostgreSQL's catalogs
 * through the carrier's rows_ function. Columns and unique keys are read whole for an object at
 * its first question, and the routine joins all at once; later questions are served from the maps.
 * A result is stored only after its query has returned, so an exception leaves nothing
 * half-filled. Session objects are different: they are handed in, not looked up.
 */
#include "pgsession/ServerCatalog.h"

#include "pgsession/PgSession.h"

#include "oracle/Lexer.h"

namespace zdb::pgsession {

using oracle::detail::upper;

std::optional<oracle::ValueKind> ServerCatalog::columnKind(std::string_view object, std::string_view column) const {
    auto it = columns_.find(std::string(object));
    if (it == columns_.end()) {
        // An object the server does not know gives an empty map, which is kept as well, so later
        // questions about it get nullopt without a query until clear().
        std::map<std::string, oracle::ValueKind> cols;
        // type categories: N numbers, D dates and times, S strings
        for (const auto& r : rows_(columnCategoriesSql(mark_.c_str()).toStdString(), {std::string(object)})) {
            if (r.size() < 2) continue;
            const char cat = r[1].empty() ? ' ' : r[1][0];
            // A column of another category, such as a boolean, is stored as Unknown; nullopt is
            // left to mean that the object has no such column. Names are stored in upper case, so
            // COLUMN has to come in upper case.
            cols[upper(r[0])] = cat == 'N'   ? oracle::ValueKind::Number
                                : cat == 'D' ? oracle::ValueKind::Date
                                : cat == 'S' ? oracle::ValueKind::Text
                                             : oracle::ValueKind::Unknown;
        }
        it = columns_.emplace(std::string(object), std::move(cols)).first;
    }
    const auto c = it->second.find(std::string(column));
    if (c == it->second.end()) return std::nullopt;
    return c->second;
}

bool ServerCatalog::isUniqueKey(std::string_view object, const std::vector<std::string>& columns) const {
    auto it = keys_.find(std::string(object));
    if (it == keys_.end()) {
        std::vector<std::vector<std::string>> keys;
        // indkey holds 0 for an expression: such an index is left out, as are partial ones
        const std::string sql = "SELECT i.indexrelid::text, a.attname FROM pg_index i CROSS JOIN LATERAL "
                                "unnest(i.indkey) WITH ORDINALITY AS k(attnum, n) JOIN pg_attribute a ON "
                                "a.attrelid = i.indrelid AND a.attnum = k.attnum WHERE i.indrelid = to_regclass(" +
                                mark_ + ") AND i.indisunique AND i.indpred IS NULL AND i.indexprs IS NULL "
                                        "ORDER BY i.indexrelid, k.n";
        // Rows arrive sorted by index and by position in it, so a change of index id starts a new
        // key: (100, a), (100, b), (200, c) gives {A, B} and {C}.
        std::string current;
        for (const auto& r : rows_(sql, {std::string(object)})) {
            if (r.size() < 2) continue;
            if (keys.empty() || r[0] != current) keys.emplace_back();
            current = r[0];
            keys.back().push_back(upper(r[1]));
        }
        it = keys_.emplace(std::string(object), std::move(keys)).first;
    }
    return oracle::coversKey(it->second, columns);
}

std::optional<oracle::RoutineJoin> ServerCatalog::routineJoin(std::string_view routine, std::string_view source,
                                                             std::string_view argument) const {
    // The optional tells "not asked yet" from "asked and none declared": a server without the
    // table leaves an empty map and is not asked again. The table is probed first because
    // selecting from a missing one raises an error.
    if (!joins_) {
        oracle::RoutineJoins joins;
        // as text: drivers spell a boolean differently
        const auto present = rows_("SELECT (to_regclass('zdb.routine_joins') IS NOT NULL)::text", {});
        if (!present.empty() && !present[0].empty() && present[0][0] == "true")
            for (const auto& r : rows_("SELECT upper(ROUTINE), upper(SOURCE_OBJECT), upper(ARGUMENT), upper(JOIN_OBJECT), "
                                       "upper(JOIN_KEY), upper(SOURCE_KEY), upper(VALUE_COLUMN) FROM zdb.routine_joins",
                                       {}))
                if (r.size() == 7)
                    joins[oracle::routineJoinKey(r[0], r[1], r[2])] = oracle::RoutineJoin{r[3], r[4], r[5], r[6]};
        joins_ = std::move(joins);
    }
    return oracle::findRoutineJoin(*joins_, routine, source, argument);
}

std::string ServerCatalog::sessionObject(std::string_view oracleName) const {
    const auto it = sessionObjects_.find(std::string(oracleName));
    return it == sessionObjects_.end() ? std::string() : it->second;
}

// sessionObjects_ stays, since no look-up here could fill it again.
void ServerCatalog::clear() {
    columns_.clear();
    keys_.clear();
    joins_.reset();
}

} // namespace zdb::pgsession
