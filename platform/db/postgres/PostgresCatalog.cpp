#include "PostgresCatalog.h"

#include "pgsession/PgSession.h"

#include <libpq-fe.h>

#include <cctype>

namespace zdb::postgres {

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
                for (char& c : col) c = char(std::toupper(static_cast<unsigned char>(c)));
                const char cat = PQgetvalue(r, i, 1)[0];
                cols[col] = cat == 'N'   ? oracle::ValueKind::Number
                            : cat == 'D' ? oracle::ValueKind::Date
                            : cat == 'S' ? oracle::ValueKind::Text
                                         : oracle::ValueKind::Unknown;
            }
        }
        PQclear(r);
        it = columns_.emplace(name, std::move(cols)).first;
    }
    const auto c = it->second.find(std::string(column));
    if (c == it->second.end()) return std::nullopt;
    return c->second;
}

std::string PostgresCatalog::sessionObject(std::string_view oracleName) const {
    const auto it = sessionObjects_.find(std::string(oracleName));
    return it == sessionObjects_.end() ? std::string() : it->second;
}

} // namespace zdb::postgres
