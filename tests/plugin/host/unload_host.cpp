// A host that ends in the order its command line gives, to show that the plug-in survives every order a host
// may choose: it opens the database through zdb.h, loads libest026.so, hands it the connection and then runs
// STEPS:
//
//   unload_host [--qt] SERVER STEP...
//     --qt     a Qt host: its QApplication exists before the plug-in is loaded (otherwise the plug-in makes
//     its own) open     the report, modeless (the window stays open) libexit  LibExit dlclose  unloads the
//     plug-in app-end  destroys the host's QApplication
//
// Whatever the steps leave is ended as main's return ends it: the host's QApplication (if still there) goes
// first, then exit(), which unloads a plug-in never closed. Once the plug-in is unloaded or the host's
// QApplication is gone, nothing of the library may be left: no query of its, no window. Exit status 0 when
// all held, 1 otherwise (the reason on stderr), 2 for a wrong command line. The user and role password come
// from EST026_USER_NAME and ZEPRA_ROLE_PASSWORD.
#include "PluginExports.h"
#include "ResourceCounters.h"
#include "zdb.h"

#include <QApplication>
#include <QByteArray>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

int failed(const char* what, const char* why) {
    std::fprintf(stderr, "unload_host: %s: %s\n", what, why);
    return 1;
}

// The suite's session as its hosts set it up, with the language row for the plug-in; 0 after a failure.
zdb_handle hostSession(const char* server) {
    const QByteArray params =
        QByteArray("SERVER NAME=") + server + "\nUSER NAME=" + qgetenv("EST026_USER_NAME") + '\n';
    const zdb_handle h = zdb_connect(params.constData());
    if (!h) return 0;
    const QByteArray role = "SET ROLE ZEPRA_USER IDENTIFIED BY " + qgetenv("ZEPRA_ROLE_PASSWORD");
    const char* company[] = {"1"};
    const char* row[] = {"*BDE*LANGUAGE", "1", "1"};
    const bool ready =
        zdb_execute(h, role.constData(), 0, nullptr) == 0 &&
        zdb_execute(h, "BEGIN ZEPRA.SET_NLS_PARAMETERS; END;", 0, nullptr) == 0 &&
        zdb_execute(h, "BEGIN ZEPRA.PKG_ZEPRA.SET_EMPRESA(:e); END;", 1, company) == 0 &&
        zdb_execute(h, "delete zepra.zepra_session where name like '*BDE*%'", 0, nullptr) == 0 &&
        zdb_execute(h, "insert into zepra.zepra_session (name, c_value, n_value) values (:n, :v, :o)", 3,
                    row) == 0;
    return ready ? h : 0;
}

// Nothing of the library is left once it is unloaded or its QApplication is gone.
int nothingLeft(const char* after) {
    if (zdb::counters::liveQueries() != 0 || zdb::counters::openStatements() != 0) {
        std::fprintf(stderr, "unload_host: after %s: %d queries and %d statements of the library are left\n",
                     after, zdb::counters::liveQueries(), zdb::counters::openStatements());
        return 1;
    }
    if (QApplication::instance() && !QApplication::topLevelWidgets().isEmpty()) {
        std::fprintf(stderr, "unload_host: after %s: %lld windows are left\n", after,
                     static_cast<long long>(QApplication::topLevelWidgets().size()));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    int first = 1;
    const bool qtHost = argc > 1 && std::strcmp(argv[1], "--qt") == 0;
    if (qtHost) ++first;
    if (argc < first + 1) {
        std::fputs("usage: unload_host [--qt] SERVER STEP...\n", stderr);
        return 2;
    }
    static int appArgc = 1;
    static char appName[] = "unload_host";
    static char* appArgv[] = {appName, nullptr};
    std::unique_ptr<QApplication> app(qtHost ? new QApplication(appArgc, appArgv) : nullptr);

    const zdb_handle h = hostSession(argv[first]);
    if (!h) return failed("session", zdb_last_error());
    const testsupport::PluginExports plugin = testsupport::loadPlugin();
    if (!plugin.complete()) return failed("dlopen", dlerror());
    plugin.dbSync(0, h, 0);

    bool unloaded = false;
    for (int i = first + 1; i < argc; ++i) {
        const char* step = argv[i];
        if (std::strcmp(step, "open") == 0) {
            plugin.open(0, 0);
        } else if (std::strcmp(step, "libexit") == 0) {
            plugin.libExit();
        } else if (std::strcmp(step, "dlclose") == 0) {
            if (dlclose(plugin.lib) != 0) return failed("dlclose", dlerror());
            unloaded = true;
            if (nothingLeft(step)) return 1;
        } else if (std::strcmp(step, "app-end") == 0) {
            if (!app) return failed(step, "the host has no QApplication");
            app.reset();
            if (nothingLeft(step)) return 1;
        } else {
            std::fprintf(stderr, "unload_host: unknown step %s\n", step);
            return 2;
        }
    }
    if (app) {
        app.reset(); // as a QApplication on main's stack goes when main returns
        if (nothingLeft("the host's QApplication went")) return 1;
    }
    // The host's connection outlives the plug-in in every order.
    if (zdb_execute(h, "select 1 from dual", 0, nullptr) != 0)
        return failed("the host's connection", zdb_last_error());
    if (zdb_disconnect(h) != 0) return failed("disconnect", zdb_last_error());
    std::printf("unload_host: ok%s\n", unloaded ? "" : " (the plug-in is unloaded at exit)");
    return 0;
}
