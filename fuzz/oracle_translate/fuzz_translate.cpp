// libFuzzer target: any text given to the dialect adapter either translates or raises TranslationError with
// a message; a translation is the same every time, prepares on a connection with the suite's real schema and
// the adapter's functions or fails there only for a name the text itself gets wrong (never for the SQL the
// adapter wrote), and its placeholders are the input's, each with the bind kind the adapter promised.
// Any other exception ends the run.

#include "oracle/OracleDialect.h"
#include "suitedb/server/Schema.h"
#include "suitedb/server/ServerRoutines.h"

#include <sqlite3.h>

#include "../FuzzCheck.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

namespace {

void unreachable(sqlite3_context* ctx, int, sqlite3_value**) { sqlite3_result_error(ctx, "not called", -1); }

// The suite database's schema, session tables and routines, as the embedded engine serves them.
sqlite3* connection() {
    static zdb::sqlite::SessionState state;
    static sqlite3* db = [] {
        sqlite3* d = nullptr;
        sqlite3_open(":memory:", &d);
        suitedb::createSchema(d);
        suitedb::createIndexes(d);
        suitedb::createSessionTables(d);
        zdb::oracle::registerFunctions(d, &state);
        suitedb::installServerRoutines(d, &state);
        // The engine's clock, user and role functions: only prepared here, never run.
        for (const auto& [name, args] : {std::pair{"zdb_sysdate", 0}, {"zdb_user", 0}, {"zdb_set_role", 2}})
            sqlite3_create_function_v2(d, name, args, SQLITE_UTF8, nullptr, unreachable, nullptr, nullptr, nullptr);
        return d;
    }();
    return db;
}

// Placeholders ?N written in the input, wherever they stand (a literal holding one only adds to the set).
std::set<int> inputPlaceholders(std::string_view sql) {
    std::set<int> out;
    for (size_t i = 0; i + 1 < sql.size(); ++i) {
        if (sql[i] != '?' || !std::isdigit(static_cast<unsigned char>(sql[i + 1]))) continue;
        long n = 0;
        size_t j = i + 1;
        while (j < sql.size() && std::isdigit(static_cast<unsigned char>(sql[j])) && n < 1000000) n = n * 10 + (sql[j++] - '0');
        out.insert(static_cast<int>(n));
    }
    return out;
}

// SQLite's words for SQL it cannot read at all, as opposed to names or shapes the text got wrong. Read from the
// message's frame only: a name it quotes ("no such table: ...") may hold any words.
bool unreadable(const std::string& message) {
    const std::string_view m(message);
    const std::string_view syntax = "\": syntax error";
    return (m.substr(0, 6) == "near \"" && m.size() >= syntax.size() && m.substr(m.size() - syntax.size()) == syntax) ||
           m.substr(0, 20) == "unrecognized token: " || m == "incomplete input";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view sql(reinterpret_cast<const char*>(data), size);
    static const zdb::oracle::SqliteCatalog catalog(connection());
    try {
        const zdb::oracle::Translation t = zdb::oracle::translate(sql, catalog);
        // An empty block may translate to nothing; a query is always exactly one statement.
        if (t.returnsRows) fuzz::check(t.statements.size() == 1, "a query translates to one statement");
        for (const std::string& s : t.statements)
            fuzz::check(!s.empty(), "no translated statement is empty");
        fuzz::check(zdb::oracle::translate(sql, catalog).statements == t.statements, "a translation is the same every time");
        const std::set<int> written = inputPlaceholders(sql);
        std::set<int> bound;
        bool allPrepared = true;
        for (const std::string& s : t.statements) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(connection(), s.c_str(), int(s.size()), &st, nullptr) != SQLITE_OK) {
                fuzz::check(!unreadable(sqlite3_errmsg(connection())), "the adapter writes SQL that SQLite can read");
                allPrepared = false;
                continue;
            }
            for (int i = 1; i <= sqlite3_bind_parameter_count(st); ++i) {
                const char* name = sqlite3_bind_parameter_name(st, i);
                if (!name) continue; // a number below the highest that the statement does not use
                fuzz::check(name[0] == '?', "every placeholder is numbered");
                const int n = std::atoi(name + 1);
                fuzz::check(n == i && written.count(n), "placeholders are the input's own, by number");
                bound.insert(n);
            }
            sqlite3_finalize(st);
        }
        if (allPrepared)
            for (const auto& [n, kind] : t.bindKinds)
                fuzz::check(bound.count(n) == 1, "a bind kind belongs to a placeholder of the statement");
    } catch (const zdb::oracle::TranslationError& e) {
        fuzz::check(e.what()[0] != '\0', "a refusal says what it refuses");
    }
    return 0;
}
