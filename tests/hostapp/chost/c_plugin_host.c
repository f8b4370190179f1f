/* A host of the suite written in C that loads the report plug-in, as a plant's host programs do: it includes
 * zdb.h and est026/est026.h, links libzdbsuite.so, sets the suite's session up through zdb.h, loads
 * libest026.so with dlopen and calls its entry points. After each call it asks the engine whether the call
 * failed and prints the answer:
 *
 *   CALL: ok
 *   CALL: failed: MESSAGE      (the message the user was shown; a line break in it written as \n)
 *
 *   c_plugin_host [--user LIB] PLUGIN SCENARIO SERVER
 *     opens          hand over, open the report modelessly and then modally, end, unload: every call succeeds
 *     bad-handle     DBSync with a handle no connection has, then with the host's own
 *     session-ended  prints "c_plugin_host: ready" once the session is set up and waits for a line on stdin
 *                    before DBSync (meanwhile the test ends the session on the server)
 *     opening-fails  hands over, closes its own connection, then opens the report modally
 *
 * --user LIB loads LIB first: the test's stand-in for the person at the screen, who reads and closes every
 * modal window (a C host has no event loop of its own to do it). User, password and role password come from
 * EST026_USER_NAME, EST026_PASSWORD and ZEPRA_ROLE_PASSWORD. Exit status 0 when the host could run the
 * scenario, 1 when a step of its own failed, 2 for a wrong command line. */
#include "est026/est026.h"
#include "zdb.h"

#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static const char* setting(const char* name) {
    const char* v = getenv(name);
    return v ? v : "";
}

static int failed(const char* step) {
    fprintf(stderr, "c_plugin_host: %s: %s\n", step, zdb_last_error());
    return 1;
}

/* What the engine says of the last entry-point call. */
static void report(const char* call) {
    const char* m;
    printf("%s: ", call);
    if (!zdb_plugin_failed()) {
        puts("ok");
    } else {
        fputs("failed: ", stdout);
        for (m = zdb_plugin_message(); *m; ++m) {
            if (*m == '\n')
                fputs("\\n", stdout);
            else
                putchar(*m);
        }
        putchar('\n');
    }
    fflush(stdout);
}

/* The suite's session as its hosts set it up, with the plug-in's rows (English). The role password is written
 * as a quoted identifier, as the suite's programs write it. */
static int suiteSession(zdb_handle h) {
    const char* role = setting("ZEPRA_ROLE_PASSWORD");
    static const char* const company[] = {"1"};
    static const char* const language[] = {"*BDE*LANGUAGE", "3", "1"};
    size_t size = strlen(role) + 64;
    char* setRole = malloc(size);
    int ok;
    if (!setRole) return 1;
    snprintf(setRole, size, "SET ROLE ZEPRA_USER IDENTIFIED BY \"%s\"", role);
    ok = zdb_execute(h, setRole, 0, NULL) == 0;
    memset(setRole, 0, size);
    free(setRole);
    if (!ok) return failed("SET ROLE");
    if (zdb_execute(h, "BEGIN ZEPRA.SET_NLS_PARAMETERS; END;", 0, NULL) != 0) return failed("SET_NLS_PARAMETERS");
    if (zdb_execute(h, "BEGIN ZEPRA.PKG_ZEPRA.SET_EMPRESA(:empresa); END;", 1, company) != 0)
        return failed("SET_EMPRESA");
    if (zdb_execute(h, "delete zepra.zepra_session where name like '*BDE*%'", 0, NULL) != 0)
        return failed("delete session rows");
    if (zdb_execute(h, "insert into zepra.zepra_session (name, c_value, n_value) values (:n, :v, :o)", 3,
                    language) != 0)
        return failed("insert session row");
    return 0;
}

static zdb_handle openConnection(const char* server) {
    size_t size = strlen(server) + strlen(setting("EST026_USER_NAME")) + strlen(setting("EST026_PASSWORD")) + 64;
    char* params = malloc(size);
    zdb_handle h;
    if (!params) return 0;
    snprintf(params, size, "SERVER NAME=%s\nUSER NAME=%s\nPASSWORD=%s\n", server, setting("EST026_USER_NAME"),
             setting("EST026_PASSWORD"));
    h = zdb_connect(params);
    memset(params, 0, size);
    free(params);
    return h;
}

int main(int argc, char** argv) {
    const char *user = NULL, *plugin, *scenario, *server;
    void* lib;
    est026_DBSync_fn dbSync;
    est026_Ex_F_REstoqueFisicoValorizadoTellari_fn openReport;
    est026_LibExit_fn libExit;
    zdb_handle h;
    int arg = 1, connected = 1;
    if (argc == 6 && strcmp(argv[1], "--user") == 0) {
        user = argv[2];
        arg = 3;
    }
    if (argc - arg != 3) {
        fputs("usage: c_plugin_host [--user LIB] PLUGIN opens|bad-handle|session-ended|opening-fails SERVER\n", stderr);
        return 2;
    }
    plugin = argv[arg];
    scenario = argv[arg + 1];
    server = argv[arg + 2];
    if (strcmp(scenario, "opens") != 0 && strcmp(scenario, "bad-handle") != 0 &&
        strcmp(scenario, "session-ended") != 0 && strcmp(scenario, "opening-fails") != 0) {
        fprintf(stderr, "c_plugin_host: unknown scenario %s\n", scenario);
        return 2;
    }
    if (user && !dlopen(user, RTLD_NOW | RTLD_GLOBAL)) {
        fprintf(stderr, "c_plugin_host: %s\n", dlerror());
        return 1;
    }

    h = openConnection(server);
    if (!h) return failed("connect");
    if (suiteSession(h) != 0) return 1;

    lib = dlopen(plugin, RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        fprintf(stderr, "c_plugin_host: %s\n", dlerror());
        return 1;
    }
    *(void**)(&dbSync) = dlsym(lib, "DBSync");
    *(void**)(&openReport) = dlsym(lib, "Ex_F_REstoqueFisicoValorizadoTellari");
    *(void**)(&libExit) = dlsym(lib, "LibExit");
    if (!dbSync || !openReport || !libExit) {
        fprintf(stderr, "c_plugin_host: %s does not export the report's entry points\n", plugin);
        return 1;
    }

    if (strcmp(scenario, "bad-handle") == 0) {
        dbSync(0, 987654, 0);
        report("DBSync 987654");
    } else if (strcmp(scenario, "session-ended") == 0) {
        char line[8];
        puts("c_plugin_host: ready");
        fflush(stdout);
        if (!fgets(line, sizeof line, stdin)) return 1;
    }
    dbSync(0, h, 0);
    report("DBSync");
    if (strcmp(scenario, "opens") == 0) {
        openReport(0, 0);
        report("Ex_F_REstoqueFisicoValorizadoTellari modeless");
        openReport(0, 1);
        report("Ex_F_REstoqueFisicoValorizadoTellari modal");
    } else if (strcmp(scenario, "opening-fails") == 0) {
        if (zdb_disconnect(h) != 0) return failed("disconnect");
        connected = 0;
        openReport(0, 1);
        report("Ex_F_REstoqueFisicoValorizadoTellari modal");
    }
    libExit();
    report("LibExit");
    if (dlclose(lib) != 0) {
        fprintf(stderr, "c_plugin_host: dlclose: %s\n", dlerror());
        return 1;
    }
    if (connected && zdb_disconnect(h) != 0) return failed("disconnect");
    return 0;
}
