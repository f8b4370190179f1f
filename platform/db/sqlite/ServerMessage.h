#pragma once
#include <QString>

struct sqlite3;

namespace zdb::sqlite {

// The suite's text for the last error on DB: SQLite's message in Oracle's words ("ORA-00942: table or view
// does not exist (...)"), so that the suite's message function and the user see the messages they know.
QString serverMessage(sqlite3* db);

// Raises DbError with serverMessage(DB).
[[noreturn]] void raise(sqlite3* db);

} // namespace zdb::sqlite
