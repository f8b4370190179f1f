// The plug-in as a host sees it: loaded with dlopen in a process without a Qt application, driven through
// its three exports on a connection the host opened with the engine's C interface.
#include "PluginExports.h"
#include "Session.h"
#include "secrets/RolePassword.h"
#include "SuiteDb.h"
#include "zdb.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTimer>
#include <QString>
#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

const QString kLibrary = testsupport::pluginLibrary();

using Exports = testsupport::PluginExports;
Exports loaded() { return testsupport::loadPlugin(); }

TEST(Exports, TheLibraryExportsExactlyTheThreeFunctions) {
    QProcess nm;
    nm.start(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral("--defined-only"), kLibrary});
    ASSERT_TRUE(nm.waitForFinished(30000));
    QStringList names;
    for (const QString& line : QString::fromLocal8Bit(nm.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts))
        names << line.section(u' ', 2);
    names.sort();
    EXPECT_EQ(names, QStringList({"DBSync", "Ex_F_REstoqueFisicoValorizadoTellari", "LibExit"}));
}

// The host's session on a demo database as the suite's programs set it up, with its language row for the
// plug-in; 0 after a failed step (reported).
zdb_handle hostSession() {
    const QString path = testsupport::demoDatabase(300);
    const QByteArray params = ("SERVER NAME=" + path + "\nUSER NAME=ZEPRA_DEMO\n").toUtf8();
    const zdb_handle h = zdb_connect(params.constData());
    EXPECT_GT(h, 0) << zdb_last_error();
    const QByteArray role = zdb::secrets::setRoleStatement(QStringLiteral("ZEPRA_USER"), testsupport::rolePassword()).toUtf8();
    const char* company[] = {"1"};
    const char* row[] = {"*BDE*LANGUAGE", "3", "1"};
    const bool ready =
        h > 0 && zdb_execute(h, role.constData(), 0, nullptr) == 0 &&
        zdb_execute(h, "BEGIN ZEPRA.SET_NLS_PARAMETERS; END;", 0, nullptr) == 0 &&
        zdb_execute(h, "BEGIN ZEPRA.PKG_ZEPRA.SET_EMPRESA(:e); END;", 1, company) == 0 &&
        zdb_execute(h, "insert into zepra.zepra_session (name, c_value, n_value) values (:n, :v, :o)", 3, row) == 0;
    EXPECT_TRUE(ready) << zdb_last_error();
    return ready ? h : 0;
}

TEST(Exports, LoadHandOverOpenModelessEndAndUnloadAsAHostDoes) {
    const zdb_handle h = hostSession();
    ASSERT_GT(h, 0);

    const Exports plugin = loaded();
    ASSERT_TRUE(plugin.lib && plugin.dbSync && plugin.open && plugin.libExit) << dlerror();

    // A statement that fails (division by zero) while the host's parameter rows remain: the C interface reads
    // no rows, so the count is turned into the statement's success.
    const char* noRowsLeft = "select 1 / decode(count(*), 0, 1, 0) from zepra.zepra_session where name like '*BDE*%'";
    EXPECT_NE(zdb_execute(h, noRowsLeft, 0, nullptr), 0) << "the language row is not there before the handover";
    plugin.dbSync(0, h, 0);
    // The rows were read and deleted through the host's own connection.
    EXPECT_EQ(zdb_execute(h, noRowsLeft, 0, nullptr), 0) << zdb_last_error();
    plugin.open(0, 0);
    plugin.open(0, 0);
    plugin.libExit();
    EXPECT_EQ(dlclose(plugin.lib), 0);
    // The host's connection survives the plug-in.
    EXPECT_EQ(zdb_execute(h, "select 1 from dual", 0, nullptr), 0);
    EXPECT_EQ(zdb_disconnect(h), 0);
}

// A host that closes its connection before LibExit: the library's statements on it went with the connection,
// and the end and the unloading still run clean (the sanitizer build watches for freed memory used here).
TEST(Exports, AHostThatDisconnectsBeforeLibExitEndsCleanly) {
    const zdb_handle h = hostSession();
    ASSERT_GT(h, 0);
    const Exports plugin = loaded();
    ASSERT_TRUE(plugin.lib && plugin.dbSync && plugin.open && plugin.libExit) << dlerror();
    plugin.dbSync(0, h, 0);
    plugin.open(0, 0); // modeless: the form and its queries live on
    EXPECT_EQ(zdb_disconnect(h), 0) << zdb_last_error();
    plugin.libExit();
    EXPECT_EQ(dlclose(plugin.lib), 0);
    EXPECT_NE(zdb_execute(h, "select 1 from dual", 0, nullptr), 0);
}

// The texts of a window: a message box's text, or its labels and text boxes.
QString windowText(QWidget* w) {
    if (auto* box = qobject_cast<QMessageBox*>(w)) return box->text();
    QStringList parts;
    for (auto* l : w->findChildren<QLabel*>()) parts << l->text();
    for (auto* e : w->findChildren<QPlainTextEdit*>()) parts << e->toPlainText();
    return parts.join(u'\n');
}

// A Qt host drives the exports here, so that the windows the library shows can be read and closed.
TEST(Exports, AFailingHandoverAndCallsAfterLibExitAreShownAndNeverCrash) {
    int argc = 1;
    char name[] = "host";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    QStringList shown;
    QTimer closer;
    closer.setInterval(5);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            shown << windowText(w);
            w->close();
        }
    });
    closer.start();

    const Exports plugin = loaded();
    ASSERT_TRUE(plugin.lib && plugin.dbSync && plugin.open && plugin.libExit) << dlerror();

    // A handle no connection has: the real reason is shown as it is, without a connection of the library's own
    // (whose failure would show instead), the call returns to the host, and the host can learn what was shown.
    const int connections = zdb::Session::defaultSession().connectionCount();
    plugin.dbSync(0, 987654, 0);
    ASSERT_EQ(shown.size(), 1) << shown.join(" | ").toStdString();
    EXPECT_TRUE(shown[0].contains(QStringLiteral("Invalid database handle 987654"))) << shown[0].toStdString();
    EXPECT_FALSE(shown[0].contains(QStringLiteral("ORA-"))) << shown[0].toStdString();
    EXPECT_EQ(zdb::Session::defaultSession().connectionCount(), connections);
    EXPECT_EQ(zdb_plugin_failed(), 1);
    EXPECT_EQ(QString::fromUtf8(zdb_plugin_message()), shown[0].trimmed()); // the window text: its labels, then the memo
    plugin.libExit();
    EXPECT_EQ(zdb_plugin_failed(), 0);
    EXPECT_STREQ(zdb_plugin_message(), "");
    // After the end, each export says so in the plain message box instead of reaching freed objects.
    shown.clear();
    plugin.dbSync(0, 987654, 0);
    plugin.open(0, 0);
    ASSERT_EQ(shown.size(), 2) << shown.join(" | ").toStdString();
    EXPECT_TRUE(shown[0].contains(QStringLiteral("DBSync called after LibExit"))) << shown[0].toStdString();
    EXPECT_TRUE(shown[1].contains(QStringLiteral("called after LibExit"))) << shown[1].toStdString();
    EXPECT_EQ(zdb_plugin_failed(), 1);
    EXPECT_EQ(QString::fromUtf8(zdb_plugin_message()), shown[1]);
    EXPECT_EQ(dlclose(plugin.lib), 0);
}

// A modal opening the server clock check refuses shows its warning and opens nothing: for the host that asks,
// the call failed with that warning. The same host's modeless opening needs no check and succeeds.
TEST(Exports, ARefusedModalOpeningIsAFailureWithItsWarning) {
    int argc = 1;
    char name[] = "host";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    QStringList shown;
    QTimer closer;
    closer.setInterval(5);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            shown << windowText(w);
            w->close();
        }
    });
    closer.start();
    const zdb_handle h = hostSession();
    ASSERT_GT(h, 0);
    const char* hours[] = {"36000"};
    ASSERT_EQ(zdb_execute(h, "UPDATE zdb_server_settings SET VALUE = :1 WHERE NAME = 'CLOCK_OFFSET_SECONDS'", 1, hours),
              0)
        << zdb_last_error();
    const Exports plugin = loaded();
    ASSERT_TRUE(plugin.lib && plugin.dbSync && plugin.open && plugin.libExit) << dlerror();
    plugin.dbSync(0, h, 0);
    EXPECT_EQ(zdb_plugin_failed(), 0) << zdb_plugin_message();
    plugin.open(0, 1);
    // The suite's sentence in the session's language (LANGUAGE 3 above), then how far apart the clocks are.
    ASSERT_EQ(shown.size(), 1) << shown.join(u'|').toStdString();
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("The server's date/time is very different from this computer's.\n")))
        << shown[0].toStdString();
    EXPECT_TRUE(shown[0].contains(QStringLiteral("(10 h 00 min apart)"))) << shown[0].toStdString();
    EXPECT_EQ(zdb_plugin_failed(), 1);
    EXPECT_EQ(QString::fromUtf8(zdb_plugin_message()), shown[0]);
    plugin.open(0, 0);
    EXPECT_EQ(zdb_plugin_failed(), 0) << zdb_plugin_message();
    const char* none[] = {"0"};
    EXPECT_EQ(zdb_execute(h, "UPDATE zdb_server_settings SET VALUE = :1 WHERE NAME = 'CLOCK_OFFSET_SECONDS'", 1, none), 0);
    plugin.libExit();
    EXPECT_EQ(dlclose(plugin.lib), 0);
    EXPECT_EQ(zdb_disconnect(h), 0);
}

} // namespace
