/*
 * Runs Oracle statements against an in-memory SQLite database, so that tests can check results and
 * not just translated text. The constructor opens the connection, ties the catalog to it and
 * registers the fake server routines. exec loads plain SQLite scripts and clears the catalog; run
 * translates Oracle text with that catalog, binds the parameters by the kinds the translation
 * reports, and collects the rows. The fakes reach their TestDb through SQLite's user data, reading
 * its sysdate, costs and user name and appending to calls.
 */
#include "TestDb.h"

#include <cmath>
#include <cstdlib>

namespace oracle_test {

namespace {

// Works only for functions registered with the TestDb itself as user data; routineFn gets a
// Routine instead.
TestDb* self(sqlite3_context* ctx) { return static_cast<TestDb*>(sqlite3_user_data(ctx)); }

void sysdateFn(sqlite3_context* ctx, int, sqlite3_value**) { sqlite3_result_double(ctx, self(ctx)->sysdate); }

void userFn(sqlite3_context* ctx, int, sqlite3_value**) {
    const std::string& u = self(ctx)->session().userName;
    sqlite3_result_text(ctx, u.c_str(), -1, SQLITE_TRANSIENT);
}

// SQLite gives a null pointer for SQL NULL, and building a std::string from that is undefined, so
// NULL is logged as <null>.
std::string text(sqlite3_value* v) {
    const unsigned char* p = sqlite3_value_text(v);
    return p ? reinterpret_cast<const char*>(p) : "<null>";
}

void setRoleFn(sqlite3_context* ctx, int, sqlite3_value** a) {
    self(ctx)->calls.push_back("set_role " + text(a[0]) + " " + text(a[1]));
    sqlite3_result_null(ctx);
}

struct Routine {
    TestDb* db;
    std::string name;
};

// Logs one call as text, for example name(1,<null>) for the arguments 1 and NULL. The result 1
// makes a condition such as permissao_empresa(...) = 1 hold.
void routineFn(sqlite3_context* ctx, int argc, sqlite3_value** a) {
    auto* r = static_cast<Routine*>(sqlite3_user_data(ctx));
    std::string s = r->name + "(";
    for (int i = 0; i < argc; ++i) s += (i ? "," : "") + text(a[i]);
    r->db->calls.push_back(s + ")");
    sqlite3_result_int(ctx, 1);
}

// A box without an entry costs NULL, not zero.
void costFn(sqlite3_context* ctx, int, sqlite3_value** a) {
    const auto& m = self(ctx)->costPerKg;
    auto it = m.find(sqlite3_value_int64(a[0]));
    if (it == m.end())
        sqlite3_result_null(ctx);
    else
        sqlite3_result_double(ctx, it->second);
}

void empresaFn(sqlite3_context* ctx, int, sqlite3_value**) { sqlite3_result_int(ctx, 1); }

} // namespace

TestDb::TestDb() {
    if (sqlite3_open(":memory:", &db_) != SQLITE_OK) throw std::runtime_error("cannot open");
    // The member starts with a null connection, so it is replaced once the database is open.
    catalog_ = zdb::oracle::SqliteCatalog(db_);
    session_.userName = "ZEPRA_TEST";
    zdb::oracle::registerFunctions(db_, &session_);
    const int f = SQLITE_UTF8;
    sqlite3_create_function(db_, "zdb_sysdate", 0, f, this, sysdateFn, nullptr, nullptr);
    sqlite3_create_function(db_, "zdb_user", 0, f, this, userFn, nullptr, nullptr);
    sqlite3_create_function(db_, "zdb_set_role", 2, f, this, setRoleFn, nullptr, nullptr);
    sqlite3_create_function(db_, "zepra_cst__pkg_industrializado__valor_produto_acabado_kg_cx", 1, f, this, costFn,
                            nullptr, nullptr);
    sqlite3_create_function(db_, "zepra__pkg_zepra__get_empresa", 0, f, this, empresaFn, nullptr, nullptr);
    for (const char* name : {"zepra__pkg_zepra__set_empresa", "zepra__set_nls_parameters",
                             "zepra_fis__pkg_inconsistencia_contabil__zera_inconsistencia",
                             "zepra_pcp__pkg_lote_entrada_dtbase__gerar_estoque_data_base", "zepra__permissao_empresa"}) {
        // SQLite owns the Routine from here and deletes it through the callback; the -1 accepts
        // any number of arguments.
        auto* r = new Routine{this, name};
        sqlite3_create_function_v2(db_, name, -1, f, r, routineFn, nullptr, nullptr,
                                   [](void* p) { delete static_cast<Routine*>(p); });
    }
}

TestDb::~TestDb() { sqlite3_close(db_); }

void TestDb::exec(const std::string& sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::string m = err ? err : "error";
        sqlite3_free(err);
        throw std::runtime_error(m);
    }
    catalog_.clear();
}

// The statements of a block run in order, but the result is that of the last one, since columns
// and rows are cleared for each.
Result TestDb::run(const std::string& oracleSql, const std::map<int, Value>& params) {
    const zdb::oracle::Translation tr = zdb::oracle::translate(oracleSql, catalog_);
    Result res;
    for (const std::string& s : tr.statements) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, s.c_str(), -1, &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string(sqlite3_errmsg(db_)) + " in: " + s);
        const int count = sqlite3_bind_parameter_count(st);
        for (const auto& [n, v] : params) {
            // One parameter set serves all statements of a block, so numbers that this statement
            // does not reach are skipped.
            if (n > count) continue;
            auto kind = tr.bindKinds.count(n) ? tr.bindKinds.at(n) : zdb::oracle::ValueKind::Unknown;
            // A monostate matches no branch and stays unbound, which SQLite reads as NULL.
            if (std::holds_alternative<long long>(v)) {
                sqlite3_bind_int64(st, n, std::get<long long>(v));
            } else if (std::holds_alternative<double>(v)) {
                sqlite3_bind_double(st, n, std::get<double>(v));
            } else if (std::holds_alternative<std::string>(v)) {
                const std::string& t = std::get<std::string>(v);
                if (t.empty()) {
                    sqlite3_bind_null(st, n); // Oracle: an empty text is NULL
                } else if (kind == zdb::oracle::ValueKind::Number) {
                    // With ',' as the separator, "2,5" becomes 2.5. Text with no number at its
                    // start, or with something left after it as in "12x", fails the check on end.
                    std::string c = t;
                    for (char& ch : c)
                        if (ch == session_.decimalSeparator) ch = '.';
                    char* end = nullptr;
                    const double d = std::strtod(c.c_str(), &end);
                    if (end == c.c_str() || *end) {
                        sqlite3_finalize(st);
                        throw std::runtime_error("ORA-01722: invalid number");
                    }
                    sqlite3_bind_double(st, n, d);
                } else {
                    sqlite3_bind_text(st, n, t.c_str(), -1, SQLITE_TRANSIENT);
                }
            }
        }
        res.columns.clear();
        for (int c = 0; c < sqlite3_column_count(st); ++c) res.columns.push_back(sqlite3_column_name(st, c));
        int rc;
        res.rows.clear();
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            Row row;
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                switch (sqlite3_column_type(st, c)) {
                case SQLITE_INTEGER: row.emplace_back((long long)sqlite3_column_int64(st, c)); break;
                case SQLITE_FLOAT: row.emplace_back(sqlite3_column_double(st, c)); break;
                case SQLITE_NULL: row.emplace_back(std::monostate{}); break;
                default: row.emplace_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, c))));
                }
            }
            res.rows.push_back(std::move(row));
        }
        if (rc != SQLITE_DONE) {
            // Copied before finalize, because a later SQLite call may overwrite the message.
            std::string m = sqlite3_errmsg(db_);
            sqlite3_finalize(st);
            throw std::runtime_error(m);
        }
        sqlite3_finalize(st);
    }
    return res;
}

std::string show(const Value& v) {
    if (std::holds_alternative<std::monostate>(v)) return "NULL";
    if (std::holds_alternative<long long>(v)) return std::to_string(std::get<long long>(v));
    if (std::holds_alternative<double>(v)) {
        const double d = std::get<double>(v);
        char buf[64];
        // Six significant digits hide rounding noise; 2.0 prints as 2, just like the integer.
        std::snprintf(buf, sizeof buf, "%.6g", d);
        return buf;
    }
    return "'" + std::get<std::string>(v) + "'";
}

} // namespace oracle_test
