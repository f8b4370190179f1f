// The SQLite extension the SQLite ODBC driver loads on the connections the engine opens through it: it
// installs the same routines the embedded backend installs on its own connections.
#include "embedded/ForeignConnection.h"

#include <sqlite3.h>

extern "C" {

// SQLite derives this entry point's name from the file's name (libzdbsqliteodbc.so).
__attribute__((visibility("default"))) int sqlite3_zdbsqliteodbc_init(sqlite3* db, char** error,
                                                                      const sqlite3_api_routines*) {
    return zdb::embedded::installOnForeignConnection(db, error);
}

__attribute__((visibility("default"))) int sqlite3_extension_init(sqlite3* db, char** error,
                                                                  const sqlite3_api_routines* api) {
    return sqlite3_zdbsqliteodbc_init(db, error, api);
}
}
