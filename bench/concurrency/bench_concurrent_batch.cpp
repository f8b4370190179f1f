// Many est026-batch runs at the same moment on one demo database, as a controller's desk and the scheduler
// run them, while a writer ships and moves boxes of another company. Each run has its own lists (SIF numbers,
// movement species, product mix) and must write exactly the rows it writes when it runs alone.
//   bench_concurrent_batch [--quick] [--processes N] [--rounds R] [--boxes B]
// Defaults: 16 processes, 4 rounds, 200,000 boxes (--quick: 8, 2, 20,000). Exits 1 on any failed or wrong run.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>

namespace {

// The filters of one run: analytic runs with their own SIF lists, synthetic ones with movement species or a
// product mix, each list written to the IN-clause table by the run itself.
const QList<QStringList> kFilterSets{
    {"rdgOpcoesAnaliticoSintetico=1", "MemoSIF=3310"},
    {"rdgOpcoesAnaliticoSintetico=1", "MemoSIF=2546"},
    {"rdgOpcoesAnaliticoSintetico=1", "MemoSIF=1234"},
    {"rdgOpcoesAnaliticoSintetico=1", "MemoSIF=337\\n4021"},
    {"edtEspecieMovimento=PRD"},
    {"edtEspecieMovimento=REC\\nREP", "MemoSIF=2546\\n3310"},
    {"ckbMixProduto=1", "edtMixProduto=2"},
    {"ckbMixProduto=1", "edtMixProduto=4", "rdgOpcoesAnaliticoSintetico=1"},
};

struct Options {
    int processes = 16;
    int rounds = 4;
    long long boxes = 200000;
};

QString bin(const char* name) { return QCoreApplication::applicationDirPath() + u'/' + QString::fromLatin1(name); }

std::unique_ptr<QProcess> startRun(const QString& db, int filterSet, const QString& csv, const QString& xlsx,
                                   const QString& runtimeDir) {
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
    p->setProcessEnvironment(env);
    QStringList args{QStringLiteral("--db"), db};
    for (const QString& s : kFilterSets[filterSet]) args << QStringLiteral("--set") << s;
    args << QStringLiteral("--out") << csv;
    if (!xlsx.isEmpty()) args << QStringLiteral("--out") << xlsx;
    p->start(bin("est026-batch"), args);
    return p;
}

// One CSV record split into cells (quotes doubled inside quoted cells; the demo's texts hold no line breaks).
QStringList csvRecord(const QString& line) {
    QStringList cells{QString()};
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted && c == u'"' && i + 1 < line.size() && line[i + 1] == u'"')
            cells.last() += line[++i];
        else if (c == u'"')
            quoted = !quoted;
        else if (c == u',' && !quoted)
            cells << QString();
        else
            cells.last() += c;
    }
    return cells;
}

// The stock a run wrote: its rows cut to the columns read from the boxes, since the echoed parameters carry
// the moment of the run.
QByteArray stockOf(const QByteArray& csv) {
    static const QStringList kStock{"SEQUENCIAL_LINHA", "DESCRICAO_LINHA", "SEQUENCIAL_PRODUTO", "CODIGO_FORNECEDOR",
                                    "DOCUMENTO", "DATA_ENTRADA", "CODIGO_PRODUTO", "CAIXAS", "PESO", "MEDIA",
                                    "VALOR_UNITARIO", "VALOR_TOTAL"};
    const QStringList lines = QString::fromUtf8(csv).split(u'\n', Qt::SkipEmptyParts);
    if (lines.isEmpty()) return {};
    const QStringList header = csvRecord(lines[0]);
    QList<qsizetype> keep;
    for (const QString& name : kStock)
        if (const qsizetype at = header.indexOf(name); at >= 0) keep << at;
    QByteArray out;
    for (const QString& line : lines) {
        const QStringList cells = csvRecord(line);
        QStringList kept;
        for (qsizetype at : keep) kept << (at < cells.size() ? cells[at] : QStringLiteral("<missing>"));
        out += kept.join(u'\x1f').toUtf8() + '\n';
    }
    return out;
}

// Waits for the run; the stock of its CSV, or an empty array and WHY when it failed.
QByteArray finish(QProcess& p, const QString& csv, QString& why) {
    if (!p.waitForStarted(60000) || !p.waitForFinished(600000)) {
        why = QStringLiteral("did not finish");
        p.kill();
        p.waitForFinished();
        return {};
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        why = QStringLiteral("exit %1: %2").arg(p.exitCode()).arg(QString::fromUtf8(p.readAllStandardError()).trimmed());
        return {};
    }
    QFile f(csv);
    if (!f.open(QIODevice::ReadOnly)) {
        why = QStringLiteral("no CSV written");
        return {};
    }
    return stockOf(f.readAll());
}

// Ships and un-ships, and moves between its two warehouses, company 2's boxes: one short write transaction
// after another until told to stop. Returns the number of commits.
void writer(const QString& db, const std::atomic<bool>& stop, std::atomic<int>& commits, QString& error) {
    sqlite3* c = nullptr;
    if (sqlite3_open_v2(db.toUtf8().constData(), &c, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        error = QString::fromUtf8(sqlite3_errmsg(c));
        sqlite3_close(c);
        return;
    }
    sqlite3_busy_timeout(c, 60000);
    for (int product = 1000; !stop; product = product == 1199 ? 1000 : product + 1) {
        const QByteArray sql = QStringLiteral("UPDATE zepra_pcp__lote_entrada SET EXPEDIDO = 1 - IFNULL(EXPEDIDO, 0), "
                                              "CODIGO_ALMOXARIFADO = 403 - CODIGO_ALMOXARIFADO "
                                              "WHERE CODIGO_ALMOXARIFADO IN (201, 202) AND SEQUENCIAL_PRODUTO = %1")
                                   .arg(product)
                                   .toUtf8();
        char* message = nullptr;
        if (sqlite3_exec(c, sql.constData(), nullptr, nullptr, &message) != SQLITE_OK) {
            error = QString::fromUtf8(message ? message : sqlite3_errmsg(c));
            sqlite3_free(message);
            break;
        }
        ++commits;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    sqlite3_close(c);
}

bool parse(const QStringList& args, Options& o) {
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == QLatin1String("--quick")) {
            o = {8, 2, 20000};
        } else if (a == QLatin1String("--processes") && hasValue) {
            o.processes = args[++i].toInt();
        } else if (a == QLatin1String("--rounds") && hasValue) {
            o.rounds = args[++i].toInt();
        } else if (a == QLatin1String("--boxes") && hasValue) {
            o.boxes = args[++i].toLongLong();
        } else {
            std::fprintf(stderr, "usage: %s [--quick] [--processes N] [--rounds R] [--boxes B]\n", qPrintable(args[0]));
            return false;
        }
    }
    return o.processes > 0 && o.rounds > 0 && o.boxes > 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Options o;
    if (!parse(app.arguments(), o)) return 2;

    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("demo.db"));
    if (QProcess::execute(bin("suitedb"), {QStringLiteral("create"), db, QStringLiteral("--boxes"),
                                           QString::number(o.boxes), QStringLiteral("--today"),
                                           QStringLiteral("30/06/2025")}) != 0) {
        std::fprintf(stderr, "could not create the demo database\n");
        return 1;
    }
    const QString runtime = dir.filePath(QStringLiteral("runtime"));
    QFile::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    if (!QDir().mkpath(runtime) || !QFile::setPermissions(runtime, owner)) return 1;

    // What each filter set gives when it runs alone.
    std::vector<QByteArray> expected;
    for (int k = 0; k < kFilterSets.size(); ++k) {
        const QString csv = dir.filePath(QStringLiteral("alone-%1.csv").arg(k));
        auto p = startRun(db, k, csv, {}, runtime);
        QString why;
        expected.push_back(finish(*p, csv, why));
        if (expected.back().isEmpty()) {
            std::fprintf(stderr, "filter set %d alone: %s\n", k, qPrintable(why));
            return 1;
        }
        for (int j = 0; j < k; ++j)
            if (expected[j] == expected[k]) {
                // Runs that read another's list would go unnoticed between two equal results.
                std::fprintf(stderr, "filter sets %d and %d give the same rows: the check could not see a mix-up\n", j, k);
                return 1;
            }
    }

    std::atomic<bool> stop{false};
    std::atomic<int> commits{0};
    QString writerError;
    std::thread writing(writer, db, std::cref(stop), std::ref(commits), std::ref(writerError));

    int runs = 0, wrong = 0, failed = 0;
    QElapsedTimer clock;
    clock.start();
    for (int round = 1; round <= o.rounds; ++round) {
        std::vector<std::unique_ptr<QProcess>> ps;
        for (int i = 0; i < o.processes; ++i)
            ps.push_back(startRun(db, i % kFilterSets.size(), dir.filePath(QStringLiteral("r%1-%2.csv").arg(round).arg(i)),
                                  dir.filePath(QStringLiteral("r%1-%2.xlsx").arg(round).arg(i)), runtime));
        int roundWrong = 0, roundFailed = 0;
        for (int i = 0; i < o.processes; ++i) {
            QString why;
            const QByteArray got = finish(*ps[i], dir.filePath(QStringLiteral("r%1-%2.csv").arg(round).arg(i)), why);
            ++runs;
            if (got.isEmpty()) {
                ++roundFailed;
                std::fprintf(stderr, "round %d run %d failed: %s\n", round, i, qPrintable(why));
            } else if (got != expected[i % kFilterSets.size()]) {
                ++roundWrong;
                std::fprintf(stderr, "round %d run %d (filter set %lld): rows differ from its run alone\n", round, i,
                             static_cast<long long>(i % kFilterSets.size()));
            }
        }
        std::printf("round %d: %d runs, %d wrong, %d failed\n", round, o.processes, roundWrong, roundFailed);
        std::fflush(stdout);
        wrong += roundWrong;
        failed += roundFailed;
    }
    const double seconds = double(clock.elapsed()) / 1000.0;
    stop = true;
    writing.join();
    if (!writerError.isEmpty()) {
        std::fprintf(stderr, "the writer failed: %s\n", qPrintable(writerError));
        ++failed;
    }
    std::printf("concurrent est026-batch, %d processes x %d rounds on %lld boxes with a writer (%d commits): "
                "runs=%d wrong=%d failed=%d runs/s=%.2f failures=%d target=0\n",
                o.processes, o.rounds, o.boxes, commits.load(), runs, wrong, failed, runs / seconds, wrong + failed);
    return wrong + failed == 0 ? 0 : 1;
}
