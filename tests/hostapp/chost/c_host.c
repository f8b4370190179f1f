/* A host of the suite written in C, as a plant's host programs are: built against an installed tree (zdb.h
 * and est026/est026.h, linked with libzdbsuite.so and nothing else), it opens the database named on its
 * command line through the C interface and loads the plug-in with dlopen.
 *
 *   c_host SERVER [PLUGIN]  the suite's session: the application role, NLS settings, company 1, the plug-in's
 *                           rows in the session table; with PLUGIN (the path of libest026.so), the plug-in is
 *                           loaded, given the connection (DBSync), opens the report modeless, ends (LibExit)
 *                           and is unloaded, and the host's connection still serves; then a wrong role
 *                           password must be refused
 *   c_host --plain SERVER   a server that is not a suite database (an ODBC source as it is): a plain query
 *
 * User, password and role password come from EST026_USER_NAME, EST026_PASSWORD and ZEPRA_ROLE_PASSWORD.
 * Exit status 0 when every step did what it should; otherwise 1, with the step and the engine's message on
 * stderr. */
#include "zdb.h"
#include <est026/est026.h>

#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static const char* setting(const char* name) {
    const char* v = getenv(name);
    return v ? v : "";
}

static int failed(const char* step) {
    fprintf(stderr, "c_host: %s: %s\n", step, zdb_last_error());
    return 1;
}

static int run(zdb_handle h, const char* sql, int count, const char* const* values) {
    return zdb_execute(h, sql, count, values) == 0;
}

/* The plug-in's whole life in this host, in the order its header gives. Without a loop of ours the modeless
 * window is never served: the host ends it at once, as a host does that closes the report with itself. */
static int runPlugin(zdb_handle h, const char* path) {
    void* lib = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    est026_DBSync_fn dbSync;
    est026_Ex_F_REstoqueFisicoValorizadoTellari_fn openReport;
    est026_LibExit_fn libExit;
    if (!lib) {
        fprintf(stderr, "c_host: dlopen: %s\n", dlerror());
        return 1;
    }
    /* POSIX's way from an object pointer to a function pointer */
    *(void**)&dbSync = dlsym(lib, "DBSync");
    *(void**)&openReport = dlsym(lib, "Ex_F_REstoqueFisicoValorizadoTellari");
    *(void**)&libExit = dlsym(lib, "LibExit");
    if (!dbSync || !openReport || !libExit) {
        fprintf(stderr, "c_host: %s lacks an entry point\n", path);
        dlclose(lib);
        return 1;
    }
    dbSync(0, h, 0);
    if (zdb_plugin_failed()) {
        fprintf(stderr, "c_host: DBSync failed: %s\n", zdb_plugin_message());
        dlclose(lib);
        return 1;
    }
    openReport(0, 0);
    if (zdb_plugin_failed()) {
        fprintf(stderr, "c_host: the report did not open: %s\n", zdb_plugin_message());
        dlclose(lib);
        return 1;
    }
    libExit();
    if (dlclose(lib) != 0) {
        fprintf(stderr, "c_host: dlclose: %s\n", dlerror());
        return 1;
    }
    if (!run(h, "select codigo_linha from zepra_ven.linha", 0, NULL))
        return failed("query after the plug-in");
    return 0;
}

static int suiteSession(zdb_handle h, const char* plugin) {
    char setRole[160];
    const char* role = setting("ZEPRA_ROLE_PASSWORD");
    static const char* const company[] = {"1"};
    static const char* const names[] = {"*BDE*USER NAME", "*BDE*LANGUAGE"};
    int i;
    snprintf(setRole, sizeof setRole, "SET ROLE ZEPRA_USER IDENTIFIED BY %s", role);
    if (!run(h, setRole, 0, NULL)) return failed("SET ROLE");
    if (!run(h, "BEGIN ZEPRA.SET_NLS_PARAMETERS; END;", 0, NULL)) return failed("SET_NLS_PARAMETERS");
    if (!run(h, "BEGIN ZEPRA.PKG_ZEPRA.SET_EMPRESA(:empresa); END;", 1, company)) return failed("SET_EMPRESA");
    if (!run(h, "delete zepra.zepra_session where name like '*BDE*%'", 0, NULL)) return failed("delete session rows");
    for (i = 0; i < 2; ++i) {
        char order[4];
        const char* values[3];
        snprintf(order, sizeof order, "%d", i + 1);
        values[0] = names[i];
        values[1] = i == 0 ? setting("EST026_USER_NAME") : "1";
        values[2] = order;
        if (!run(h, "insert into zepra.zepra_session (name, c_value, n_value) values (:n, :v, :o)", 3, values))
            return failed("insert session row");
    }
    if (!run(h, "select codigo_linha, descricao from zepra_ven.linha order by 1", 0, NULL)) return failed("query");
    if (plugin && runPlugin(h, plugin) != 0) return 1;
    /* the database itself answers: a wrong role password is refused with its message */
    if (run(h, "SET ROLE ZEPRA_USER IDENTIFIED BY WrongPassword0", 0, NULL)) {
        fprintf(stderr, "c_host: a wrong role password was accepted\n");
        return 1;
    }
    if (strncmp(zdb_last_error(), "ORA-", 4) != 0) return failed("wrong role password");
    return 0;
}

static int plainSession(zdb_handle h) {
    if (!run(h, "SELECT 1", 0, NULL)) return failed("query");
    if (run(h, "SELECT * FROM c_host_no_such_table", 0, NULL)) {
        fprintf(stderr, "c_host: a query of a missing table succeeded\n");
        return 1;
    }
    return 0;
}

int main(int argc, char** argv) {
    const int plain = argc == 3 && strcmp(argv[1], "--plain") == 0;
    const char* plugin = !plain && argc == 3 ? argv[2] : NULL;
    const char* server;
    char* params;
    size_t size;
    zdb_handle h;
    int status;
    if (argc != 2 && argc != 3) {
        fputs("usage: c_host SERVER [PLUGIN] | c_host --plain SERVER\n", stderr);
        return 2;
    }
    server = plain ? argv[2] : argv[1];
    size = strlen(server) + strlen(setting("EST026_USER_NAME")) + strlen(setting("EST026_PASSWORD")) + 64;
    params = malloc(size);
    if (!params) return 1;
    snprintf(params, size, "SERVER NAME=%s\nUSER NAME=%s\nPASSWORD=%s\n", server, setting("EST026_USER_NAME"),
             setting("EST026_PASSWORD"));
    h = zdb_connect(params);
    memset(params, 0, size); /* the password stays in memory no longer than needed */
    free(params);
    if (!h) return failed("connect");
    status = plain ? plainSession(h) : suiteSession(h, plugin);
    if (zdb_disconnect(h) != 0 && status == 0) status = failed("disconnect");
    if (status == 0) puts("c_host: ok");
    return status;
}
