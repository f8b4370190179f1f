/*
 * Runs the same test statement against an SQLite file, a PostgreSQL server, or either of them
 * through an ODBC driver, and hands every result back as text. A call enters through the public
 * helpers of Store and reaches the virtual run, where the store in use rewrites braced names and
 * parameter marks into its own form before executing. A run that fails throws std::runtime_error,
 * which the helpers turn into a recorded test failure or a returned message. StoreDatabase picks
 * the target from the kind, opens sessions on it and deletes its copied file when it goes. The
 * sessions on a server fetch their private names and take the role while being constructed,
 * because later statements depend on both.
 */
#include "TestDirs.h"
#include "SuiteStore.h"

#include "SuiteDbFixture.h"

#include "OdbcTargets.h"
#include "PgDemo.h"
#include "sqlite/Attachment.h"
#include "sqlite/EngineSession.h"
#include "suitedb/server/DayNumber.h"
#include "suitedb/server/ServerRoutines.h"

#include <sql.h>
#include <sqlext.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cctype>
#include <filesystem>
#include <map>
#include <unistd.h>

namespace suitedb::test {
namespace {

std::string lower(std::string s) {
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char can give for bytes above 127.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Replaces each "{SCHEMA.OBJECT[.MEMBER]}" with name(...) and each "?" outside quotes with mark(n).
template <typename Name, typename Mark>
std::string written(const std::string& sql, Name name, Mark mark) {
    std::string out;
    int n = 0;
    bool quoted = false;
    for (size_t i = 0; i < sql.size(); ++i) {
        const char c = sql[i];
        // A doubled quote inside a literal flips the flag twice, so in 'it''s ?' the scan is still
        // quoted at the question mark and copies it unchanged.
        if (c == '\'') quoted = !quoted;
        if (!quoted && c == '{') {
            const size_t end = sql.find('}', i);
            out += name(sql.substr(i + 1, end - i - 1));
            // Leaves i on the closing brace; the loop's own increment then steps past it.
            i = end;
        } else if (!quoted && c == '?') {
            // Marks count from 1 in order of appearance, so "a = ? AND b = ?" yields numbers 1 and
            // 2 for params[0] and params[1].
            out += mark(++n);
        } else {
            out += c;
        }
    }
    return out;
}

// Works straight on the sqlite3 handle of a fixture Connection, which opens it with the server
// routines and closes it with this store.
class EmbeddedStore : public Store {
public:
    EmbeddedStore(const std::string& file, const std::string& user) : c_(file, user) {}
    std::string date(const std::string& iso) override {
        char buf[40];
        // Fifteen significant digits print a whole day without a decimal point and keep a time of
        // day as a fraction. A date that does not parse makes value() throw.
        std::snprintf(buf, sizeof buf, "%.15g", parseDayNumber(iso).value());
        return buf;
    }
    bool privateSessionTables() override {
        // sqlite_temp_master lists the temporary objects of this connection alone, so a count of 1
        // means that the table belongs to the session. Calling run directly lets a failure throw
        // instead of being recorded.
        return run("SELECT count(*) FROM sqlite_temp_master WHERE name = 'zepra__clausula_in'", {})[0][0] == "1";
    }

protected:
    Rows run(const std::string& sql, const std::vector<Cell>& params) override {
        const std::string text = written(
            sql,
            [](std::string oracle) {
                // The embedded file has no schemas, so every dot becomes two underscores:
                // ZEPRA.PKG_ERRO.MENSAGEM_ERRO ends as zepra__pkg_erro__mensagem_erro.
                for (size_t at; (at = oracle.find('.')) != std::string::npos;) oracle.replace(at, 1, "__");
                return lower(oracle);
            },
            [](int n) { return "?" + std::to_string(n); });
        sqlite3_stmt* s = nullptr;
        // A failed prepare leaves s null, so there is no statement to finalize before throwing.
        if (sqlite3_prepare_v2(c_.db(), text.c_str(), -1, &s, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(c_.db()));
        // SQLite counts parameters from 1. An empty cell is left unbound, which SQLite reads as
        // NULL. The rest are bound as text, so a comparison with a number relies on the column's
        // affinity to convert them.
        for (size_t i = 0; i < params.size(); ++i)
            if (params[i])
                sqlite3_bind_text(s, static_cast<int>(i + 1), params[i]->c_str(), static_cast<int>(params[i]->size()),
                                  SQLITE_TRANSIENT);
        Rows out;
        int rc;
        // rc outlives the loop because it tells a normal end, SQLITE_DONE, from an error met while
        // stepping.
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            auto& row = out.emplace_back();
            for (int j = 0; j < sqlite3_column_count(s); ++j) {
                if (sqlite3_column_type(s, j) == SQLITE_NULL) {
                    row.emplace_back();
                } else if (sqlite3_column_type(s, j) == SQLITE_FLOAT) {
                    // Whole numbers read as the server writes them ("2", not "2.0").
                    const double d = sqlite3_column_double(s, j);
                    char buf[40];
                    std::snprintf(buf, sizeof buf, "%.15g", d);
                    row.emplace_back(buf);
                } else {
                    row.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, j)));
                }
            }
        }
        // The message is copied before the statement is finalized, since SQLite may overwrite its
        // error text in later calls.
        const std::string message = sqlite3_errmsg(c_.db());
        sqlite3_finalize(s);
        if (rc != SQLITE_DONE) throw std::runtime_error(message);
        return out;
    }

private:
    Connection c_;
};

// Talks to the test cluster through libpq. The constructor leaves the connection with its private
// objects made and the application role set, so run needs no further preparation.
class ServerStore : public Store {
public:
    explicit ServerStore(const std::string& uri) : c_(uri) {
        // What the engine does on connecting, and what the suite's hosts do after: the session's private
        // objects, the application role. The user USER gives is the login.
        for (const auto& row : c_.query("SELECT oracle_name, local_name FROM zdb.session_start()"))
            local_[*row[0]] = *row[1];
        const auto parameters = c_.query(pgtest::kRoleParametersSql);
        // The steps build on one another: the answer is computed from this challenge, the role
        // parameters and the password, and the first cell that set_role returns is the role name
        // for SET ROLE.
        const auto challenge = c_.query("SELECT zdb.role_challenge()");
        const auto role = c_.query("SELECT zdb.set_role('ZEPRA_USER', $1)",
                                   {pgtest::roleAnswer(*challenge[0][0], *parameters[0][0], pgtest::rolePassword())});
        // The name is joined into the text because SET ROLE accepts no bound parameters.
        c_.exec("SET ROLE " + *role[0][0]);
    }
    // PostgreSQL parses ISO text by itself when it is bound against a date, so no conversion is
    // needed.
    std::string date(const std::string& iso) override { return iso; }
    bool privateSessionTables() override { return true; }

protected:
    Rows run(const std::string& sql, const std::vector<Cell>& params) override {
        const std::string text = written(
            sql,
            [this](const std::string& oracle) {
                // Private objects win over the general rule. The lookup uses the name exactly as
                // written in the braces, before lowering, so its case must match oracle_name.
                if (auto it = local_.find(oracle); it != local_.end()) return it->second;
                std::string name = lower(oracle);
                const auto first = name.find('.');
                // The first dot stays as the schema separator and later ones become underscores:
                // ZEPRA.PKG_ERRO.MENSAGEM_ERRO gives zepra.pkg_erro__mensagem_erro. Without a dot,
                // first is npos, first + 1 wraps to 0, and the search finds nothing to replace.
                for (size_t at; (at = name.find('.', first + 1)) != std::string::npos;) name.replace(at, 1, "__");
                return name;
            },
            [](int n) { return "$" + std::to_string(n); });
        return c_.query(text, params);
    }

private:
    zdb::libpq::PgLink c_;
    // Oracle names of the session's private objects mapped to their local names; filled once on
    // connecting and only read afterwards.
    std::map<std::string, std::string> local_;
};

// The same statements through an ODBC driver, as the ODBC backend's translating forms send them: the SQLite ODBC
// driver on a copy of the file (the server routines installed by the engine's extension, which the driver
// loads), or psqlODBC on the test cluster (the session set up as the engine sets it up).
class OdbcStore : public Store {
public:
    OdbcStore(bool sqlite, const std::string& target, const std::string& user) : sqlite_(sqlite) {
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_);
        // ODBC requires the version to be set on the environment before a connection handle can be
        // allocated from it.
        SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_);
        std::string cs;
        if (sqlite_) {
            cs = odbctest::sqliteConnectionString(target) + ";LoadExt=" + testdirs::libDir().toStdString() + "/libzdbsqliteodbc.so";
            // Has to be set before installEngineSession receives session_ further down.
            session_.userName = user;
        } else {
            cs = odbctest::postgresConnectionString(target);
        }
        const SQLRETURN rc = SQLDriverConnect(dbc_, nullptr, reinterpret_cast<SQLCHAR*>(cs.data()), SQL_NTS, nullptr,
                                              0, nullptr, SQL_DRIVER_NOPROMPT);
        if (!SQL_SUCCEEDED(rc)) throw std::runtime_error("cannot connect: " + message(SQL_HANDLE_DBC, dbc_));
        if (sqlite_) {
            // the engine claims the driver's connection through the extension it loaded, as the ODBC backend does
            zdb::sqlite::Attachment claim;
            SQLHSTMT h = nullptr;
            SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &h);
            // Executed through the driver so that it runs on the driver's own connection.
            // Afterwards claim.db() is that connection's handle, or null when the extension did
            // not pick the claim up.
            std::string attach = claim.statement();
            SQLExecDirect(h, reinterpret_cast<SQLCHAR*>(attach.data()), SQL_NTS);
            SQLFreeHandle(SQL_HANDLE_STMT, h);
            if (!claim.db()) throw std::runtime_error("the driver did not load the engine's extension");
            zdb::sqlite::installEngineSession(claim.db(), session_, modules_);
            claim.done();
            return;
        }
        // Inside the constructor the virtual run resolves to this class's version. local_ is still
        // empty here, which does not matter because this statement has no braces.
        for (const auto& row : run("SELECT oracle_name, local_name FROM zdb.session_start()", {}))
            local_[*row[0]] = *row[1];
        const auto parameters = run(pgtest::kRoleParametersSql, {});
        const auto challenge = run("SELECT zdb.role_challenge()", {});
        const auto role = run("SELECT zdb.set_role('ZEPRA_USER', ?)",
                              {pgtest::roleAnswer(*challenge[0][0], *parameters[0][0], pgtest::rolePassword())});
        run("SET ROLE " + *role[0][0], {});
    }
    // ODBC wants this order: disconnect, free the connection, then free the environment it was
    // allocated from.
    ~OdbcStore() override {
        SQLDisconnect(dbc_);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
        SQLFreeHandle(SQL_HANDLE_ENV, env_);
    }
    std::string date(const std::string& iso) override {
        if (!sqlite_) return iso;
        char buf[40];
        std::snprintf(buf, sizeof buf, "%.15g", parseDayNumber(iso).value());
        return buf;
    }
    bool privateSessionTables() override {
        return !sqlite_ ||
               run("SELECT count(*) FROM sqlite_temp_master WHERE name = 'zepra__clausula_in'", {})[0][0] == "1";
    }

protected:
    Rows run(const std::string& sql, const std::vector<Cell>& params) override {
        const std::string text = written(
            sql,
            [this](std::string oracle) {
                if (sqlite_) {
                    for (size_t at; (at = oracle.find('.')) != std::string::npos;) oracle.replace(at, 1, "__");
                    return lower(oracle);
                }
                if (auto it = local_.find(oracle); it != local_.end()) return it->second;
                std::string name = lower(oracle);
                const auto first = name.find('.');
                for (size_t at; (at = name.find('.', first + 1)) != std::string::npos;) name.replace(at, 1, "__");
                return name;
            },
            [](int) { return std::string("?"); });
        SQLHSTMT h = nullptr;
        SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &h);
        // The driver reads these lengths at execution, not at binding. The vector therefore has
        // its full size before the first address is taken and lives until the statement has run.
        std::vector<SQLLEN> lengths(params.size());
        for (size_t i = 0; i < params.size(); ++i) {
            lengths[i] = params[i] ? static_cast<SQLLEN>(params[i]->size()) : SQL_NULL_DATA; // NULL: a buffer all the same
            // The column size is kept at 1 or more, as drivers may reject zero. An empty string
            // gives size 1 and length 0; NULL gives size 1, buffer length 0 and the indicator
            // SQL_NULL_DATA.
            SQLBindParameter(h, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR,
                             params[i] ? std::max<size_t>(params[i]->size(), 1) : 1, 0,
                             const_cast<char*>(params[i] ? params[i]->c_str() : ""), std::max<SQLLEN>(lengths[i], 0),
                             &lengths[i]);
        }
        SQLRETURN rc = SQLExecDirect(h, reinterpret_cast<SQLCHAR*>(const_cast<char*>(text.c_str())), SQL_NTS);
        Rows out;
        // ODBC 3 answers SQL_NO_DATA when an update or delete touches no row, which counts as
        // success here.
        if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) {
            const std::string m = message(SQL_HANDLE_STMT, h);
            SQLFreeHandle(SQL_HANDLE_STMT, h);
            throw std::runtime_error(m);
        }
        // Without a result set n stays 0, the fetch loop is skipped and rc keeps the result of the
        // execution for the check after it.
        SQLSMALLINT n = 0;
        SQLNumResultCols(h, &n);
        while (n > 0 && SQL_SUCCEEDED(rc = SQLFetch(h))) {
            auto& row = out.emplace_back();
            for (SQLSMALLINT c = 1; c <= n; ++c) {
                char buf[8192];
                SQLLEN ind = 0;
                SQLGetData(h, static_cast<SQLUSMALLINT>(c), SQL_C_CHAR, buf, sizeof buf, &ind);
                if (ind == SQL_NULL_DATA) {
                    row.emplace_back();
                    continue;
                }
                // ind holds the length of the value, which can exceed the buffer; at most 8191
                // bytes are taken, as the driver ends the text with a zero byte.
                std::string v(buf, static_cast<size_t>(std::min<SQLLEN>(ind, sizeof buf - 1)));
                // whole numbers read as the server writes them ("2", not "2.0"), as the embedded store reads them
                char* end = nullptr;
                const double d = std::strtod(v.c_str(), &end);
                // Only text that is a number to its last character and has a point is rewritten:
                // "2.0" becomes "2" and "1.50" becomes "1.5", while "007" stays as it is.
                if (sqlite_ && !v.empty() && end && *end == '\0' && v.find('.') != std::string::npos) {
                    char num[40];
                    std::snprintf(num, sizeof num, "%.15g", d);
                    v = num;
                }
                row.push_back(v);
            }
        }
        // A complete fetch ends with SQL_NO_DATA; any other unsuccessful code means that reading
        // broke off, and the rows so far are dropped.
        if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) {
            const std::string m = message(SQL_HANDLE_STMT, h);
            SQLFreeHandle(SQL_HANDLE_STMT, h);
            throw std::runtime_error(m);
        }
        SQLFreeHandle(SQL_HANDLE_STMT, h);
        return out;
    }

private:
    // Reads the first diagnostic record and strips the driver's wrapping, so that tests can
    // compare messages between stores. It must run before the handle is freed, because the record
    // goes with the handle.
    std::string message(SQLSMALLINT type, SQLHANDLE handle) const {
        SQLCHAR state[6] = {};
        SQLCHAR text[2048] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT len = 0;
        SQLGetDiagRec(type, handle, 1, state, &native, text, sizeof text, &len);
        std::string m(reinterpret_cast<const char*>(text));
        // the drivers' own wrapping around the server's text: psqlODBC's level and suffix, SQLite's result code
        for (const char* prefix : {"ERROR:  ", "ERROR: "})
            if (m.rfind(prefix, 0) == 0) m = m.substr(std::strlen(prefix));
        if (const auto cut = m.find(";\nError while"); cut != std::string::npos) m = m.substr(0, cut);
        const auto code = m.rfind(" (");
        // Cuts a trailing number in parentheses: in "no such table: x (1)" the first character
        // after the opening parenthesis that is not a digit is the last one. A message ending in
        // "(abc)" is kept whole.
        if (sqlite_ && code != std::string::npos && m.back() == ')' &&
            m.find_first_not_of("0123456789", code + 2) == m.size() - 1)
            m = m.substr(0, code);
        return m;
    }

    bool sqlite_;
    SQLHENV env_ = nullptr;
    SQLHDBC dbc_ = nullptr;
    // Used for the SQLite driver only; with PostgreSQL it keeps its default state.
    zdb::sqlite::SessionState session_;
    std::vector<zdb::sqlite::ServerModule> modules_{&installServerRoutines};
    std::map<std::string, std::string> local_;
};

} // namespace

// Catches std::runtime_error alone, so an exception of another kind still reaches the test. Rows
// of a successful statement are discarded.
std::optional<std::string> Store::error(const std::string& sql, const std::vector<Cell>& params) {
    try {
        run(sql, params);
        return std::nullopt;
    } catch (const std::runtime_error& e) {
        return std::string(e.what());
    }
}

Rows Store::rows(const std::string& sql, const std::vector<Cell>& params) {
    try {
        return run(sql, params);
    } catch (const std::runtime_error& e) {
        // ADD_FAILURE records the failure without leaving the test, so callers go on with an empty
        // result and must cope with it.
        ADD_FAILURE() << e.what() << "\n  in: " << sql;
        return {};
    }
}

Cell Store::value(const std::string& sql, const std::vector<Cell>& params) {
    const Rows r = rows(sql, params);
    // A failed statement also lands here and is reported a second time. A NULL in the first cell
    // is no failure and is returned as an empty cell.
    if (r.empty() || r[0].empty()) {
        ADD_FAILURE() << "no row from: " << sql;
        return std::nullopt;
    }
    return r[0][0];
}

double Store::number(const std::string& sql, const std::vector<Cell>& params) {
    const Cell c = value(sql, params);
    if (!c) {
        ADD_FAILURE() << "NULL from: " << sql;
        return -1;
    }
    // std::stod throws when the text does not start with a number.
    return std::stod(*c);
}

std::vector<std::string> storeKinds() {
    std::vector<std::string> kinds{"embedded"};
    if (pgtest::available()) kinds.emplace_back("postgresql");
    // This kind needs both the cluster and the PostgreSQL driver; the SQLite driver below needs no
    // cluster.
    if (pgtest::available() && !odbctest::postgresDriver().empty()) kinds.emplace_back("odbc_postgresql");
    if (!odbctest::sqliteDriver().empty()) kinds.emplace_back("odbc_sqlite");
    return kinds;
}

StoreDatabase::StoreDatabase(const std::string& kind) : kind_(kind) {
    if (kind == "postgresql" || kind == "odbc_postgresql") {
        // Both server kinds get their database from the same call. dir_ stays empty, so the
        // destructor has nothing to remove.
        target_ = pgtest::demoDatabaseUri(20000, "zepra_demo");
        return;
    }
    static int counter = 0;
    // The process id separates test programs running side by side, and the counter separates
    // databases within one: suitedb-store-4711-1, then suitedb-store-4711-2.
    dir_ = (std::filesystem::temp_directory_path() /
            ("suitedb-store-" + std::to_string(::getpid()) + "-" + std::to_string(++counter)))
               .string();
    std::filesystem::create_directories(dir_);
    target_ = dir_ + "/demo.db";
    // Tests write to the copy, which keeps the demo file shared by the whole run unchanged.
    std::filesystem::copy_file(demoFile(), target_);
}

StoreDatabase::~StoreDatabase() {
    std::error_code ec;
    // The overload with an error code does not throw on a file that cannot be removed, which
    // matters in a destructor.
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
}

std::unique_ptr<Store> StoreDatabase::session(const std::string& user) {
    if (kind_ == "postgresql" || kind_ == "odbc_postgresql") {
        // On a server the suite's user is the login: a plant user of that name, added as a DBA adds one.
        const std::string login = lower(user);
        // The two logins named here are used without being added; any other is added first, before
        // a session tries to log in with it.
        if (login != "zepra_demo" && login != "zepra_admin") pgtest::addPlantUser(pgtest::databaseOf(target_), login);
        const std::string uri = pgtest::uriFor(pgtest::databaseOf(target_), login);
        if (kind_ == "odbc_postgresql") return std::make_unique<OdbcStore>(false, uri, user);
        return std::make_unique<ServerStore>(uri);
    }
    if (kind_ == "odbc_sqlite") return std::make_unique<OdbcStore>(true, target_, user);
    return std::make_unique<EmbeddedStore>(target_, user);
}

} // namespace suitedb::test
