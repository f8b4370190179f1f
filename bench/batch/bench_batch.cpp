// est026-batch's default run to CSV, whole process as a scheduler sees it (Qt start-up included), against
// the sqlite3 shell running the fastest plain query for the same rows on the same file, whole process too.
// Best of interleaved rounds; both files' rows compared cell by cell.
//   bench_batch [--quick]   1,000,000 boxes (100,000 with --quick)
#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Returns 1 so that main can report a failure and end with the same statement; the text goes to
// stderr and leaves stdout to the result line.
int fail(const QString& what) {
    std::fprintf(stderr, "bench_batch: %s\n", what.toUtf8().constData());
    return 1;
}

// The warehouse's stock aggregated per product first (from the stock index), then joined to product, line
// and cost; the columns of the report's listing in its order.
QString plainQuery(double today) {
    // Both %1 markers take the same whole day number. For today = 45838 the window runs from 35839
    // up to, but not including, 45839, so boxes produced at any hour of today still count. The
    // outer select must keep the listing's column order, because difference() pairs cells by
    // position; the NULLs hold the places of listing columns that this query leaves empty.
    return QStringLiteral(R"SQL(
WITH S AS (
  SELECT SEQUENCIAL_PRODUTO SP,
         COUNT(*) FILTER (WHERE ID_CAMARA IS NULL) CNE, SUM(IFNULL(PESO, 0)) FILTER (WHERE ID_CAMARA IS NULL) PNE,
         COUNT(*) FILTER (WHERE ID_CAMARA IS NOT NULL) CE, SUM(IFNULL(PESO, 0)) FILTER (WHERE ID_CAMARA IS NOT NULL) PE,
         COUNT(*) C, SUM(IFNULL(PESO, 0)) P,
         SUM(IFNULL(QUANTIDADE, 0)) FILTER (WHERE ID_CAMARA IS NOT NULL) QE,
         SUM(IFNULL(QUANTIDADE, 0)) FILTER (WHERE ID_CAMARA IS NULL) QNE, SUM(QUANTIDADE) Q
    FROM zepra_pcp__lote_entrada
   WHERE CODIGO_ALMOXARIFADO = 101 AND EXPEDIDO = 0 AND CANCELADO = 0 AND BLOQUEADO = 0 AND TIPO = 'E'
     AND DATA_PRODUCAO >= %1 - 9999 AND DATA_PRODUCAO < %1 + 1
   GROUP BY SEQUENCIAL_PRODUTO)
SELECT LI.SEQUENCIAL_LINHA, LI.CODIGO_LINHA, LI.CODIGO_LINHA || ' ' || LI.DESCRICAO, LI.DESCRICAO, S.SP,
       NULL, NULL, NULL, NULL, PR.CODIGO_PRODUTO, PR.DESCRICAO, S.CNE, S.PNE, S.CE, S.PE, S.C, S.P, S.P / S.C,
       S.QE, S.QNE, S.P * CU.VALOR_KG / S.P, S.Q, S.P * CU.VALOR_KG
  FROM S JOIN zepra_ven__produto PR ON PR.SEQUENCIAL_PRODUTO = S.SP
  JOIN zepra_ven__linha LI ON LI.SEQUENCIAL_LINHA = PR.SEQUENCIAL_LINHA
  LEFT JOIN zepra_cst__custo_produto_acabado CU ON CU.SEQUENCIAL_PRODUTO = S.SP
 WHERE PR.TIPO_CLASSIFICACAO IN ('CCO', 'CSO', 'MIU', 'SUB')
   AND EXISTS (SELECT 1 FROM zepra_mat__almoxarifado A WHERE A.CODIGO_ALMOXARIFADO = 101 AND A.CODIGO_EMPRESA = 1)
 ORDER BY LI.CODIGO_LINHA, PR.CODIGO_PRODUTO, PR.DESCRICAO;
)SQL")
        .arg(today, 0, 'f', 0);
}

// Must equal the number of columns plainQuery selects. Cells past this count are not compared,
// which leaves out what the batch appends after the listing.
constexpr int kColumns = 23; // the listing's columns, before the company heading and the parameters

// Rows of a CSV text (quoted cells with doubled quotes), the header skipped when asked.
QList<QStringList> parseCsv(const QString& text, bool header) {
    // A small state machine: quoted says whether the current character lies inside a quoted cell,
    // where commas and line feeds are ordinary text. A row is added when its line feed arrives, so
    // the text has to end with one.
    QList<QStringList> rows;
    QStringList row;
    QString cell;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // The doubled quote has to be tested before the closing one, or the first quote of a
            // pair would end the cell. The cell "a ""b"", c" comes out as a "b", c with its comma
            // kept.
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"')
                cell += u'"', ++i;
            else if (c == u'"')
                quoted = false;
            else
                cell += c;
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            row << cell, cell.clear();
        } else if (c == u'\n') {
            row << cell, cell.clear();
            rows << row, row.clear();
        } else if (c != u'\r') {
            // Carriage returns outside quotes are dropped, so LF and CRLF line ends give the same
            // rows.
            cell += c;
        }
    }
    if (header && !rows.isEmpty()) rows.removeFirst();
    return rows;
}

// Cells equal as texts, or as numbers to 1e-9 relative.
QString difference(const QList<QStringList>& a, const QList<QStringList>& b) {
    // Checked first because the loop below indexes both lists with the same r.
    if (a.size() != b.size()) return QStringLiteral("rows: %1 and %2").arg(a.size()).arg(b.size());
    for (qsizetype r = 0; r < a.size(); ++r)
        for (int i = 0; i < kColumns; ++i) {
            // value() gives an empty string for a column that a short row does not have, so such a
            // row shows up as a difference instead of an index out of range.
            const QString x = a[r].value(i), y = b[r].value(i);
            bool nx = false, ny = false;
            const double dx = x.toDouble(&nx), dy = y.toDouble(&ny);
            // The tolerance is relative above 1 and a flat 1e-9 below it: for 2,000,000 it is
            // 0.002. Both cells must parse as numbers for it to apply, so an empty cell and a 0
            // still differ.
            if (x == y || (nx && ny && std::abs(dx - dy) <= 1e-9 * std::max(1.0, std::abs(dx)))) continue;
            return QStringLiteral("row %1 column %2: '%3' and '%4'").arg(r + 1).arg(i + 1).arg(x, y);
        }
    // An empty string means that no difference was found.
    return {};
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const bool quick = app.arguments().contains(QStringLiteral("--quick"));
    const long long boxes = quick ? 100000 : 1000000;
    const QString bin = QStringLiteral(EST_BIN_DIR);

    // Removed with everything in it when main returns, on the failure paths too, so the database
    // and both CSV files last as long as this object.
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("demo.db"));
    // execute() waits for the program and returns a negative value when it cannot start or
    // crashes, so the test against 0 covers those cases as well.
    if (QProcess::execute(
            bin + QStringLiteral("/suitedb"),
            {QStringLiteral("create"), db, QStringLiteral("--boxes"), QString::number(boxes)}) != 0)
        return fail(QStringLiteral("could not create the demo database"));
    const QString sqlFile = dir.filePath(QStringLiteral("plain.sql"));
    {
        // The inner block closes the file, which flushes the query to disk before the shell reads
        // it.
        QFile f(sqlFile);
        if (!f.open(QIODevice::WriteOnly)) return fail(QStringLiteral("cannot write the plain query"));
        // Days are counted from 30 December 1899, so 30 June 2025 is day 45838.
        f.write(plainQuery(QDate(1899, 12, 30).daysTo(QDate::currentDate())).toUtf8());
    }

    const QString batchCsv = dir.filePath(QStringLiteral("e.csv")),
                  plainCsv = dir.filePath(QStringLiteral("p.csv"));
    // Larger than any real time, so the first round replaces both values.
    double batchMs = 1e300, plainMs = 1e300;
    // Taking turns lets caches and machine load affect both programs alike. The rounds write to
    // the same two paths, and the comparison after the loop reads what is left there.
    for (int round = 0; round < 3; ++round) {
        QProcess run;
        QElapsedTimer clock;
        // Started before the process is, so that creating and loading it counts.
        clock.start();
        run.start(bin + QStringLiteral("/est026-batch"),
                  {QStringLiteral("--db"), db, QStringLiteral("--out"), batchCsv});
        // -1 waits without a time limit; the default of 30 seconds could cut off a slow run.
        if (!run.waitForStarted() || !run.waitForFinished(-1))
            return fail(QStringLiteral("est026-batch did not run"));
        // Read before the exit checks so that they add nothing to the time.
        batchMs = std::min(batchMs, double(clock.nsecsElapsed()) / 1e6);
        if (run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0)
            return fail(QStringLiteral("est026-batch failed: ") +
                        QString::fromUtf8(run.readAllStandardError()));

        QProcess shell;
        // Redirections take effect when the process starts, so they are set before start(), and
        // before the clock is restarted.
        shell.setStandardInputFile(sqlFile);
        shell.setStandardOutputFile(plainCsv);
        clock.restart();
        shell.start(QStringLiteral("sqlite3"), {QStringLiteral("-readonly"), QStringLiteral("-csv"), db});
        if (!shell.waitForStarted() || !shell.waitForFinished(-1))
            return fail(QStringLiteral("sqlite3 did not run"));
        plainMs = std::min(plainMs, double(clock.nsecsElapsed()) / 1e6);
        if (shell.exitCode() != 0)
            return fail(QStringLiteral("sqlite3 failed: ") + QString::fromUtf8(shell.readAllStandardError()));
    }
    QFile a(batchCsv), b(plainCsv);
    if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("a CSV is missing"));
    // The batch's CSV begins with a header line; the shell prints none unless asked.
    const auto batchRows = parseCsv(QString::fromUtf8(a.readAll()), true);
    const auto plainRows = parseCsv(QString::fromUtf8(b.readAll()), false);
    // Two empty results would compare equal, so a plain query without rows counts as a failure of
    // its own.
    if (const QString d = difference(batchRows, plainRows); !d.isEmpty() || plainRows.isEmpty())
        return fail(QStringLiteral("the two CSV files differ: ") +
                    (plainRows.isEmpty() ? QStringLiteral("no rows") : d));
    // Reached once the rows agree. The ratio is batch time over shell time, so 900 ms against 300
    // ms prints 3.00; the target is printed for the reader and does not affect the exit code.
    std::printf(
        "est026-batch default run to CSV, whole process (%lld boxes, %lld rows): batch_ms=%.0f "
        "sqlite3_shell_ms=%.0f "
        "(reference: the sqlite3 shell running the plain query aggregated per product first, same file) "
        "ratio=%.2f target=5\n",
        boxes, qsizetype(plainRows.size()), batchMs, plainMs, batchMs / plainMs);
    return 0;
}
