// libFuzzer target: any text given to the dialect adapter either translates or raises TranslationError with
// a message; a translation is the same every time and prepares-or-fails cleanly on a connection with the
// adapter's functions. Any other exception ends the run.

#include "oracle/OracleDialect.h"

#include <sqlite3.h>

#include "../FuzzCheck.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

class EmptyCatalog : public zdb::oracle::Catalog {
public:
    std::optional<zdb::oracle::ValueKind> columnKind(std::string_view, std::string_view) const override {
        return std::nullopt;
    }
};

sqlite3* connection() {
    static sqlite3* db = [] {
        sqlite3* d = nullptr;
        sqlite3_open(":memory:", &d);
        zdb::oracle::registerFunctions(d, nullptr);
        return d;
    }();
    return db;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view sql(reinterpret_cast<const char*>(data), size);
    static const EmptyCatalog catalog;
    try {
        const zdb::oracle::Translation t = zdb::oracle::translate(sql, catalog);
        // An empty block may translate to nothing; a query is always exactly one statement.
        if (t.returnsRows) fuzz::check(t.statements.size() == 1, "a query translates to one statement");
        for (const std::string& s : t.statements)
            fuzz::check(!s.empty(), "no translated statement is empty");
        fuzz::check(zdb::oracle::translate(sql, catalog).statements == t.statements, "a translation is the same every time");
        for (const std::string& s : t.statements) {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(connection(), s.c_str(), int(s.size()), &st, nullptr);
            sqlite3_finalize(st);
        }
    } catch (const zdb::oracle::TranslationError& e) {
        fuzz::check(e.what()[0] != '\0', "a refusal says what it refuses");
    }
    return 0;
}
