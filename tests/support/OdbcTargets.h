#pragma once
// Test support: ODBC connection strings for the drivers installed here (psqlODBC, the SQLite ODBC driver),
// named by their library path so that no odbc.ini or odbcinst.ini of the system is needed.

#include <string>

namespace odbctest {

// Paths of the drivers' libraries; "" when the driver is not installed.
std::string postgresDriver();
std::string sqliteDriver();
// "DRIVER=...;Servername=...;Port=...;Database=...;UID=..." for the database a libpq URI of the test cluster
// names ("postgresql:///db?host=/socket&port=5432&user=u").
std::string postgresConnectionString(const std::string& libpqUri);
// "DRIVER=...;Database=FILE".
std::string sqliteConnectionString(const std::string& file);

} // namespace odbctest
