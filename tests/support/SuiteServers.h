#pragma once
// Test support: the suite's demo plant on every backend this build has, as the server name a host is given:
// the embedded file, the test cluster (EST_PG_URI) natively and through psqlODBC, and the file through the
// SQLite ODBC driver. A backend this machine cannot reach gives no name, and its test skips itself.
#include "OdbcTargets.h"
#include "PgDemo.h"
#include "SuiteDb.h"

#include <QString>

#include <functional>
#include <optional>
#include <ostream>
#include <vector>

namespace testsupport {

struct SuiteServer {
    const char* name;
    // A fresh demo plant of BOXES boxes, or nullopt when this backend cannot be reached here.
    std::function<std::optional<QString>(long long boxes)> demo;
};

inline void PrintTo(const SuiteServer& s, std::ostream* os) {
    *os << s.name;
}

inline const std::vector<SuiteServer>& suiteServers() {
    static const std::vector<SuiteServer> servers = {
        {"embedded", [](long long boxes) { return std::optional<QString>(demoDatabase(boxes)); }},
        {"postgresql",
         [](long long boxes) -> std::optional<QString> {
             if (!pgtest::available()) return std::nullopt;
             return QString::fromStdString(pgtest::demoDatabaseUri(boxes));
         }},
        {"odbc_postgresql",
         [](long long boxes) -> std::optional<QString> {
             if (!pgtest::available() || odbctest::postgresDriver().empty()) return std::nullopt;
             return QStringLiteral("odbc+postgresql:") +
                    QString::fromStdString(
                        odbctest::postgresConnectionString(pgtest::demoDatabaseUri(boxes)));
         }},
        {"odbc_sqlite",
         [](long long boxes) -> std::optional<QString> {
             if (odbctest::sqliteDriver().empty()) return std::nullopt;
             return QStringLiteral("odbc+sqlite:") + QString::fromStdString(odbctest::sqliteConnectionString(
                                                         demoDatabase(boxes).toStdString()));
         }},
    };
    return servers;
}

} // namespace testsupport
