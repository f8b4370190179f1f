// Prints "<name> ms=M target=200" for: the single-choice lookup over 1,000,000 rows from Open to a painted
// grid, and a prefix search on an indexed column of the same rows (slowest of five runs each).
#include "TF_PesquisaGlobal5.h"
#include "Database.h"
#include "SqliteServer.h"
#include "SuiteDb.h"

#include <sqlite3.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <cstdio>
#include <functional>

namespace {

// Waits for a dialog to become visible and then runs the action once. A zero-interval timer fires
// on each pass of the event loop and does nothing until isVisible() is true. It must be armed
// before Open, because the action has to run while Open is still executing: measure reads the
// times it stored as soon as Open returns.
void whenShown(QDialog* dialog, std::function<void()> action) {
    auto* poll = new QTimer(dialog);
    poll->setInterval(0);
    QObject::connect(poll, &QTimer::timeout, dialog, [dialog, poll, action] {
        if (!dialog->isVisible()) return;
        // Stopped before the action runs, so events handled inside the action cannot start it
        // again. deleteLater is used because this code runs inside the timer's own signal, and the
        // same dialog gets a new timer in each run.
        poll->stop();
        poll->deleteLater();
        action();
    });
    poll->start();
}

} // namespace

int main(int argc, char** argv) {
    // Must precede QApplication, which picks its platform plugin while it is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 1'000'000;

    // One dialog serves the five runs of a label; only the slowest open and the slowest search are
    // kept.
    auto measure = [&](const QString& label, const QString& sql, const QString& prefix) {
        TF_PesquisaGlobal5 f;
        f.resize(540, 438);
        // The first call (nothing warmed up) counts: the figure is the slowest run.
        double worstOpen = 0, worstSearch = 0;
        for (int run = 0; run < 5; ++run) {
            QElapsedTimer t;
            double opened = 0, searched = 0;
            whenShown(&f, [&] {
                // repaint() paints before it returns, where update() would only queue the work, so
                // the painting falls inside the measured time.
                f.DBGrid1->repaint();
                opened = t.nsecsElapsed() / 1e6;
                // Prefix search as typed ("Idêntico"), so the index on the column serves it.
                f.RadioIdentico->setChecked(true);
                f.Word_Search->setText(prefix);
                // Started after the option and the text are set, so only the click and the repaint
                // are counted.
                QElapsedTimer s;
                s.start();
                f.B_Localiza->click();
                f.DBGrid1->repaint();
                searched = s.nsecsElapsed() / 1e6;
                // The loop relies on this click to end the dialog and let Open return.
                f.B_Cancela->click();
            });
            t.start();
            f.Open(sql, 1, 2, 1, pgWordSearch, {});
            worstOpen = std::max(worstOpen, opened);
            worstSearch = std::max(worstSearch, searched);
        }
        std::printf("lookup_open_painted_%s_%d_rows ms=%.2f target=200\n", qPrintable(label), rows, worstOpen);
        std::printf("lookup_prefix_search_%s_%d_rows ms=%.2f target=200\n", qPrintable(label), rows, worstSearch);
    };

    // The embedded backend with its Oracle dialect, on a demo suite database with a big table added.
    {
        const QString path = testsupport::demoDatabase(200);
        sqlite3* raw = nullptr;
        sqlite3_open(path.toUtf8().constData(), &raw);
        // Row 42 becomes 'PRODUTO 00000042', since substr with -8 keeps the last eight characters.
        // The prefix 'PRODUTO 00999' therefore matches rows 999000 to 999999, 1000 of the default
        // million, and none when fewer than 999000 rows are asked for.
        const QByteArray fill = QStringLiteral(
            "create table zepra_ven__bench_item (codigo number primary key, descricao varchar(40));"
            "with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
            "insert into zepra_ven__bench_item select i, 'PRODUTO ' || substr('00000000' || i, -8) from n;"
            "create index zepra_ven__bench_item_d on zepra_ven__bench_item(descricao);").arg(rows).toUtf8();
        char* err = nullptr;
        if (sqlite3_exec(raw, fill.constData(), nullptr, nullptr, &err) != SQLITE_OK) {
            std::fprintf(stderr, "cannot fill the bench table: %s\n", err);
            // SQLite allocates the message, so it has to be released with sqlite3_free.
            sqlite3_free(err);
        }
        sqlite3_close(raw);
        const zdb::Handle h = testsupport::connectHost(path);
        {
            zdb::Database db(QStringLiteral("Data_Base"));
            db.attach(h);
            measure(QStringLiteral("embedded"),
                    QStringLiteral("select codigo \"Código\", descricao \"Descrição\" from zepra_ven.bench_item"),
                    QStringLiteral("PRODUTO 00999"));
            // The Database lets go of the handle before the session closes it below.
            db.detach();
        }
        zdb::Session::defaultSession().closeConnection(h);
    }

    // The plain SQLite stand-in server, for comparison.
    SqliteServer server;
    server.exec(QStringLiteral(
        "create table produto (codigo number primary key, descricao varchar(40));"
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
        "insert into produto select i, 'PRODUTO ' || substr('00000000' || i, -8) from n;"
        "create index produto_descricao on produto(descricao);")
                    .arg(rows));
    zdb::Session::defaultSession().setBackend(std::make_unique<SqliteBackend>(server));
    {
        zdb::Database db(QStringLiteral("Data_Base"));
        const QString sql = QStringLiteral("select codigo \"Código\", descricao \"Descrição\" from produto");
        measure(QStringLiteral("sqlite"), sql, QStringLiteral("PRODUTO 00999"));
        std::printf("lookup_rows_fetched_total %lld\n", server.fetched);
    }
    // The backend was built on the local server, while the default session outlives main's locals,
    // so it is dropped before the server is destroyed.
    zdb::Session::defaultSession().setBackend(nullptr);
    return 0;
}
