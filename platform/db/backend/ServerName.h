#pragma once
#include <QString>

namespace zdb {

// What kind of server a connection's "SERVER NAME" names: a file of the embedded backend, a PostgreSQL server
// (postgresql:// or postgres:// URI, or a libpq keyword string such as "host=/run/pg dbname=zepra"), or an ODBC
// data source ("odbc:" and its translating forms "odbc+dialect:").
enum class ServerKind { File, Postgres, Odbc };

ServerKind serverKind(const QString& serverName);

} // namespace zdb
