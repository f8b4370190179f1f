#pragma once
// The suite database's definition for a PostgreSQL server, as SQL scripts run in this order: tables
// (schemas, tables, views, the session-private objects' names), routines (PL/pgSQL and SQL functions),
// grants to the application role ZEPRA_USER, and, after the data is loaded, the indexes.

namespace suitedb::pg {

const char* tablesSql();
const char* routinesSql();
const char* grantsSql();
const char* indexesSql();
// Removes every object the scripts above create, so a database can be loaded again.
const char* dropSql();

} // namespace suitedb::pg
