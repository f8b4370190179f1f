#include "oracle/SqliteCatalog.h"

#include "oracle/Lexer.h"

#include <sqlite3.h>


namespace zdb::oracle {

namespace {

ValueKind kindOfDeclared(const std::string& declared) {
    const std::string t = detail::upper(declared);
    auto has = [&](const char* s) { return t.find(s) != std::string::npos; };
    if (has("DATE") || has("TIME")) return ValueKind::Date;
    if (has("INT") || has("NUM") || has("REAL") || has("FLOA") || has("DOUB") || has("DEC")) return ValueKind::Number;
    if (has("CHAR") || has("TEXT") || has("CLOB")) return ValueKind::Text;
    return ValueKind::Unknown;
}

} // namespace

std::optional<ValueKind> SqliteCatalog::columnKind(std::string_view object, std::string_view column) const {
    const std::string obj = detail::lower(object);
    auto it = cache_.find(obj);
    if (it == cache_.end()) {
        std::map<std::string, ValueKind> cols;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, "SELECT name, type FROM pragma_table_xinfo(?1)", -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(st, 1, obj.data(), int(obj.size()), SQLITE_TRANSIENT);
            while (sqlite3_step(st) == SQLITE_ROW) {
                const char* name = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
                const char* type = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
                if (name) cols[detail::upper(name)] = kindOfDeclared(type ? type : "");
            }
        }
        sqlite3_finalize(st);
        // an object that does not exist yet is asked again next time
        if (cols.empty()) return std::nullopt;
        it = cache_.emplace(obj, std::move(cols)).first;
    }
    auto c = it->second.find(detail::upper(column));
    if (c == it->second.end()) return std::nullopt;
    return c->second;
}

bool SqliteCatalog::isUniqueKey(std::string_view object, const std::vector<std::string>& columns) const {
    const std::string obj = detail::lower(object);
    auto it = keys_.find(obj);
    if (it == keys_.end()) {
        std::vector<std::vector<std::string>> keys;
        sqlite3_stmt* st = nullptr;
        const char* sql = "SELECT l.name, i.name FROM pragma_index_list(?1) l, pragma_index_info(l.name) i "
                          "WHERE l.\"unique\" AND NOT l.partial ORDER BY l.name, i.seqno";
        if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(st, 1, obj.data(), int(obj.size()), SQLITE_TRANSIENT);
            std::string current;
            bool expression = false;
            while (sqlite3_step(st) == SQLITE_ROW) {
                const std::string index = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
                const char* column = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
                if (keys.empty() || current != index) {
                    if (expression) keys.pop_back();
                    keys.emplace_back();
                    expression = false;
                }
                current = index;
                // a key over an expression is no key of the columns it reads
                if (!column) expression = true;
                else keys.back().push_back(detail::upper(column));
            }
            if (expression) keys.pop_back();
        }
        sqlite3_finalize(st);
        it = keys_.emplace(obj, std::move(keys)).first;
    }
    return coversKey(it->second, columns);
}

std::optional<RoutineJoin> SqliteCatalog::routineJoin(std::string_view routine, std::string_view source,
                                                      std::string_view argument) const {
    if (!joins_) {
        joins_.emplace();
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, "SELECT ROUTINE, SOURCE_OBJECT, ARGUMENT, JOIN_OBJECT, JOIN_KEY, SOURCE_KEY, "
                                    "VALUE_COLUMN FROM zdb_routine_joins",
                               -1, &st, nullptr) == SQLITE_OK) {
            auto text = [&](int i) {
                const unsigned char* t = sqlite3_column_text(st, i);
                return detail::upper(t ? reinterpret_cast<const char*>(t) : "");
            };
            while (sqlite3_step(st) == SQLITE_ROW)
                (*joins_)[routineJoinKey(text(0), text(1), text(2))] = RoutineJoin{text(3), text(4), text(5), text(6)};
        }
        sqlite3_finalize(st);
    }
    return findRoutineJoin(*joins_, routine, source, argument);
}

} // namespace zdb::oracle
