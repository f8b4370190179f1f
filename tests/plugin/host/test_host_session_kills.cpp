// A Qt host on a PostgreSQL server whose session the server ends (pg_terminate_backend from an
// administrator's connection) at each statement operation of a report preview in turn, from the handover
// through the opening of the window to the preview's query and its rows: every time the user reads that the
// connection was lost or sees the preview, nothing crashes, and the library ends and unloads cleanly. Driven
// through the plug-in's three exports in this process, as est026-host drives them.
#include "FaultInjection.h"
#include "PgDemo.h"
#include "PgPlant.h"
#include "PluginExports.h"
#include "SessionEnd.h"
#include "zdb.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

const QString kLost =
    QStringLiteral("A conexão com o banco de dados foi perdida. Feche o sistema e conecte-se novamente.");

// The host's session as est026-host sets it up; 0 when a step failed.
zdb_handle hostSession(const std::string& uri) {
    const QByteArray params =
        ("SERVER NAME=" + QString::fromStdString(uri) + "\nUSER NAME=ZEPRA_DEMO\n").toUtf8();
    const zdb_handle h = zdb_connect(params.constData());
    if (h <= 0) return 0;
    const QByteArray role = QByteArray("SET ROLE ZEPRA_USER IDENTIFIED BY ") + pgtest::rolePassword().c_str();
    const char* company[] = {"1"};
    const char* row[] = {"*BDE*LANGUAGE", "1", "1"};
    if (zdb_execute(h, role.constData(), 0, nullptr) == 0 &&
        zdb_execute(h, "BEGIN ZEPRA.SET_NLS_PARAMETERS; END;", 0, nullptr) == 0 &&
        zdb_execute(h, "BEGIN ZEPRA.PKG_ZEPRA.SET_EMPRESA(:e); END;", 1, company) == 0 &&
        zdb_execute(h, "insert into zepra.zepra_session (name, c_value, n_value) values (:n, :v, :o)", 3,
                    row) == 0)
        return h;
    zdb_disconnect(h);
    return 0;
}

// What a window says: a message box's text, else its labels and text boxes.
QString windowText(QWidget* w) {
    if (auto* box = qobject_cast<QMessageBox*>(w)) return box->text();
    QStringList parts;
    for (auto* l : w->findChildren<QLabel*>())
        parts << l->text();
    for (auto* t : w->findChildren<QPlainTextEdit*>())
        parts << t->toPlainText();
    return parts.join(u'\n');
}

QWidget* reportWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("F_REstoqueFisicoValorizadoTellari") && w->isVisible()) return w;
    return nullptr;
}

TEST(HostSessionKills, EveryStatementOfAPreviewMeetsARealKillAndTheUserReadsTheSuitesMessage) {
    if (!pgtest::available()) GTEST_SKIP() << "no test cluster: EST_PG_URI is not set";
    int argc = 1;
    char name[] = "host";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    const std::string uri = pgtest::demoDatabaseUri(600, "zepra_demo");
    const std::string admin = pgtest::adminUriFor(pgtest::databaseOf(uri));
    pgtest::pinServerClock(admin);

    // Every window that opens is read and closed at once: the preview counts as the report shown.
    QStringList shown;
    bool previewed = false;
    QTimer closer;
    closer.setInterval(2);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w) return;
        if (w->objectName() == QLatin1String("F_Preview"))
            previewed = true;
        else
            shown << windowText(w);
        w->close();
    });
    closer.start();

    // The host keeps the library loaded and, after a lost session, connects again and hands the library the
    // new connection, as a user who reconnects does; it closes each connection while the library still holds
    // it, which the library survives too.
    const testsupport::PluginExports plugin = testsupport::loadPlugin();
    ASSERT_TRUE(plugin.complete()) << dlerror();
    constexpr int kMostOperations = 400; // bounded; a preview of this plant has fewer
    int n = 1, ended = 0;
    const int stride = pgtest::sweepStride();
    for (; n <= kMostOperations; n += stride) {
        const zdb_handle h = hostSession(uri);
        ASSERT_GT(h, 0) << "the host could not connect before operation " << n << ": " << zdb_last_error();
        bool killed = false;
        zdb::faults::actAtNthOperation(n, [&] { killed = pgtest::endOtherSessions(admin); });
        shown.clear();
        previewed = false;
        plugin.dbSync(0, h, 0);
        plugin.open(0, 0); // modeless: the window stays for the user
        if (QWidget* form = reportWindow()) {
            if (auto* button = form->findChild<QAbstractButton*>(QStringLiteral("B_Visualiza")))
                button->click();
            QApplication::processEvents();
            form->close();
        }
        zdb::faults::actAtNthOperation(0, nullptr);
        zdb_disconnect(h);

        // The error window translates through the server's message function; when the session is gone it
        // still says so in the suite's words.
        const std::string what =
            "kill at operation " + std::to_string(n) + ": " + shown.join(" | ").toStdString();
        for (const QString& text : shown)
            EXPECT_TRUE(text.contains(kLost)) << what;
        EXPECT_TRUE(previewed || !shown.isEmpty()) << what << " (nothing shown and no preview)";
        if (!shown.isEmpty()) ++ended;
        if (!killed) {
            EXPECT_TRUE(previewed && shown.isEmpty()) << what;
            break;
        }
    }
    plugin.libExit();
    EXPECT_EQ(dlclose(plugin.lib), 0);
    EXPECT_LE(n, kMostOperations) << "the sweep did not reach the end of a preview";
    EXPECT_GT(ended, 3) << "the kills were not met";
    std::printf("host: %d operations swept, %d ended by the kill\n", n - 1, ended);
}

} // namespace
