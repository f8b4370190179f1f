/*
 * Answers questions about a server's tables by querying the PostgreSQL system catalogs and keeping
 * the answers in mutable maps, so the const lookups ask once per object and then work from memory.
 * Column kinds, unique keys and routine joins fill on first use and stay until clear(); session
 * objects are only looked up, from the map handed in beforehand. The queries run synchronously on
 * the shared connection, and libpq discards unread rows of an earlier command, so no result may
 * still be streaming on it.
 */
#include "PostgresCatalog.h"

#include "pgsession/PgSession.h"

#include <libpq-fe.h>

#include <cctype>

namespace zdb::postgres {

// Both names are matched exactly: the object as the caller spells it, the column in upper case. An
// unknown column gives nullopt, while a known one of another category gives Unknown.
std::optional<oracle::ValueKind> PostgresCatalog::columnKind(std::string_view object, std::string_view column) const {
    auto it = columns_.find(std::string(object));
    if (it == columns_.end()) {
        std::map<std::string, oracle::ValueKind> cols;
        const std::string name(object);
        const char* values[] = {name.c_str()};
        // Type categories: N numbers, D dates and times, S strings.
        PGresult* r = PQexecParams(conn_, pgsession::columnCategoriesSql("$1").constData(), 1, nullptr, values, nullptr,
                                   nullptr, 0);
        if (PQresultStatus(r) == PGRES_TUPLES_OK) {
            for (int i = 0; i < PQntuples(r); ++i) {
                std::string col = PQgetvalue(r, i, 0);
                // PostgreSQL folds unquoted names to lower case, so item_no is stored here as
                // ITEM_NO. The cast matters because toupper is undefined for negative char values.
                for (char& c : col) c = char(std::toupper(static_cast<unsigned char>(c)));
                const char cat = PQgetvalue(r, i, 1)[0];
                cols[col] = cat == 'N'   ? oracle::ValueKind::Number
                            : cat == 'D' ? oracle::ValueKind::Date
                            : cat == 'S' ? oracle::ValueKind::Text
                                         : oracle::ValueKind::Unknown;
            }
        }
        PQclear(r);
        // Stored even when the query failed or found nothing, so that object has no known columns
        // until clear().
        it = columns_.emplace(name, std::move(cols)).first;
    }
    const auto c = it->second.find(std::string(column));
    if (c == it->second.end()) return std::nullopt;
    return c->second;
}

// An unknown relation makes to_regclass return NULL, which matches no index and leaves an empty
// key list.
bool PostgresCatalog::isUniqueKey(std::string_view object, const std::vector<std::string>& columns) const {
    auto it = keys_.find(std::string(object));
    if (it == keys_.end()) {
        std::vector<std::vector<std::string>> keys;
        const std::string name(object);
        const char* values[] = {name.c_str()};
        // indkey holds 0 for an expression: such an index is left out, as are partial ones
        PGresult* r = PQexecParams(conn_,
                                   "SELECT i.indexrelid, a.attname FROM pg_index i CROSS JOIN LATERAL "
                                   "unnest(i.indkey) WITH ORDINALITY AS k(attnum, n) JOIN pg_attribute a ON "
                                   "a.attrelid = i.indrelid AND a.attnum = k.attnum WHERE i.indrelid = to_regclass($1) "
                                   "AND i.indisunique AND i.indpred IS NULL AND i.indexprs IS NULL "
                                   "ORDER BY i.indexrelid, k.n",
                                   1, nullptr, values, nullptr, nullptr, 0);
        if (PQresultStatus(r) == PGRES_TUPLES_OK) {
            std::string current;
            for (int i = 0; i < PQntuples(r); ++i) {
                const std::string index = PQgetvalue(r, i, 0);
                // Rows come ordered by index, then by key position, so a changed index id starts a
                // new key: (7, a), (7, b), (9, c) become {A, B} and {C}.
                if (keys.empty() || index != current) keys.emplace_back();
                current = index;
                std::string col = PQgetvalue(r, i, 1);
                for (char& c : col) c = char(std::toupper(static_cast<unsigned char>(c)));
                keys.back().push_back(col);
            }
        }
        PQclear(r);
        it = keys_.emplace(name, std::move(keys)).first;
    }
    return oracle::coversKey(it->second, columns);
}

std::optional<oracle::RoutineJoin> PostgresCatalog::routineJoin(std::string_view routine, std::string_view source,
                                                               std::string_view argument) const {
    if (!joins_) {
        // Engaged before any query, so a server without the table is asked once and then served
        // from an empty map.
        joins_.emplace();
        PGresult* has = PQexec(conn_, "SELECT to_regclass('zdb.routine_joins') IS NOT NULL");
        const bool present = PQresultStatus(has) == PGRES_TUPLES_OK && PQgetvalue(has, 0, 0)[0] == 't';
        PQclear(has);
        // Queried only when the table exists, since a failing statement would abort an open
        // transaction.
        PGresult* r = present ? PQexec(conn_, "SELECT upper(ROUTINE), upper(SOURCE_OBJECT), upper(ARGUMENT), "
                                              "upper(JOIN_OBJECT), upper(JOIN_KEY), upper(SOURCE_KEY), "
                                              "upper(VALUE_COLUMN) FROM zdb.routine_joins")
                              : nullptr;
        if (r && PQresultStatus(r) == PGRES_TUPLES_OK)
            for (int i = 0; i < PQntuples(r); ++i)
                (*joins_)[oracle::routineJoinKey(PQgetvalue(r, i, 0), PQgetvalue(r, i, 1), PQgetvalue(r, i, 2))] =
                    oracle::RoutineJoin{PQgetvalue(r, i, 3), PQgetvalue(r, i, 4), PQgetvalue(r, i, 5), PQgetvalue(r, i, 6)};
        PQclear(r);
    }
    return oracle::findRoutineJoin(*joins_, routine, source, argument);
}

// An empty result means the name is not session-private; clear() leaves this map alone.
std::string PostgresCatalog::sessionObject(std::string_view oracleName) const {
    const auto it = sessionObjects_.find(std::string(oracleName));
    return it == sessionObjects_.end() ? std::string() : it->second;
}

} // namespace zdb::postgres
