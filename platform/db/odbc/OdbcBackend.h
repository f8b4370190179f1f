#pragma once
#include "backend/Backend.h"
#include "sqlite/SessionState.h"

#include <vector>

namespace zdb::odbc {

// Serves the suite's SQL through an ODBC driver. "SERVER NAME" is "odbc:<connection string>" (statements go
// to the server as written, named parameters as "?" markers), "odbc+postgresql:<...>" (translated for the
// suite database on a PostgreSQL server, set up as the PostgreSQL backend sets up its sessions) or
// "odbc+sqlite:<...>" (translated for the suite database in a SQLite file, with the engine's routines and
// MODULES installed through a SQLite extension the driver loads). "USER NAME" and "PASSWORD" become UID and
// PWD unless the connection string has its own.
class OdbcBackend : public Backend {
public:
    explicit OdbcBackend(std::vector<sqlite::ServerModule> sqliteModules = {})
        : sqliteModules_(std::move(sqliteModules)) {}
    std::unique_ptr<ConnectionBackend> connect(const ParamList& params) override;

private:
    void attachSqlite(class OdbcConnection& conn, const QString& user, const QString& source) const;
    std::vector<sqlite::ServerModule> sqliteModules_;
};

} // namespace zdb::odbc
