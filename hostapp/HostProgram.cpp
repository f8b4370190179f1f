/*
 * Runs the host from arguments to exit code: 2 for a command-line mistake, 1 for a later failure,
 * 0 for a finished run. It opens the database connection, optionally shifts the server's clock,
 * then lends the same handle to the report library and opens its window. Cleanup rests on the
 * destructors of locals in run, so their order of declaration matters: the clock is restored while
 * the connection is still open.
 */
#include "HostProgram.h"

#include "HostLocale.h"
#include "HostOptions.h"
#include "PluginLoader.h"
#include "Database.h"
#include "Query.h"
#include "suitedb/server/ErrorMessages.h"
#include "ui/DialogService.h"
#include "zdb.h"

#include <QApplication>
#include <QFileInfo>
#include <cstdio>

namespace {

const QString kTitle = QStringLiteral("EST026 - Estoque Físico Valorizado");

// The clock offset a run sets is put back when the run ends, however it ends: the next opening finds the
// server's clock as it was.
class ClockOffset {
public:
    explicit ClockOffset(zdb_handle h) : h_(h) {}
    ~ClockOffset() {
        // Without a successful set there is no earlier value to write back.
        if (!set_) return;
        const QByteArray before = previous_.toUtf8();
        const char* values[] = {before.constData()};
        if (zdb_execute(h_, kUpdate, 1, values) != 0)
            std::fprintf(stderr, "est026-host: the server clock offset could not be put back to %s s: %s\n",
                         before.constData(), zdb_last_error());
    }
    // Moves the server's clock HOURS away; false with the database's message in ERROR.
    bool set(double hours, QString& error) {
        // The old value is read before the update, through a Database attached to the borrowed
        // handle and detached once the query is closed. A missing row counts as "0".
        try {
            zdb::Database db(QStringLiteral("HostClock"));
            db.attach(h_);
            zdb::Query q(QStringLiteral("HostClock"));
            q.setSql({QStringLiteral("SELECT VALUE FROM zdb_server_settings WHERE NAME = 'CLOCK_OFFSET_SECONDS'")});
            q.open();
            previous_ = q.eof() ? QStringLiteral("0") : q.field(0).asString();
            q.close();
            db.detach();
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
            return false;
        }
        // Hours become whole seconds, cut toward zero: 1.5 gives 5400 and -0.5 gives -1800.
        const QByteArray seconds = QByteArray::number(qint64(hours * 3600.0));
        const char* values[] = {seconds.constData()};
        if (zdb_execute(h_, kUpdate, 1, values) != 0) {
            error = QString::fromUtf8(zdb_last_error());
            return false;
        }
        // Marked only after the update succeeded, so a failed set leaves the destructor nothing to
        // undo.
        set_ = true;
        return true;
    }

private:
    static constexpr const char* kUpdate =
        "UPDATE zdb_server_settings SET VALUE = :1 WHERE NAME = 'CLOCK_OFFSET_SECONDS'";
    zdb_handle h_;
    bool set_ = false;
    QString previous_;
};

} // namespace

int HostProgram::fail(const QString& raw, bool fromDatabase) {
    std::fprintf(stderr, "est026-host: %s\n", qPrintable(raw));
    QString text = raw;
    if (fromDatabase) {
        text = QString::fromStdString(suitedb::userMessage(raw.toStdString()));
        // When the database text has a friendlier wording, the raw message is kept below it, so
        // the dialog loses no detail.
        if (text != raw) text += QStringLiteral("\n\n") + raw;
    }
    ui::messageDlg(text, ui::MessageIcon::Error, ui::MessageButton::Ok, kTitle);
    return 1;
}

int HostProgram::run(const QStringList& args) {
    QString error;
    const auto options = HostOptions::parse(args, error);
    if (!options) {
        std::fputs(qPrintable(error + u'\n' + HostOptions::usage()), stderr);
        return 2;
    }
    // Must come before the library is loaded, which takes its separators from the default locale.
    HostLocale::apply(HostLocale::chosen(options->locale));

    HostStartUp::Failure failure;
    const auto server = startUp_.resolve(options->database, failure);
    if (!server) return fail(failure.message, failure.fromDatabase);
    // Only a file can be looked for on disk; a server address goes straight to connect.
    if (server->path && !QFileInfo::exists(server->name))
        return fail(QStringLiteral("no database at %1 (scripts/run.sh makes the demo database, or: suitedb create "
                                   "FILE)")
                        .arg(server->name),
                    false);
    const zdb_handle h = startUp_.connect(*server, options->language, failure);
    if (!h) return fail(failure.message, failure.fromDatabase);
    struct Disconnect {
        zdb_handle h;
        ~Disconnect() { zdb_disconnect(h); }
    } disconnect{h};
    // Declared after disconnect and so destroyed before it, on early returns too; the other way
    // round, the restoring update would run on a closed handle.
    ClockOffset offset(h);
    if (options->clockOffsetHours && !offset.set(*options->clockOffsetHours, error)) return fail(error, true);

    PluginLoader plugin;
    if (!plugin.load(pluginPath_, error))
        return fail(QStringLiteral("the report library cannot be loaded: %1").arg(error), false);
    plugin.DBSync(0, h, 0);
    // Modeless windows need the event loop here to stay alive, and closing the last one ends it.
    // The modal call gets 1 as its second argument and no loop is started for it.
    if (options->modeless) {
        plugin.Ex_F_REstoqueFisicoValorizadoTellari(0, 0);
        plugin.Ex_F_REstoqueFisicoValorizadoTellari(0, 0);
        qApp->setQuitOnLastWindowClosed(true);
        qApp->exec();
    } else {
        plugin.Ex_F_REstoqueFisicoValorizadoTellari(0, 1);
    }
    // The library's own shutdown has to run while its code is still loaded, and both steps precede
    // the disconnect made on return.
    plugin.LibExit();
    plugin.unload();
    return 0;
}
