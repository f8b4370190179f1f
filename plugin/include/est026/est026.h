/* The entry points of libest026.so, report EST026, for a host that loads it with dlopen (or links it).
 * Argument widths are those of the suite's hosts; none of the calls returns a value.
 *
 * Calling order: load the library; leave the connection's rows in the session table and call DBSync with the
 * handle zdb_connect gave (zdb.h); call Ex_F_REstoqueFisicoValorizadoTellari as often as wanted; call LibExit
 * once, after the last report window has been closed; unload. No entry point may be called after LibExit.
 *
 * Every call runs on the thread that made the first one, which must be the host's user-interface thread. The
 * library uses the host's QApplication when it has one and otherwise creates its own. A modeless report
 * window (Modal == 0) lives on after the call returns and needs an event loop to be served: a Qt host runs
 * its own (QApplication::exec); a host without Qt opens the report modally, which runs the loop until the
 * window is closed. */
#ifndef EST026_H
#define EST026_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Hands over the host's open connection HANDLE (a zdb_handle). The reserved arguments are never read. */
void DBSync(int32_t reserved1, int32_t handle, int32_t reserved2);

/* Opens a new report window: modal (Modal != 0), returning when the user closes it, after checking the
 * server's clock; or modeless (Modal == 0), returning at once. */
void Ex_F_REstoqueFisicoValorizadoTellari(int32_t reserved, uint8_t Modal);

/* Releases what the library created, except the modeless report windows still open: they go when the library
 * is unloaded, or when the host's QApplication is destroyed, whichever comes first. */
void LibExit(void);

/* The same calls as function pointer types, for dlsym. */
typedef void (*est026_DBSync_fn)(int32_t, int32_t, int32_t);
typedef void (*est026_Ex_F_REstoqueFisicoValorizadoTellari_fn)(int32_t, uint8_t);
typedef void (*est026_LibExit_fn)(void);

#ifdef __cplusplus
}
#endif

#endif
