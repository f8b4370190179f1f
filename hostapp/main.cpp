// est026-host: opens report EST026 the way a host of the suite does. It connects to the demo database (or the
// server named), sets its session up and leaves its connection parameters in the session table as every host
// of the suite does (HostStartUp), loads the plug-in, hands it the connection and opens the report.
#include "HostOptions.h"
#include "HostStartUp.h"
#include "PluginLoader.h"
#include "QuietRuntimeWarning.h"
#include "zdb.h"

#include <QApplication>
#include <QFileInfo>
#include <QProcess>
#include <cstdio>
#include <cstring>

namespace {

int fail(const QString& what) {
    std::fprintf(stderr, "est026-host: %s\n", qPrintable(what));
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    // The usage needs no window system: asked for, it is printed before the application starts.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(qPrintable(HostOptions::usage()), stdout);
            return 0;
        }
    QuietRuntimeWarning();
    QApplication app(argc, argv); // a Qt host: the plug-in uses this application object
    QString error;
    const auto options = HostOptions::parse(app.arguments().mid(1), error);
    if (!options) {
        std::fputs(qPrintable(error + u'\n' + HostOptions::usage()), stderr);
        return 2;
    }
    const HostStartUp startUp;
    HostStartUp::Failure failure;
    const auto server = startUp.resolve(options->database, failure);
    if (!server) return fail(failure.message);
    if (server->path && !QFileInfo::exists(server->name)) {
        std::fprintf(stderr, "est026-host: creating the demo database %s\n", qPrintable(server->name));
        if (QProcess::execute(startUp.binDir() + QStringLiteral("/suitedb"), {QStringLiteral("create"), server->name}) != 0)
            return fail(QStringLiteral("could not create the demo database"));
    }
    const zdb_handle h = startUp.connect(*server, options->language, failure);
    if (!h) return fail(failure.message);
    if (options->clockOffsetHours) {
        const QByteArray seconds = QByteArray::number(qint64(*options->clockOffsetHours * 3600.0));
        const char* values[] = {seconds.constData()};
        if (zdb_execute(h, "UPDATE zdb_server_settings SET VALUE = :1 WHERE NAME = 'CLOCK_OFFSET_SECONDS'", 1, values) != 0)
            return fail(QString::fromUtf8(zdb_last_error()));
    }

    PluginLoader plugin;
    if (!plugin.load(startUp.pluginPath(), error)) return fail(error);
    plugin.DBSync(0, h, 0);
    if (options->modeless) {
        plugin.Ex_F_REstoqueFisicoValorizadoTellari(0, 0);
        plugin.Ex_F_REstoqueFisicoValorizadoTellari(0, 0);
        app.setQuitOnLastWindowClosed(true);
        app.exec();
    } else {
        plugin.Ex_F_REstoqueFisicoValorizadoTellari(0, 1);
    }
    plugin.LibExit();
    plugin.unload();
    zdb_disconnect(h);
    return 0;
}
