// est026-batch --out FILE.html against the CSV run of the same filters, whole process each (Qt start-up,
// query, the stock's ageing, the page with its charts), best of interleaved rounds on the same file. The
// page's grand total is checked against the CSV's, so a page that left rows out cannot look fast.
//   bench_batch_html [--quick]   1,000,000 boxes (100,000 with --quick)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

int fail(const QString& what) {
    std::fprintf(stderr, "bench_batch_html: %s\n", what.toUtf8().constData());
    return 1;
}

// The sum of the VALOR_TOTAL column of a CSV the batch wrote (no line breaks inside its cells).
double csvValue(const QString& path) {
    QFile f(path);
    // -1 stands for a file that cannot be opened or lacks the column; main then looks for the text
    // -1,000 in the page and reports the mismatch.
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QList<QByteArray> lines = f.readAll().split('\n');
    // The header is cut at plain commas and compared as raw bytes, so the column name has to stand
    // there without quotes.
    const QList<QByteArray> header = lines.value(0).split(',');
    const qsizetype column = header.indexOf(QByteArray("VALOR_TOTAL"));
    if (column < 0) return -1;
    double sum = 0;
    // The quoted form is tried first so that commas inside it do not split the cell: 7,"A, B",12.5
    // gives three cells, the second with its quotes still on. The other form takes everything up
    // to the next comma.
    static const QRegularExpression cell(QStringLiteral("(\"(?:[^\"]|\"\")*\"|[^,]*)(,|$)"));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // The line feed at the end of the file leaves an empty last element after the split.
        if (lines[i].isEmpty()) continue;
        auto it = cell.globalMatch(QString::fromUtf8(lines[i]));
        for (qsizetype c = 0; it.hasNext(); ++c) {
            const QString v = it.next().captured(1);
            if (c == column) {
                sum += v.toDouble();
                break;
            }
        }
    }
    return sum;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const bool quick = app.arguments().contains(QStringLiteral("--quick"));
    const long long boxes = quick ? 100000 : 1000000;
    const QString bin = QStringLiteral(EST_BIN_DIR);

    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("demo.db"));
    if (QProcess::execute(
            bin + QStringLiteral("/suitedb"),
            {QStringLiteral("create"), db, QStringLiteral("--boxes"), QString::number(boxes)}) != 0)
        return fail(QStringLiteral("could not create the demo database"));

    const QString csv = dir.filePath(QStringLiteral("e.csv")), html = dir.filePath(QStringLiteral("e.html"));
    // Runs the batch once for the given output file and lowers best if this run was faster.
    // Returns an empty string on success, otherwise the message for fail(). The CSV and page runs
    // differ in nothing but the output name, which keeps the ratio about the format.
    auto timed = [&](const QString& out, double& best) -> QString {
        QProcess run;
        QElapsedTimer clock;
        clock.start();
        run.start(bin + QStringLiteral("/est026-batch"),
                  {QStringLiteral("--db"), db, QStringLiteral("--locale"), QStringLiteral("pt_BR"),
                   QStringLiteral("--out"), out});
        if (!run.waitForStarted() || !run.waitForFinished(-1))
            return QStringLiteral("est026-batch did not run");
        best = std::min(best, double(clock.nsecsElapsed()) / 1e6);
        if (run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0)
            return QStringLiteral("est026-batch failed: ") + QString::fromUtf8(run.readAllStandardError());
        return {};
    };
    double csvMs = 1e300, htmlMs = 1e300;
    for (int round = 0; round < 3; ++round) {
        if (const QString e = timed(csv, csvMs); !e.isEmpty()) return fail(e);
        if (const QString e = timed(html, htmlMs); !e.isEmpty()) return fail(e);
    }

    QFile page(html);
    if (!page.open(QIODevice::ReadOnly)) return fail(QStringLiteral("no page written"));
    const QString text = QString::fromUtf8(page.readAll());
    // Captures the text between the opening tag of the element with this id and the next tag.
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("id=\"total-valor\">([^<]*)<")).match(text);
    const double value = csvValue(csv);
    // The totals are compared as text, so grouping, decimal comma and rounding must all match the
    // page: 1234567.5 becomes 1.234.567,500.
    const QString expected = QLocale(QLocale::Portuguese, QLocale::Brazil).toString(value, 'f', 3);
    // Without a match captured(1) is empty, and the message then shows a blank in place of the
    // page's total.
    if (!m.hasMatch() || m.captured(1) != expected)
        return fail(
            QStringLiteral("the page's grand total %1 is not the CSV's %2").arg(m.captured(1), expected));
    // The size is that of the page encoded as UTF-8 again. The target is for the reader; a higher
    // ratio still exits with 0.
    std::printf("est026-batch --out .html, whole process (%lld boxes, %lld bytes): html_ms=%.0f csv_ms=%.0f "
                "(reference: the CSV run of the same filters, same file) ratio=%.2f target=2\n",
                boxes, qsizetype(text.toUtf8().size()), htmlMs, csvMs, htmlMs / csvMs);
    return 0;
}
