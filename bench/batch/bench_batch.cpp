// est026-batch with the default filters writing CSV and PDF, timed from outside as a scheduler sees it,
// beside the time of the report's query inside the same run.
//   bench_batch [--quick]   1,000,000 boxes (100,000 with --quick)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>

namespace {

int fail(const QString& what) {
    std::fprintf(stderr, "bench_batch: %s\n", what.toUtf8().constData());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const bool quick = app.arguments().contains(QStringLiteral("--quick"));
    const long long boxes = quick ? 100000 : 1000000;
    const QString bin = QStringLiteral(EST_BIN_DIR);

    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("demo.db"));
    if (QProcess::execute(bin + QStringLiteral("/suitedb"),
                          {QStringLiteral("create"), db, QStringLiteral("--boxes"), QString::number(boxes)}) != 0)
        return fail(QStringLiteral("could not create the demo database"));

    QProcess run;
    QElapsedTimer clock;
    clock.start();
    run.start(bin + QStringLiteral("/est026-batch"),
              {QStringLiteral("--db"), db, QStringLiteral("--out"), dir.filePath(QStringLiteral("e.csv")),
               QStringLiteral("--out"), dir.filePath(QStringLiteral("e.pdf"))});
    if (!run.waitForStarted() || !run.waitForFinished(-1)) return fail(QStringLiteral("est026-batch did not run"));
    const double wallMs = double(clock.nsecsElapsed()) / 1e6;
    const QString out = QString::fromUtf8(run.readAllStandardOutput());
    if (run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0)
        return fail(QStringLiteral("est026-batch failed: ") + QString::fromUtf8(run.readAllStandardError()));

    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("(\\d+) rows, (\\d+) pages.*\\(query ([0-9.]+) s\\)")).match(out);
    if (!m.hasMatch()) return fail(QStringLiteral("no summary line in: ") + out);
    std::printf("est026-batch query inside the run (%lld boxes, %s rows) ms=%.0f target=none\n", boxes,
                qPrintable(m.captured(1)), m.captured(3).toDouble() * 1000.0);
    std::printf("est026-batch defaults to CSV + PDF (%lld boxes, %s pages) wall ms=%.0f target=none\n", boxes,
                qPrintable(m.captured(2)), wallMs);
    return 0;
}
