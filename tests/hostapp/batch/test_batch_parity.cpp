// est026-batch on the same demo plant in a file and on a PostgreSQL server of the test cluster: for each
// filter set of the table, both runs end alike, their CSVs are the same bytes and their PDFs the same text.
#include "TestDirs.h"
#include "BatchEnvironment.h"
#include "PgDemo.h"
#include "PgPlant.h"
#include "SuiteDb.h"

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr long long kBoxes = 2000;

struct FilterSet {
    const char* name;
    QStringList settings; // --set NAME=VALUE, in order
    bool rows = true;     // whether the set selects stock in the demo plant
};

void PrintTo(const FilterSet& f, std::ostream* os) {
    *os << f.name;
}

const FilterSet kFilterSets[] = {
    {"defaults", {}},
    {"product", {"EdtProduto=2004"}},
    {"line", {"edLinha=3"}},
    {"chamber", {"edCamara=11"}},
    {"without_chamber", {"edCamara=-1"}},
    {"contract", {"edContrato=70001"}},
    {"without_contract_nor_chamber", {"edContrato=-1", "edCamara=-1"}},
    {"conservation_type", {"edtConservacao=2"}},
    {"base_date", {"ckbDataBase=1", "edtDataBase=20/06/2025"}},
    {"analytic_with_suppliers", {"rdgOpcoesAnaliticoSintetico=1"}},
    {"analytic_at_base_date", {"rdgOpcoesAnaliticoSintetico=1", "ckbDataBase=1", "edtDataBase=20/06/2025"}},
    {"sif_list", {"MemoSIF=337\\n4021"}},
    {"analytic_sif_list", {"rdgOpcoesAnaliticoSintetico=1", "MemoSIF=1234\\n2546"}},
    {"movement_species", {"edtEspecieMovimento=PRD\\nAJU"}},
    {"product_mix", {"ckbMixProduto=1", "edtMixProduto=1"}},
    {"production_period", {"Chk_Periodo=1", "DT_Inicial=01/01/2025", "DT_Final=31/05/2025"}},
    {"stock_days", {"EdtDiasEstoqueIni=10", "EdtDiasEstoqueFim=200"}},
    {"some_classifications", {"chkTendal=0", "chkMiudos=0"}},
    {"available_for_sale_and_blocked",
     {"chkListarSomenteCaixasDisponivel=1", "ckbListarCaixasProducaoBloqueada=1"}},
    {"no_rows", {"MemoSIF=9999"}, false},
};

struct Output {
    int status = -1;
    QString err;
    QByteArray csv;
    QString pdfText;
};

std::unique_ptr<QProcess> startBatch(const QString& db, const FilterSet& set, const QString& stem) {
    auto p = std::make_unique<QProcess>();
    p->setProcessEnvironment(testsupport::batchEnvironment(testsupport::rolePassword()));
    QStringList args{QStringLiteral("--db"), db, QStringLiteral("--locale"), QStringLiteral("pt_BR")};
    for (const QString& s : set.settings)
        args << QStringLiteral("--set") << s;
    args << QStringLiteral("--out") << stem + QStringLiteral(".csv") << QStringLiteral("--out")
         << stem + QStringLiteral(".pdf");
    p->start(testdirs::binDir() + "/est026-batch", args);
    return p;
}

QString pdfText(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!p.waitForStarted() || !p.waitForFinished(60000)) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

Output finish(QProcess& p, const QString& stem) {
    Output o;
    EXPECT_TRUE(p.waitForFinished(240000)) << "est026-batch did not end";
    o.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    o.err = QString::fromUtf8(p.readAllStandardError());
    QFile csv(stem + QStringLiteral(".csv"));
    if (csv.open(QIODevice::ReadOnly)) o.csv = csv.readAll();
    if (QFile::exists(stem + QStringLiteral(".pdf"))) o.pdfText = pdfText(stem + QStringLiteral(".pdf"));
    return o;
}

// The pages carry the moment they were printed (to the minute); the two runs may fall either side of a
// minute, so each stamp of a minute the runs spanned reads the same on both.
QString withoutPrintStamps(QString text, const QDateTime& from, const QDateTime& to) {
    // from the start of FROM's minute, milliseconds included: a run that ends just after a minute turns still
    // printed that minute
    QDateTime first = from;
    first.setTime(QTime(from.time().hour(), from.time().minute()));
    for (QDateTime m = first; m <= to; m = m.addSecs(60))
        text.replace(m.toString(QStringLiteral("dd/MM/yyyy hh:mm")), QStringLiteral("<printed>"));
    return text;
}

// Without a base date the run echoes the server's clock as :DATA_BASE, read by each run at its own second.
// Each such cell must be the pinned demo day at a moment the runs spanned; it then reads the same on both.
QByteArray withServerClockChecked(const QByteArray& csv, const QDateTime& from, const QDateTime& to) {
    QList<QByteArray> lines = csv.split('\n');
    const qsizetype column = lines[0].split(',').indexOf(QByteArray(":DATA_BASE"));
    EXPECT_GE(column, 0) << "no :DATA_BASE column";
    if (column < 0) return csv;
    static const QRegularExpression clock(QStringLiteral("(^|,)(2025-06-30 \\d\\d:\\d\\d:\\d\\d)(?=,|$)"));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (lines[i].isEmpty()) continue;
        const QString line = QString::fromUtf8(lines[i]);
        QRegularExpressionMatchIterator it = clock.globalMatch(line);
        bool found = false;
        while (it.hasNext() && !found) {
            const QRegularExpressionMatch m = it.next();
            const QTime t = QTime::fromString(m.captured(2).mid(11), QStringLiteral("HH:mm:ss"));
            if (t < from.time().addSecs(-2) || t > to.time().addSecs(2)) continue;
            lines[i] = (line.left(m.capturedStart(2)) + QStringLiteral("<server clock>") +
                        line.mid(m.capturedEnd(2)))
                           .toUtf8();
            found = true;
        }
        EXPECT_TRUE(found) << "line " << i << " echoes no server clock of the run: " << line.toStdString();
    }
    return lines.join('\n');
}

class BatchParity : public ::testing::TestWithParam<FilterSet> {
protected:
    static void SetUpTestSuite() {
        if (!pgtest::available()) return;
        file_ = new QString(testsupport::demoDatabase(kBoxes));
        const zdb::Handle h = testsupport::connectHost(*file_);
        testsupport::pinServerClockToDemoToday(h);
        zdb::Session::defaultSession().closeConnection(h);
        uri_ = new QString(QString::fromStdString(pgtest::demoDatabaseUri(kBoxes, "zepra_demo")));
        pgtest::pinServerClock(pgtest::adminUriFor(pgtest::databaseOf(uri_->toStdString())));
    }
    static void TearDownTestSuite() {
        delete file_;
        delete uri_;
        file_ = uri_ = nullptr;
    }
    void SetUp() override {
        if (!pgtest::available()) GTEST_SKIP() << "EST_PG_URI names no test cluster";
    }
    static QString* file_;
    static QString* uri_;
    QTemporaryDir dir;
};

QString* BatchParity::file_ = nullptr;
QString* BatchParity::uri_ = nullptr;

TEST_P(BatchParity, CsvBytesAndPdfTextAreTheSameOnBothBackends) {
    const FilterSet& set = GetParam();
    const QString embeddedStem = dir.filePath(QStringLiteral("embedded"));
    const QString serverStem = dir.filePath(QStringLiteral("server"));
    const QDateTime from = QDateTime::currentDateTime();
    auto embeddedRun = startBatch(*file_, set, embeddedStem);
    auto serverRun = startBatch(*uri_, set, serverStem);
    const Output embedded = finish(*embeddedRun, embeddedStem);
    const Output server = finish(*serverRun, serverStem);
    const QDateTime to = QDateTime::currentDateTime();

    ASSERT_EQ(embedded.status, 0) << embedded.err.toStdString();
    ASSERT_EQ(server.status, 0) << server.err.toStdString();
    EXPECT_EQ(embedded.err, server.err);

    const qsizetype records = embedded.csv.count('\n');
    ASSERT_GE(records, 1) << "no CSV header";
    if (set.rows)
        EXPECT_GT(records, 1) << "the filter set selects nothing, so the comparison would prove little";
    else
        EXPECT_EQ(records, 1) << "the filter set meant to select nothing selects rows";
    // byte for byte: numbers as the report's file gives them, texts, order
    const bool baseDate = set.settings.contains(QStringLiteral("ckbDataBase=1"));
    const QByteArray embeddedCsv = baseDate ? embedded.csv : withServerClockChecked(embedded.csv, from, to);
    const QByteArray serverCsv = baseDate ? server.csv : withServerClockChecked(server.csv, from, to);
    const QList<QByteArray> a = embeddedCsv.split('\n'), b = serverCsv.split('\n');
    ASSERT_EQ(a.size(), b.size()) << "embedded:\n"
                                  << embedded.csv.toStdString() << "server:\n"
                                  << server.csv.toStdString();
    for (qsizetype i = 0; i < a.size(); ++i)
        EXPECT_EQ(a[i].toStdString(), b[i].toStdString()) << "CSV line " << i;

    // a filter set the form ignored would only repeat the defaults
    if (!set.settings.isEmpty()) {
        const QString stem = dir.filePath(QStringLiteral("defaults"));
        const QDateTime start = QDateTime::currentDateTime();
        auto defaultsRun = startBatch(*file_, kFilterSets[0], stem);
        const Output defaults = finish(*defaultsRun, stem);
        ASSERT_EQ(defaults.status, 0) << defaults.err.toStdString();
        EXPECT_NE(withServerClockChecked(defaults.csv, start, QDateTime::currentDateTime()), embeddedCsv)
            << "the filter set changed nothing";
    }

    ASSERT_FALSE(embedded.pdfText.trimmed().isEmpty()) << "no text in the embedded run's PDF";
    EXPECT_EQ(withoutPrintStamps(embedded.pdfText, from, to).toStdString(),
              withoutPrintStamps(server.pdfText, from, to).toStdString());
}

INSTANTIATE_TEST_SUITE_P(FilterSets, BatchParity, ::testing::ValuesIn(kFilterSets),
                         [](const ::testing::TestParamInfo<FilterSet>& i) {
                             return std::string(i.param.name);
                         });

} // namespace
