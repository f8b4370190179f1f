#pragma once
// A SQLite connection that another library opens in this process (the SQLite ODBC driver) served like the
// embedded backend's own: the engine's routines, the dialect's functions and the server modules are installed
// on it from a SQLite extension the driver loads while it connects.

#include "FieldType.h"
#include "SessionState.h"

#include <QString>

#include <string>
#include <vector>

namespace zdb::embedded {

struct ForeignSetup {
    SessionState* state = nullptr; // outlives the connection
    const std::vector<ServerModule>* modules = nullptr;
    sqlite3* db = nullptr; // set once installed
    std::string error;     // why installing failed
};

// The setup that the next connection opened on this thread takes; nullptr ends the wait.
void expectForeignConnection(ForeignSetup* setup);
// Called from the extension's entry point on the driver's connection. Returns a SQLite result code; on
// failure *error is a message allocated with sqlite3_malloc.
int installOnForeignConnection(sqlite3* db, char** error);
// Before each statement: SYSDATE is the server clock when the statement starts.
void startStatement(sqlite3* db, SessionState& state);
// The suite's text for the last error on DB, as the embedded backend words it.
QString lastErrorMessage(sqlite3* db);
// The field type a declared column type gives ("NUMBER" Float, "DATE" DateTime, "VARCHAR2(20)" String).
FieldType declaredFieldType(const char* declaredType);

} // namespace zdb::embedded
