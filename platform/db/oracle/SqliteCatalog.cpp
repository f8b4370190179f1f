#include "oracle/SqliteCatalog.h"

#include "oracle/Lexer.h"
#include "oracle/Translation.h"

#include <sqlite3.h>


namespace zdb::oracle {

namespace {

// The tests match substrings and the first hit wins, so their order matters: NUMBER(10,2) is a
// Number through NUM, VARCHAR2(30) is Text through CHAR, and an empty declaration is Unknown.
ValueKind kindOfDeclared(const std::string& declared) {
    const std::string t = detail::upper(declared);
    auto has = [&](const char* s) { return t.find(s) != std::string::npos; };
    if (has("DATE") || has("TIME")) return ValueKind::Date;
    if (has("INT") || has("NUM") || has("REAL") || has("FLOA") || has("DOUB") || has("DEC")) return ValueKind::Number;
    if (has("CHAR") || has("TEXT") || has("CLOB")) return ValueKind::Text;
    return ValueKind::Unknown;
}

// The SELECT of "CREATE [TEMP] VIEW [IF NOT EXISTS] name AS SELECT ...": "" when the view names its own
// columns (its query's names are then not the view's) or the text is not of that form.
std::string selectOfView(const std::string& create) {
    std::vector<detail::Token> t;
    try {
        // The tokens serve only to find where the query starts; the result is cut from the
        // original text, so its spelling is kept.
        t = detail::tokenize(create);
    } catch (const TranslationError&) {
        return {};
    }
    auto word = [&](std::size_t i, const char* w) {
        return i < t.size() && t[i].kind == detail::Tok::Ident && detail::upper(t[i].text) == w;
    };
    std::size_t i = 0;
    while (i < t.size() && !word(i, "VIEW")) ++i;
    // If VIEW was not found, i now lies past the end; word and isName both check the range, so the
    // function returns "".
    ++i;
    if (word(i, "IF")) i += 3; // IF NOT EXISTS
    auto isName = [&](std::size_t k) {
        return k < t.size() && (t[k].kind == detail::Tok::Ident || t[k].kind == detail::Tok::QuotedIdent);
    };
    if (!isName(i)) return {};
    ++i;
    // Skips the dot and the second part of a schema.name.
    if (i + 1 < t.size() && t[i].kind == detail::Tok::Op && t[i].text == "." && isName(i + 1)) i += 2;
    // A column list puts a parenthesis where AS is expected, so such a view ends here with "".
    if (!word(i, "AS") || i + 1 >= t.size()) return {};
    return create.substr(t[i + 1].pos);
}

} // namespace

// Returns a pointer into cache_, or null when no columns are found. Adding other objects does not
// move std::map entries, so the pointer holds until clear().
const std::map<std::string, SqliteCatalog::ColumnInfo>* SqliteCatalog::columns(std::string_view object) const {
    const std::string obj = detail::lower(object);
    auto it = cache_.find(obj);
    if (it == cache_.end()) {
        std::map<std::string, ColumnInfo> cols;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, "SELECT name, type, \"notnull\" FROM pragma_table_xinfo(?1)", -1, &st, nullptr) ==
            SQLITE_OK) {
            sqlite3_bind_text(st, 1, obj.data(), int(obj.size()), SQLITE_TRANSIENT);
            while (sqlite3_step(st) == SQLITE_ROW) {
                const char* name = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
                const char* type = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
                if (name)
                    cols[detail::upper(name)] = ColumnInfo{kindOfDeclared(type ? type : ""), sqlite3_column_int(st, 2) != 0};
            }
        }
        // Finalizing a null statement does nothing, so this also covers a failed prepare.
        sqlite3_finalize(st);
        // an object that does not exist yet is asked again next time
        if (cols.empty()) return nullptr;
        it = cache_.emplace(obj, std::move(cols)).first;
    }
    return &it->second;
}

std::optional<ValueKind> SqliteCatalog::columnKind(std::string_view object, std::string_view column) const {
    const auto* cols = columns(object);
    if (!cols) return std::nullopt;
    const auto c = cols->find(detail::upper(column));
    if (c == cols->end()) return std::nullopt;
    return c->second.kind;
}

// An unknown object or column gives false, so true means that a NOT NULL declaration was actually
// read.
bool SqliteCatalog::isNotNull(std::string_view object, std::string_view column) const {
    const auto* cols = columns(object);
    if (!cols) return false;
    const auto c = cols->find(detail::upper(column));
    return c != cols->end() && c->second.notNull;
}

// Builds the object's list of unique keys on first use, one list of column names per index, then
// tests the given columns against it. Unlike columns(), an empty result is cached too and stays
// until clear().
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
                    // The previous index held an expression, so its incomplete column list is
                    // dropped before the next begins. The last index has no successor and is
                    // handled after the loop.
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
        // The map is created before the query runs, so a database without the table is remembered
        // as having no joins and is not asked again until clear().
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

std::string SqliteCatalog::viewQuery(std::string_view object) const {
    const std::string obj = detail::lower(object);
    auto it = views_.find(obj);
    if (it != views_.end()) return it->second;
    std::string text;
    sqlite3_stmt* st = nullptr;
    // The name is compared without case because obj is lowered while the schema tables keep the
    // spelling of the CREATE statement. Only the first row is read.
    const char* sql = "SELECT sql FROM sqlite_temp_master WHERE type = 'view' AND name = ?1 COLLATE NOCASE "
                      "UNION ALL SELECT sql FROM sqlite_master WHERE type = 'view' AND name = ?1 COLLATE NOCASE";
    if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, obj.data(), int(obj.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW)
            if (const unsigned char* t = sqlite3_column_text(st, 0)) text = reinterpret_cast<const char*>(t);
    }
    sqlite3_finalize(st);
    return views_.emplace(obj, text.empty() ? std::string() : selectOfView(text)).first->second;
}

} // namespace zdb::oracle
