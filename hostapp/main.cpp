// est026-host: opens report EST026 the way a host of the suite does. It connects to the demo database
// through the engine's C interface, sets its session up, leaves its connection parameters in the session
// table, loads the plug-in, hands it the connection and opens the report.
#include "HostOptions.h"
#include "PluginLoader.h"
#include "QuietRuntimeWarning.h"
#include "backend/ServerName.h"
#include "secrets/ServerNameSecrets.h"
#include "suitedb/compose/SuiteBackends.h"
#include "zdb.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <cstdio>
#include <cstring>

namespace {

int fail(const QString& what) {
    std::fprintf(stderr, "est026-host: %s\n", qPrintable(what));
    return 1;
}

bool exec(zdb_handle h, const char* sql, std::initializer_list<QByteArray> values = {}) {
    std::vector<const char*> v;
    for (const QByteArray& b : values) v.push_back(b.constData());
    return zdb_execute(h, sql, static_cast<int>(v.size()), v.data()) == 0;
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
    suitedb::registerBackends();
    QApplication app(argc, argv); // a Qt host: the plug-in uses this application object
    QString error;
    const auto options = HostOptions::parse(app.arguments().mid(1), error);
    if (!options) {
        std::fputs(qPrintable(error + u'\n' + HostOptions::usage()), stderr);
        return 2;
    }
    const QString binDir = QCoreApplication::applicationDirPath();
    const QString libDir = QDir(binDir + QStringLiteral("/../lib")).absolutePath();
    // a file of the embedded backend, or a server's URI / keyword string as it is
    const bool file = zdb::serverKind(options->database) == zdb::ServerKind::File;
    const QString dbPath = file ? QFileInfo(options->database).absoluteFilePath() : options->database;

    if (file && !QFileInfo::exists(dbPath)) {
        std::fprintf(stderr, "est026-host: creating the demo database %s\n", qPrintable(dbPath));
        if (QProcess::execute(binDir + QStringLiteral("/suitedb"), {QStringLiteral("create"), dbPath}) != 0)
            return fail(QStringLiteral("could not create the demo database"));
    }

    const HostSettings settings = HostSettings::load(libDir);
    const QByteArray params = QStringLiteral("SERVER NAME=%1\nUSER NAME=%2\nPASSWORD=%3\n")
                                  .arg(dbPath, settings.userName, settings.password)
                                  .toUtf8();
    const zdb_handle h = zdb_connect(params.constData());
    if (!h) return fail(QString::fromUtf8(zdb_last_error()));

    // The host's own session, as the suite's programs set it up.
    if (settings.rolePassword.isEmpty() || settings.rolePassword.contains(QRegularExpression(QStringLiteral("[^A-Za-z0-9_#$]"))))
        return fail(QStringLiteral("the role password setting is missing or invalid"));
    const QByteArray setRole = ("SET ROLE ZEPRA_USER IDENTIFIED BY " + settings.rolePassword).toUtf8();
    if (!exec(h, setRole.constData()) || !exec(h, "BEGIN ZEPRA.SET_NLS_PARAMETERS; END;") ||
        !exec(h, "BEGIN ZEPRA.PKG_ZEPRA.SET_EMPRESA(:empresa); END;", {QByteArray("1")}))
        return fail(QString::fromUtf8(zdb_last_error()));
    if (options->clockOffsetHours) {
        const QByteArray seconds = QByteArray::number(qint64(*options->clockOffsetHours * 3600.0));
        if (!exec(h, "UPDATE zdb_server_settings SET VALUE = :1 WHERE NAME = 'CLOCK_OFFSET_SECONDS'", {seconds}))
            return fail(QString::fromUtf8(zdb_last_error()));
    }

    // Connection parameters for the plug-in. The password stays out of the table: the plug-in works on
    // this connection and never needs it.
    const QList<QPair<QString, QString>> rows{
        {QStringLiteral("SERVER NAME"), zdb::secrets::shownServerName(dbPath)},
        {QStringLiteral("USER NAME"), settings.userName},
        {QStringLiteral("NET PROTOCOL"), QStringLiteral("TNS")},
        {QStringLiteral("SQLPASSTHRU MODE"), QStringLiteral("SHARED AUTOCOMMIT")},
        {QStringLiteral("DEFAULT COMPANY"), QStringLiteral("1")},
        {QStringLiteral("LANGUAGE"), QString::number(options->language)},
    };
    if (!exec(h, "delete zepra.zepra_session where name like '*BDE*%'"))
        return fail(QString::fromUtf8(zdb_last_error()));
    int order = 1;
    for (const auto& [key, value] : rows)
        if (!exec(h, "insert into zepra.zepra_session (name, c_value, n_value) values (:n, :v, :o)",
                  {(QStringLiteral("*BDE*") + key).toUtf8(), value.toUtf8(), QByteArray::number(order++)}))
            return fail(QString::fromUtf8(zdb_last_error()));

    PluginLoader plugin;
    if (!plugin.load(libDir + QStringLiteral("/libest026.so"), error)) return fail(error);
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
