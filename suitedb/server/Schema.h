#pragma once
// The suite database's tables and views as the embedded backend stores them: each Oracle object
// SCHEMA.OBJECT is the SQLite object schema__object, columns in upper case.

#include <stdexcept>
#include <string>

struct sqlite3;

namespace suitedb {

// A failing statement while building or filling the database; carries SQLite's message.
class SchemaError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Creates every table and view on an empty database. Throws SchemaError.
void createSchema(sqlite3* db);

// Creates the indexes of the lookups and of the stock query. Separate from createSchema so that a
// bulk load can run first. Throws SchemaError.
void createIndexes(sqlite3* db);

// Creates this connection's private tables (session rows, IN-clause lists, base-date position,
// inconsistencies) as TEMP tables; again on the same connection does nothing. Throws SchemaError.
void createSessionTables(sqlite3* db);

// Runs one or more statements, throwing SchemaError with SQLite's message on failure.
void execute(sqlite3* db, const std::string& sql);

} // namespace suitedb
