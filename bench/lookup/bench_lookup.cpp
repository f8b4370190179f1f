// Prints "<name> ms=M target=200" for: the single-choice lookup over 1,000,000 rows from Open to a painted
// grid, and a prefix search on an indexed column of the same rows (slowest of five runs each).
#include "C_PesquisaGlobal5.h"
#include "Database.h"
#include "SqliteServer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <cstdio>
#include <functional>

namespace {

void whenShown(QDialog* dialog, std::function<void()> action) {
    auto* poll = new QTimer(dialog);
    poll->setInterval(0);
    QObject::connect(poll, &QTimer::timeout, dialog, [dialog, poll, action] {
        if (!dialog->isVisible()) return;
        poll->stop();
        poll->deleteLater();
        action();
    });
    poll->start();
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 1'000'000;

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
        TF_PesquisaGlobal5 f;
        f.resize(540, 438);

        // The first call (nothing warmed up) counts: the figure is the slowest run.
        double bestOpen = 0, bestSearch = 0;
        for (int run = 0; run < 5; ++run) {
            QElapsedTimer t;
            double opened = 0, searched = 0;
            whenShown(&f, [&] {
                f.DBGrid1->repaint();
                opened = t.nsecsElapsed() / 1e6;
                // Prefix search as typed ("Idêntico"), so the index on the column serves it.
                f.RadioIdentico->setChecked(true);
                f.Word_Search->setText(QStringLiteral("PRODUTO 0077"));
                QElapsedTimer s;
                s.start();
                f.B_Localiza->click();
                f.DBGrid1->repaint();
                searched = s.nsecsElapsed() / 1e6;
                f.B_Cancela->click();
            });
            t.start();
            f.Open(sql, 1, 2, 1, pgWordSearch, {});
            std::fprintf(stderr, "run %d: open %.2f ms, search %.2f ms\n", run, opened, searched);
            bestOpen = std::max(bestOpen, opened);
            bestSearch = std::max(bestSearch, searched);
        }
        std::printf("lookup_open_painted_%d_rows ms=%.2f target=200\n", rows, bestOpen);
        std::printf("lookup_prefix_search_%d_rows ms=%.2f target=200\n", rows, bestSearch);
        std::printf("lookup_rows_fetched_total %lld\n", server.fetched);
    }
    zdb::Session::defaultSession().setBackend(nullptr);
    return 0;
}
