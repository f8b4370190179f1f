// The plug-in as a host sees it: loaded with dlopen in a process without a Qt application, driven through
// its three exports on a connection the host opened with the engine's C interface.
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

const QString kLibrary = QStringLiteral(EST_LIB_DIR "/libest026.so");

// The library loaded as a host loads it, and its three exports (null where one is missing).
struct Exports {
    void* lib = nullptr;
    void (*dbSync)(std::int32_t, std::int32_t, std::int32_t) = nullptr;
    void (*open)(std::int32_t, std::uint8_t) = nullptr;
    void (*libExit)() = nullptr;
};

Exports loaded() {
    Exports e;
    e.lib = dlopen(kLibrary.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!e.lib) return e;
    e.dbSync = reinterpret_cast<decltype(e.dbSync)>(dlsym(e.lib, "DBSync"));
    e.open = reinterpret_cast<decltype(e.open)>(dlsym(e.lib, "Ex_F_REstoqueFisicoValorizadoTellari"));
    e.libExit = reinterpret_cast<decltype(e.libExit)>(dlsym(e.lib, "LibExit"));
    return e;
}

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

TEST(Exports, LoadHandOverOpenModelessEndAndUnloadAsAHostDoes) {
    const QString path = testsupport::demoDatabase(300);
    const QByteArray params = ("SERVER NAME=" + path + "\nUSER NAME=ZEPRA_DEMO\n").toUtf8();
    const zdb_handle h = zdb_connect(params.constData());
    ASSERT_GT(h, 0) << zdb_last_error();
    const QByteArray role = ("SET ROLE ZEPRA_USER IDENTIFIED BY " + testsupport::rolePassword()).toUtf8();
    ASSERT_EQ(zdb_execute(h, role.constData(), 0, nullptr), 0) << zdb_last_error();
    ASSERT_EQ(zdb_execute(h, "BEGIN ZEPRA.SET_NLS_PARAMETERS; END;", 0, nullptr), 0);
    const char* company[] = {"1"};
    ASSERT_EQ(zdb_execute(h, "BEGIN ZEPRA.PKG_ZEPRA.SET_EMPRESA(:e); END;", 1, company), 0);
    const char* row[] = {"*BDE*LANGUAGE", "3", "1"};
    ASSERT_EQ(zdb_execute(h, "insert into zepra.zepra_session (name, c_value, n_value) values (:n, :v, :o)", 3, row), 0);

    const Exports plugin = loaded();
    ASSERT_TRUE(plugin.lib && plugin.dbSync && plugin.open && plugin.libExit) << dlerror();

    plugin.dbSync(0, h, 0);
    // The rows were read and deleted through the host's own connection.
    const char* check = "delete zepra.zepra_session where name = '*BDE*LANGUAGE' and 1 = 0";
    EXPECT_EQ(zdb_execute(h, check, 0, nullptr), 0);
    plugin.open(0, 0);
    plugin.open(0, 0);
    plugin.libExit();
    EXPECT_EQ(dlclose(plugin.lib), 0);
    // The host's connection survives the plug-in.
    EXPECT_EQ(zdb_execute(h, "select 1 from dual", 0, nullptr), 0);
    EXPECT_EQ(zdb_disconnect(h), 0);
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

    // A handle no connection has: the failure is shown, and the call returns to the host.
    plugin.dbSync(0, 987654, 0);
    EXPECT_FALSE(shown.isEmpty()) << "the failed handover showed nothing";
    plugin.libExit();
    // After the end, each export says so in the plain message box instead of reaching freed objects.
    shown.clear();
    plugin.dbSync(0, 987654, 0);
    plugin.open(0, 0);
    ASSERT_EQ(shown.size(), 2) << shown.join(" | ").toStdString();
    EXPECT_TRUE(shown[0].contains(QStringLiteral("DBSync called after LibExit"))) << shown[0].toStdString();
    EXPECT_TRUE(shown[1].contains(QStringLiteral("called after LibExit"))) << shown[1].toStdString();
    EXPECT_EQ(dlclose(plugin.lib), 0);
}

} // namespace
