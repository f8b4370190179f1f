// The SQLite extension a SQLite driver of another library (the SQLite ODBC driver) loads on the connections
// the engine opens through it: it gives each the means to be claimed by the engine's session (see
// Attachment).
#include "sqlite/Attachment.h"

#include <sqlite3.h>

extern "C" {

// SQLite derives this entry point's name from the file's name (libzdbsqliteodbc.so).
__attribute__((visibility("default"))) int sqlite3_zdbsqliteodbc_init(sqlite3* db, char** error,
                                                                      const sqlite3_api_routines*) {
    return zdb::sqlite::installAttachFunction(db, error);
}

__attribute__((visibility("default"))) int sqlite3_extension_init(sqlite3* db, char** error,
                                                                  const sqlite3_api_routines* api) {
    return sqlite3_zdbsqliteodbc_init(db, error, api);
}
}
