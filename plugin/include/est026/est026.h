/* The entry points of libest026.so, report EST026 ("Estoque Físico Valorizado") of the ZEPRA suite, as a host
 * program calls them. Plain C; usable from C and C++. The library exports these three functions and nothing
 * else. None of them returns a value: to learn whether the last call failed, and the message its user was
 * shown, a host asks the engine it shares with the library (zdb_plugin_failed and zdb_plugin_message, zdb.h).
 *
 * Calling order, all on one thread (the host's user-interface thread; see Threads):
 *   1. load the library (dlopen, or link it). Loading shows nothing and opens no connection.
 *   2. open a connection through zdb.h (zdb_connect), set the suite's session up on it (SET ROLE, NLS settings,
 *      company) and write the library's parameters into ZEPRA.ZEPRA_SESSION (rows named "*BDE*KEY"); then
 *      DBSync(0, handle, 0).
 *   3. Ex_F_REstoqueFisicoValorizadoTellari(0, modal) as often as the report is to be opened.
 *   4. LibExit() once, after the last report window was closed.
 *   5. unload the library (dlclose), or simply exit. No entry point may be called after LibExit.
 * The host keeps its connection: the library never closes it. Close it (zdb_disconnect) after LibExit.
 *
 * What the calls may do to the host:
 *   Application object. The library shows Qt Widgets windows. In a Qt host it uses the host's QApplication;
 *     in any other host its first call creates one on the calling thread, and unloading the library deletes it.
 *   Windows. Every failure inside a call is shown to the user in a modal window (the suite's error window, or a
 *     plain message box before DBSync) and the call then returns: no exception and no signal reach the host.
 *   Event loop. A modal window runs a nested event loop inside the call until the user closes it. A modeless
 *     report window is shown and the call returns at once: the window answers the user only while the host runs
 *     Qt's event loop on that thread (QApplication::exec in a Qt host). A host without Qt cannot run that loop:
 *     it opens the report modally (the call runs the loop itself and returns when the user closes the window).
 *   Threads. The library starts no threads and takes no locks. Every call must come from the same thread, the
 *     one that owns the QApplication (in a host without Qt: the thread of the first call), and never while
 *     another call of this library is running on it.
 *   Database. Every statement of the library runs on the host's connection, from DBSync on; the session's
 *     role, NLS settings and company are the host's. Besides the "*BDE*" rows DBSync deletes, the library
 *     writes only what a session keeps to itself (ZEPRA.CLAUSULA_IN, the base-date position).
 */
#ifndef EST026_H
#define EST026_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Hands the host's connection over. HANDLE is a zdb_handle of the process's default session (zdb_connect);
 * the other two arguments are reserved and ignored. Reads the host's "*BDE*" rows of ZEPRA.ZEPRA_SESSION (in
 * order of N_VALUE; "*BDE*LANGUAGE" 1 Portuguese, 2 Spanish, 3 English) and deletes them, and from then on
 * shows every error in the suite's error window. Calling it again repeats the handover (the rows are gone by
 * then: no parameters, Portuguese). Fails, shown to the user, for a handle no connection has or rows that
 * cannot be read. */
void DBSync(int32_t reserved1, int32_t handle, int32_t reserved2);

/* Opens a new report window. RESERVED is ignored. MODAL non-zero: the window is shown modally once the
 * database server's clock and this computer's are at most 3 hours apart (otherwise a warning is shown instead,
 * and the call counts as failed), and the call returns when the user closes it. MODAL zero: the window is shown
 * and the call returns at once; closing it hides it, and it lives until the library is unloaded (see Event
 * loop above). A failure while the window is open (a query the user ran) is shown by the error window and is
 * not a failure of the call. */
void Ex_F_REstoqueFisicoValorizadoTellari(int32_t reserved, uint8_t Modal);

/* Releases the library's dialogs and its data module. Modeless report windows still open stay until the
 * library is unloaded, or until the host's QApplication is destroyed, whichever comes first; a process that
 * exits without unloading releases them as it exits. Only unloading may follow. */
void LibExit(void);

/* The entry points' types, for a host that finds them with dlsym. */
typedef void (*est026_DBSync_fn)(int32_t reserved1, int32_t handle, int32_t reserved2);
typedef void (*est026_Ex_F_REstoqueFisicoValorizadoTellari_fn)(int32_t reserved, uint8_t Modal);
typedef void (*est026_LibExit_fn)(void);

#ifdef __cplusplus
}
#endif

#endif
