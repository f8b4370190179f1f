/*
 * Builds ODBC connection strings that name the driver by the path of its library, for PostgreSQL
 * and for SQLite. The driver file is looked up on disk at each call; when it is absent the string
 * carries an empty DRIVER value and no error is raised, so callers test postgresDriver() or
 * sqliteDriver() for "" first.
 */
#include "OdbcTargets.h"

#include <filesystem>
#include <map>

namespace odbctest {

namespace {

std::string existing(const char* path) {
    return std::filesystem::exists(path) ? path : std::string();
}

} // namespace

std::string postgresDriver() {
    return existing(EST_PSQLODBC_DRIVER);
}
std::string sqliteDriver() {
    return existing(EST_SQLITEODBC_DRIVER);
}

// The URI needs a slash before the database name, even with no host. Values are taken as written,
// with no percent-decoding.
std::string postgresConnectionString(const std::string& uri) {
    // postgresql://[host[:port]]/dbname?key=value&...
    const auto scheme = uri.find("://");
    const auto pathStart = uri.find('/', scheme + 3);
    const auto q = uri.find('?');
    std::string authority = uri.substr(scheme + 3, pathStart - scheme - 3);
    const std::string dbname =
        uri.substr(pathStart + 1, (q == std::string::npos ? uri.size() : q) - pathStart - 1);
    std::map<std::string, std::string> params;
    if (q != std::string::npos) {
        std::string rest = uri.substr(q + 1);
        while (!rest.empty()) {
            const auto amp = rest.find('&');
            const std::string kv = rest.substr(0, amp);
            const auto eq = kv.find('=');
            params[kv.substr(0, eq)] = eq == std::string::npos ? "" : kv.substr(eq + 1);
            rest = amp == std::string::npos ? "" : rest.substr(amp + 1);
        }
    }
    // A host or port in the authority replaces one from the query: "h:5433" gives host h and port
    // 5433.
    if (!authority.empty()) {
        const auto colon = authority.find(':');
        params["host"] = authority.substr(0, colon);
        if (colon != std::string::npos) params["port"] = authority.substr(colon + 1);
    }
    std::string s = "DRIVER=" + postgresDriver() + ";Servername=" + params["host"] + ";Database=" + dbname;
    if (!params["port"].empty()) s += ";Port=" + params["port"];
    if (!params["user"].empty()) s += ";UID=" + params["user"];
    return s;
}

std::string sqliteConnectionString(const std::string& file) {
    return "DRIVER=" + sqliteDriver() + ";Database=" + file;
}

} // namespace odbctest
