/* Plain C interface of the database engine for host programs. A connection opened here lives in the
 * engine's default session; its handle is what a host passes to a plug-in. Texts are UTF-8.
 *
 * A host links libzdbsuite.so, which serves this interface: loading it registers every backend the build has,
 * so zdb_connect serves any server name they serve with no call before it.
 *
 * Threads: every function may be called from any thread, several at once. A handle is used by one thread at
 * a time (a host that passes one between threads orders the calls itself); zdb_disconnect of a handle while
 * another thread runs a statement on it is the host's fault. zdb_last_error() and zdb_plugin_message() are
 * each thread's own. */
#ifndef ZDB_H
#define ZDB_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t zdb_handle;

/* Opens a connection from PARAMS, "KEY=VALUE" lines ("SERVER NAME", "USER NAME", "PASSWORD", ...). The form
 * of "SERVER NAME" chooses the backend: a file path, a postgresql:// URI or libpq keyword string, an odbc:
 * source. Returns the handle (> 0), or 0 with the reason in zdb_last_error(). */
zdb_handle zdb_connect(const char* params);

/* Runs one statement of the suite's SQL. Its named parameters (:name) are bound, in order of first
 * appearance, to the COUNT texts of VALUES (NULL entries bind SQL NULL). Returns 0, or -1 with the reason
 * in zdb_last_error(). */
int zdb_execute(zdb_handle handle, const char* sql, int count, const char* const* values);

/* The message of the last failed call on this thread ("" when none). Valid until the next call. */
const char* zdb_last_error(void);

/* Closes the connection. Returns 0, or -1 for an unknown handle. */
int zdb_disconnect(zdb_handle handle);

/* A plug-in's entry points return nothing: when one fails it shows the user why and returns. A host that wants
 * to know asks here, after the call and before the next entry-point call of any plug-in of the process.
 * zdb_plugin_failed() is 1 when the last entry-point call failed or refused what it was asked, 0 when it did
 * its work (or none was made yet). Any thread may ask. */
int zdb_plugin_failed(void);

/* The message the user was shown about that failure, UTF-8 ("" when the call did its work or nothing was
 * shown). Valid until the next call of this function on this thread. */
const char* zdb_plugin_message(void);

#ifdef __cplusplus
}
#endif

#endif
