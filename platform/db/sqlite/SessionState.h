#pragma once
// Server-side state of one engine connection to a SQLite file (the embedded backend's, or one the SQLite ODBC
// driver opened): what an Oracle session keeps on the server. Plain C++ so that server routines (suitedb) and
// the dialect layer need no Qt.

#include <map>
#include <set>
#include <string>

struct sqlite3;

namespace zdb::sqlite {

struct SessionState {
    std::string userName;        // what USER returns
    char decimalSeparator = '.'; // NLS numeric characters
    char groupSeparator = ',';
    std::string dateFormat = "DD-MON-RR";            // NLS date format; "DD/MM/YYYY" after the suite sets it
    double statementClock = 0;                       // SYSDATE of the running statement, as a day number
    std::map<std::string, std::string> packageState; // package variables, keyed "PACKAGE.VARIABLE"
    std::set<std::string> enabledRoles;              // upper case
};

// A module of server routines (packages, functions, procedures), installed on every new connection.
// Routines are SQL functions named schema__package__member or schema__function, in lower case.
using ServerModule = void (*)(sqlite3* db, SessionState* session);

} // namespace zdb::sqlite
