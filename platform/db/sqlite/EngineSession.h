#pragma once
// What the engine installs on each of its connections to a SQLite file, whoever opened it: SYSDATE, USER and
// SET ROLE of the session, DUAL, the dialect's SQL functions and the server modules.

#include "FieldType.h"
#include "sqlite/SessionState.h"

#include <vector>

namespace zdb::sqlite {

// Installs the engine's functions on DB for the session STATE (which must outlive the connection), then each
// of MODULES. Raises DbError when SQLite or a module refuses.
void installEngineSession(sqlite3* db, SessionState& state, const std::vector<ServerModule>& modules);

// Before each statement: SYSDATE is the server clock when the statement starts (the system clock plus the
// offset the database keeps, at one-second resolution).
void startStatement(sqlite3* db, SessionState& state);

// The field type a declared column type gives ("NUMBER" Float, "DATE" DateTime, "VARCHAR2(20)" String);
// Unknown for none.
FieldType declaredFieldType(const char* declaredType);

} // namespace zdb::sqlite
