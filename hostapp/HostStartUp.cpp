/*
 * Finds the installation from the running program's own folder, turns the database named into a
 * server address, and opens a session with the role, company and parameter rows in place. resolve
 * comes first, because connect takes the address it returns. A database error raised while
 * resolving or opening does not reach the caller as an exception: it fills the Failure, and the
 * result is nothing or 0. Once the connection is open, a failed step also closes it.
 */
#include "HostStartUp.h"

#include "DbError.h"
#include "Session.h"
#include "backend/BackendRegistry.h"
#include "secrets/RolePassword.h"
#include "secrets/ServerNameSecrets.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QPair>
#include <cstdio>
#include <vector>

namespace {

// True when the library returns 0. v holds bare pointers into VALUES, whose arrays live until the
// calling expression ends, so they stay valid while the statement runs.
bool exec(zdb_handle h, const char* sql, std::initializer_list<QByteArray> values = {}) {
    std::vector<const char*> v;
    for (const QByteArray& b : values)
        v.push_back(b.constData());
    return zdb_execute(h, sql, static_cast<int>(v.size()), v.data()) == 0;
}

} // namespace

// The application object must exist by now. Each member is built from the one before, so their
// declaration order matters: a program in /opt/x/bin gives /opt/x/lib, where the settings are
// read.
HostStartUp::HostStartUp()
    : binDir_(QCoreApplication::applicationDirPath()),
      libDir_(QDir(binDir_ + QStringLiteral("/../lib")).absolutePath()),
      settings_(HostSettings::load(libDir_)) {}

std::optional<zdb::ServerAddress> HostStartUp::resolve(const QString& database, Failure& failure) const {
    // The command line is every local user's to read (ps, /proc): said once, where the user looks.
    if (!zdb::secrets::secretsIn(database).isEmpty())
        std::fprintf(stderr,
                     "%s: warning: a password in --db can be read by every user of this machine (ps); give it in "
                     "PGPASSWORD, ~/.pgpass or the settings file instead\n",
                     qPrintable(QCoreApplication::applicationName()));
    try {
        zdb::ServerAddress a = zdb::BackendRegistry::instance().resolve(database);
        // With /data as the current folder, stock.db becomes /data/stock.db; a later change of
        // folder then cannot point the name at another file.
        if (a.path) a.name = QFileInfo(a.name).absoluteFilePath();
        return a;
    } catch (const zdb::DbError& e) {
        failure = {e.message(), true};
        return std::nullopt;
    }
}

zdb_handle HostStartUp::connect(const zdb::ServerAddress& server, int language, Failure& failure) const {
    zdb::ParamList params;
    params.setValue(QStringLiteral("USER NAME"), settings_.userName);
    params.setValue(QStringLiteral("PASSWORD"), settings_.password);
    zdb_handle h = 0;
    try {
        h = zdb::Session::defaultSession().openConnection(server, params);
    } catch (const zdb::DbError& e) {
        failure = {e.message(), true};
        return 0;
    } catch (const std::exception& e) {
        failure = {QString::fromUtf8(e.what()), true};
        return 0;
    }
    // From here on the handle is open, so a failing step leaves through this lambda; a plain
    // return of 0 would leak the connection.
    const auto failed = [&](Failure f) {
        failure = std::move(f);
        zdb_disconnect(h);
        return 0;
    };
    // The message is read before failed runs, since the disconnect could replace the library's
    // last error.
    const auto databaseFailed = [&] { return failed({QString::fromUtf8(zdb_last_error()), true, true}); };

    // The password goes into a statement as the suite's one rule writes it; one the rule refuses is refused
    // here with what the rule allows.
    if (settings_.rolePassword.isEmpty())
        return failed({QStringLiteral("the role password setting is missing"), false});
    const QString refusal = zdb::secrets::rolePasswordRefusal(settings_.rolePassword);
    if (!refusal.isEmpty()) return failed({QStringLiteral("the role password setting is invalid: ") + refusal, false});
    const QByteArray setRole = zdb::secrets::setRoleStatement(QStringLiteral("ZEPRA_USER"), settings_.rolePassword).toUtf8();
    // The chain stops at the first statement that fails, so the error reported is that statement's
    // own.
    if (!exec(h, setRole.constData()) || !exec(h, "BEGIN ZEPRA.SET_NLS_PARAMETERS; END;") ||
        !exec(h, "BEGIN ZEPRA.PKG_ZEPRA.SET_EMPRESA(:empresa); END;", {QByteArray("1")}))
        return databaseFailed();

    // Connection parameters for the plug-in. The password stays out of the table: the plug-in works on this
    // connection and never needs it.
    const QList<QPair<QString, QString>> rows{
        {QStringLiteral("SERVER NAME"), zdb::secrets::shownServerName(server.name)},
        {QStringLiteral("USER NAME"), settings_.userName},
        {QStringLiteral("NET PROTOCOL"), QStringLiteral("TNS")},
        {QStringLiteral("SQLPASSTHRU MODE"), QStringLiteral("SHARED AUTOCOMMIT")},
        {QStringLiteral("DEFAULT COMPANY"), QStringLiteral("1")},
        {QStringLiteral("LANGUAGE"), QString::number(language)},
    };
    // Rows left under the same prefix go first; otherwise the inserts below would put a second set
    // beside them.
    if (!exec(h, "delete zepra.zepra_session where name like '*BDE*%'")) return databaseFailed();
    // Numbers the rows in list order: "*BDE*SERVER NAME" is stored with 1 and "*BDE*LANGUAGE" with
    // 6.
    int order = 1;
    for (const auto& [key, value] : rows)
        if (!exec(h, "insert into zepra.zepra_session (name, c_value, n_value) values (:n, :v, :o)",
                  {(QStringLiteral("*BDE*") + key).toUtf8(), value.toUtf8(), QByteArray::number(order++)}))
            return databaseFailed();
    // The connection stays open, and closing it is now up to the caller.
    return h;
}
