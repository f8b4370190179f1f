#pragma once
// The SQL dialects the Oracle adapter writes.

namespace zdb::oracle {

enum class Target {
    Sqlite,   // a SQLite connection (embedded, odbc+sqlite:): suite objects as schema__object in one file, routines
              // as SQLite functions
    Postgres, // a PostgreSQL server: real schemas, routines as server functions, engine helpers in schema zdb
};

} // namespace zdb::oracle
