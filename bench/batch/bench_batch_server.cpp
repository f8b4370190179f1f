// Many users at once on one PostgreSQL server: 1, 4 and 16 est026-batch runs of the default report at the
// same time while a writer ships, creates and moves boxes of another company. Prints the runs per second at
// each level; fails when a run fails or shows other totals than the stock holds.
//   bench_batch_server [--quick]   100,000 boxes (10,000 with --quick), on the cluster EST_PG_URI names

#include "PgDemo.h"
#include "PgPlant.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

int fail(const std::string& what) {
    std::fprintf(stderr, "bench_batch_server: %s\n", what.c_str());
    return 1;
}

// Returns without waiting for the process to start, which is what lets the runs of a wave overlap.
// The caller owns the process and must wait for it, since destroying a running QProcess kills it.
std::unique_ptr<QProcess> startRun(const QString& uri, const QString& csv, const QString& rolePassword) {
    auto p = std::make_unique<QProcess>();
    // A copy of this program's environment with three settings added, so the child keeps PATH and
    // the rest. The role password goes this way and not in the argument list.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("EST026_USER_NAME"), QStringLiteral("ZEPRA_DEMO"));
    env.insert(QStringLiteral("ZEPRA_ROLE_PASSWORD"), rolePassword);
    p->setProcessEnvironment(env);
    p->start(QStringLiteral(EST_BIN_DIR "/est026-batch"), {QStringLiteral("--db"), uri, QStringLiteral("--out"), csv});
    return p;
}

// Counts must match exactly. The two sums get a small absolute margin, because adding doubles in
// another order can change the last digits: a valor off by 0.00005 passes, one off by 0.0002 does
// not.
bool sameTotals(const pgtest::StockTotals& a, const pgtest::StockTotals& b) {
    return a.rows == b.rows && a.caixas == b.caixas && std::fabs(a.peso - b.peso) <= 1e-6 &&
           std::fabs(a.valor - b.valor) <= 1e-4;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const bool quick = app.arguments().contains(QStringLiteral("--quick"));
    const long long boxes = quick ? 10000 : 100000;
    if (!pgtest::available()) return fail("EST_PG_URI names no cluster (scripts/bench.sh starts one)");
    try {
        const std::string uri = pgtest::demoDatabaseUri(boxes, "zepra_demo");
        const std::string admin = pgtest::adminUriFor(pgtest::databaseOf(uri));
        pgtest::pinServerClock(admin);
        // Taken once, before the writer is created, and used at all levels. It stays right as long
        // as the writer keeps to boxes that the report does not count.
        const pgtest::StockTotals want = pgtest::expectedStock(admin);
        const QString password = QString::fromStdString(pgtest::rolePassword());
        QTemporaryDir dir;
        pgtest::PlantWriter writer(admin);
        // A failed run sets this to 1 but does not stop the loop, so the remaining levels are
        // still measured.
        int status = 0;
        for (const int users : {1, 4, 16}) {
            // Every level runs at least eight reports, in waves of USERS at once.
            const int runs = std::max(8, users);
            QElapsedTimer clock;
            clock.start();
            int failed = 0, done = 0;
            // One user gives eight waves of one run, 4 users two waves of four, and 16 users a
            // single wave of sixteen. A wave must end before the next one starts.
            while (done < runs) {
                std::vector<std::unique_ptr<QProcess>> wave;
                std::vector<QString> files;
                for (int i = 0; i < users && done + i < runs; ++i) {
                    files.push_back(dir.filePath(QStringLiteral("r%1-%2.csv").arg(users).arg(done + i)));
                    wave.push_back(startRun(QString::fromStdString(uri), files.back(), password));
                }
                // Waiting in order costs nothing extra, since the later processes go on running
                // meanwhile. Reading the CSV totals falls inside the timed span.
                for (size_t i = 0; i < wave.size(); ++i) {
                    QProcess& p = *wave[i];
                    // The order matters: the CSV is read after a normal exit with code 0, and a
                    // run gets ten minutes to finish.
                    const bool ok = p.waitForStarted() && p.waitForFinished(600000) &&
                                    p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 &&
                                    sameTotals(pgtest::csvTotals(files[i].toStdString()), want);
                    if (!ok) {
                        ++failed;
                        std::fprintf(stderr, "%s", p.readAllStandardError().constData());
                    }
                }
                done += static_cast<int>(wave.size());
            }
            // Failed runs count in the rate too: 8 runs in 4 seconds print 2.00 whatever their
            // outcome.
            const double seconds = double(clock.nsecsElapsed()) / 1e9;
            std::printf("EST026 on PostgreSQL, %2d concurrent runs (%lld boxes, writer on company 4): %d runs, "
                        "%d failed, runs/s=%.2f\n",
                        users, boxes, runs, failed, runs / seconds);
            // Shows the level's line at once even when stdout is a pipe or a file.
            std::fflush(stdout);
            if (failed) status = 1;
        }
        const long long writes = writer.stop();
        // A writer that broke off fails the benchmark even if the reports were right, because they
        // did not compete with writes throughout.
        if (!writer.error().empty()) return fail("the writer stopped: " + writer.error());
        std::printf("writer on company 4 during the runs: %lld writes\n", writes);
        return status;
    } catch (const std::exception& e) {
        return fail(e.what());
    }
}
