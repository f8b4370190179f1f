// est026-host's start-up as a user meets it: a mistyped --db, a file or server that is not the suite's, a
// wrong role password and a library that cannot load each end the run with the reason shown in a window
// (recorded by the dialog service here) as well as on stderr; the number conventions follow one rule with
// the batch's; a server clock offset lasts for its run only.
#include "HostLocale.h"
#include "HostProgram.h"
#include "Database.h"
#include "Query.h"
#include "PgDemo.h"
#include "SuiteDb.h"
#include "ui/DialogService.h"
#include "ui/FormatSettings.h"
#include "ui/testing/RecordingDialogService.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// One host run with the dialog service recording; the windows it showed are in `shown`.
struct HostRun {
    int status = -1;
    std::vector<ui::MessageRequest> shown;
};

HostRun runHost(const QStringList& args, const QString& pluginPath = {}) {
    auto dialogs = std::make_shared<ui::testing::RecordingDialogService>();
    ui::ScopedDialogService scoped(dialogs);
    HostProgram host;
    if (!pluginPath.isEmpty()) host.setPluginPath(pluginPath);
    HostRun r;
    r.status = host.run(args);
    r.shown = dialogs->messages;
    return r;
}

class HostStart : public ::testing::Test {
protected:
    void SetUp() override { qputenv("ZEPRA_ROLE_PASSWORD", testsupport::rolePassword().toUtf8()); }
    void TearDown() override { qunsetenv("ZEPRA_ROLE_PASSWORD"); }
    QTemporaryDir dir;
    // A plug-in that is not there: the run stops after the whole start-up, before any window of the report.
    QString noPlugin() const { return dir.filePath(QStringLiteral("lib/libest026.so")); }
};

// One window, an error, naming WHAT.
void expectOneErrorWindow(const HostRun& r, const QString& what) {
    EXPECT_EQ(r.status, 1);
    ASSERT_EQ(r.shown.size(), 1u);
    EXPECT_EQ(r.shown[0].icon, ui::MessageIcon::Error);
    EXPECT_EQ(r.shown[0].buttons, ui::MessageButtons(ui::MessageButton::Ok));
    EXPECT_TRUE(r.shown[0].text.contains(what)) << r.shown[0].text.toStdString();
}

TEST_F(HostStart, AMistypedDatabaseFileIsAnErrorAndNothingIsCreated) {
    const QString typo = dir.filePath(QStringLiteral("typo.db"));
    const HostRun r = runHost({QStringLiteral("--db"), typo});
    expectOneErrorWindow(r, typo);
    EXPECT_TRUE(r.shown[0].text.contains(QStringLiteral("suitedb create"))) << r.shown[0].text.toStdString();
    EXPECT_FALSE(QFile::exists(typo));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);
}

TEST_F(HostStart, AFileThatIsNotASuiteDatabaseIsShownInTheSuitesWords) {
    const QString notes = dir.filePath(QStringLiteral("notes.db"));
    QFile f(notes);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    const HostRun r = runHost({QStringLiteral("--db"), notes});
    expectOneErrorWindow(r, QStringLiteral("não é um banco de dados da suíte"));
}

TEST_F(HostStart, AServerDatabaseThatIsNotTheSuitesIsShown) {
    if (!pgtest::available()) GTEST_SKIP() << "EST_PG_URI names no test cluster";
    const HostRun r = runHost({QStringLiteral("--db"), QString::fromStdString(pgtest::maintenanceUri())});
    EXPECT_EQ(r.status, 1);
    ASSERT_EQ(r.shown.size(), 1u);
    EXPECT_EQ(r.shown[0].icon, ui::MessageIcon::Error);
    EXPECT_FALSE(r.shown[0].text.isEmpty());
}

// The role password of the settings is wrong: the connection was made, its set-up fails, on every backend.
TEST_F(HostStart, AWrongRolePasswordIsShownOnEveryBackend) {
    // the plants first: they are made with the role password of the environment
    std::vector<QString> targets{testsupport::demoDatabase()};
    if (pgtest::available()) targets.push_back(QString::fromStdString(pgtest::demoDatabaseUri()));
    qputenv("ZEPRA_ROLE_PASSWORD", "WRONG0PASSWORD");
    for (const QString& target : targets) {
        const HostRun r = runHost({QStringLiteral("--db"), target}, noPlugin());
        EXPECT_EQ(r.status, 1) << target.toStdString();
        ASSERT_EQ(r.shown.size(), 1u) << target.toStdString();
        EXPECT_EQ(r.shown[0].icon, ui::MessageIcon::Error);
        EXPECT_FALSE(r.shown[0].text.contains(QStringLiteral("WRONG0PASSWORD"))) << r.shown[0].text.toStdString();
        EXPECT_FALSE(r.shown[0].text.contains(QStringLiteral("cannot be loaded"))) << "the set-up went on";
    }
}

TEST_F(HostStart, ALibraryThatCannotLoadIsShownInAPlainMessageBox) {
    const HostRun r = runHost({QStringLiteral("--db"), testsupport::demoDatabase()}, noPlugin());
    expectOneErrorWindow(r, QStringLiteral("the report library cannot be loaded"));
    EXPECT_TRUE(r.shown[0].text.contains(noPlugin())) << r.shown[0].text.toStdString();
}

// The host reads numbers as the batch writes them: the same rule, with its own --locale.
TEST_F(HostStart, NumbersFollowTheBatchsRuleAndTheLocaleOption) {
    const QByteArray lang = qgetenv("LANG"), all = qgetenv("LC_ALL"), numeric = qgetenv("LC_NUMERIC");
    qunsetenv("LC_ALL");
    qunsetenv("LC_NUMERIC");
    struct Case {
        const char* lang;
        QStringList options;
        const char* name;
        char decimal;
    } cases[] = {
        {"C.UTF-8", {}, "pt_BR", ','},   // Debian's default chose nothing: the plant's conventions
        {"", {}, "pt_BR", ','},
        {"en_US.UTF-8", {}, "en_US", '.'},
        {"C.UTF-8", {"--locale", "en_US"}, "en_US", '.'},
        {"en_US.UTF-8", {"--locale", "pt_BR"}, "pt_BR", ','},
    };
    const QString db = testsupport::demoDatabase();
    for (const Case& c : cases) {
        qputenv("LANG", c.lang);
        QStringList args{QStringLiteral("--db"), db};
        args << c.options;
        const HostRun r = runHost(args, noPlugin()); // the whole start-up, then the plug-in is missing
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(QLocale().name(), QString::fromLatin1(c.name)) << c.lang << " " << c.options.join(' ').toStdString();
        EXPECT_EQ(ui::formatSettings().decimalSeparator, QLatin1Char(c.decimal)) << c.lang;
        // the batch's rule, for the same environment and option
        EXPECT_EQ(HostLocale::chosen(c.options.value(1), {}, {}, QString::fromLatin1(c.lang)).name(),
                  QString::fromLatin1(c.name));
    }
    qputenv("LANG", lang);
    if (!all.isNull()) qputenv("LC_ALL", all);
    if (!numeric.isNull()) qputenv("LC_NUMERIC", numeric);
    QLocale::setDefault(QLocale::system());
}

TEST_F(HostStart, AnUnknownLocaleIsAWrongCommandLine) {
    const HostRun r = runHost({QStringLiteral("--locale"), QStringLiteral("xx_QQ")});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.shown.empty());
}

// The server's clock moved for a run is put back when the run ends: the next opening meets no warning.
TEST_F(HostStart, TheServerClockOffsetLastsForItsRunOnly) {
    const QString db = testsupport::demoDatabase();
    const auto offset = [&db] {
        const zdb::Handle h = testsupport::connectHost(db);
        zdb::Database d(QStringLiteral("Offset"));
        d.attach(h);
        zdb::Query q(QStringLiteral("Offset"));
        q.setSql({QStringLiteral("SELECT VALUE FROM zdb_server_settings WHERE NAME = 'CLOCK_OFFSET_SECONDS'")});
        q.open();
        const QString value = q.field(0).asString();
        q.close();
        d.detach();
        zdb::Session::defaultSession().closeConnection(h);
        return value;
    };
    ASSERT_EQ(offset(), QStringLiteral("0"));
    const HostRun r = runHost({QStringLiteral("--db"), db, QStringLiteral("--server-clock-offset"), QStringLiteral("5")},
                              noPlugin());
    // the whole start-up ran, the offset was set: the plug-in is missing
    expectOneErrorWindow(r, QStringLiteral("the report library cannot be loaded"));
    EXPECT_EQ(offset(), QStringLiteral("0"));
}

} // namespace
