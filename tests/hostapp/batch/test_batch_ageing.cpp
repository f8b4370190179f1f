// est026-batch's stock ageing: the spreadsheet's second sheet read back as a spreadsheet loads it, on every
// backend the build has, against the same run's CSV; and the bucket lists a command line must refuse.
#include "TestDirs.h"
#include "BatchEnvironment.h"
#include "OdbcTargets.h"
#include "PgDemo.h"
#include "PgPlant.h"
#include "SuiteDb.h"
#include "XlsxReader.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr long long kBoxes = 2000;

struct BatchRun {
    int status = -1;
    QString err;
};

BatchRun batch(const QStringList& args) {
    QProcess p;
    p.setProcessEnvironment(testsupport::batchEnvironment(testsupport::rolePassword()));
    p.start(testdirs::binDir() + "/est026-batch", args);
    EXPECT_TRUE(p.waitForStarted());
    EXPECT_TRUE(p.waitForFinished(240000)) << "est026-batch did not end";
    BatchRun r;
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// A demo file whose server clock stands at the demo's today.
QString pinnedDemoFile() {
    const QString file = testsupport::demoDatabase(kBoxes);
    const zdb::Handle h = testsupport::connectHost(file);
    testsupport::pinServerClockToDemoToday(h);
    zdb::Session::defaultSession().closeConnection(h);
    return file;
}

// What --db names for BACKEND, or "" when the backend is not available here.
QString databaseFor(const std::string& backend) {
    if (backend == "embedded") return pinnedDemoFile();
    if (backend == "odbc_sqlite")
        return odbctest::sqliteDriver().empty()
                   ? QString()
                   : QString::fromStdString("odbc+sqlite:" +
                                            odbctest::sqliteConnectionString(pinnedDemoFile().toStdString()));
    if (!pgtest::available()) return {};
    const std::string uri = pgtest::demoDatabaseUri(kBoxes, "zepra_demo");
    pgtest::pinServerClock(pgtest::adminUriFor(pgtest::databaseOf(uri)));
    if (backend == "postgresql") return QString::fromStdString(uri);
    return odbctest::postgresDriver().empty()
               ? QString()
               : QString::fromStdString("odbc+postgresql:" + odbctest::postgresConnectionString(uri));
}

const char* const kBackends[] = {"embedded", "postgresql", "odbc_postgresql", "odbc_sqlite"};

struct Language {
    int number;
    const char* sheet;
    const char* line;
    const char* value;
};
const Language kLanguages[] = {{1, "Idade do Estoque", "Linha", "valor"},
                               {2, "Antigüedad del Stock", "Línea", "valor"},
                               {3, "Stock Ageing", "Line", "value"}};

// The ageing sheet's layout and sums, and its totals against the CSV of the same run.
void checkAgeingSheet(const QString& xlsx, const QString& csv, const Language& lang, const QStringList& buckets) {
    ASSERT_EQ(xlsxtest::sheetNames(xlsx), (QStringList{QStringLiteral("Relatório"), QString::fromUtf8(lang.sheet)}));
    const xlsxtest::Sheet s = xlsxtest::readSheet(xlsx, 2);
    QStringList expected{QString::fromUtf8(lang.line)};
    expected << s.at(1, 2)->value; // the description's header
    for (const QString& b : buckets) expected << b + QStringLiteral(" kg") << b + u' ' + QString::fromUtf8(lang.value);
    expected << QStringLiteral("Total kg") << QStringLiteral("Total ") + QString::fromUtf8(lang.value);
    QStringList headers;
    for (int c = 1; c <= s.maxColumn(); ++c) headers << (s.at(1, c) ? s.at(1, c)->value : QString());
    EXPECT_EQ(headers, expected);

    const int last = s.maxRow();
    const int columns = 2 + 2 * int(buckets.size()) + 2;
    ASSERT_GE(last, 3) << "no product line";
    ASSERT_TRUE(s.at(last, 2));
    EXPECT_EQ(s.at(last, 2)->value, QStringLiteral("Total"));
    EXPECT_FALSE(s.at(last, 1)) << "the total row has no line code";
    double previousCode = -1e300;
    std::vector<double> sums(size_t(columns) + 1, 0);
    for (int row = 2; row < last; ++row) {
        SCOPED_TRACE(row);
        ASSERT_TRUE(s.at(row, 1) && s.at(row, 2));
        EXPECT_EQ(s.at(row, 1)->type, xlsxtest::Cell::Type::Number);
        EXPECT_GT(s.at(row, 1)->number(), previousCode) << "lines not in line-code order";
        previousCode = s.at(row, 1)->number();
        EXPECT_EQ(s.at(row, 2)->type, xlsxtest::Cell::Type::Text);
        double kg = 0, value = 0;
        for (int c = 3; c <= columns; ++c) {
            ASSERT_TRUE(s.at(row, c));
            EXPECT_EQ(s.at(row, c)->type, xlsxtest::Cell::Type::Number);
            sums[size_t(c)] += s.at(row, c)->number();
            if (c < columns - 1) (c % 2 ? kg : value) += s.at(row, c)->number();
        }
        EXPECT_NEAR(kg, s.at(row, columns - 1)->number(), 0.0005) << "the line's kg";
        EXPECT_NEAR(value, s.at(row, columns)->number(), 0.005) << "the line's value";
    }
    for (int c = 3; c <= columns; ++c) EXPECT_NEAR(s.at(last, c)->number(), sums[size_t(c)], 0.005) << "column " << c;

    const pgtest::StockTotals report = pgtest::csvTotals(csv.toStdString());
    EXPECT_GT(report.rows, 0);
    EXPECT_NEAR(s.at(last, columns - 1)->number(), report.peso, 0.0005);
    EXPECT_NEAR(s.at(last, columns)->number(), report.valor, 0.005);
}

class BatchAgeing : public ::testing::TestWithParam<const char*> {};

} // namespace

TEST_P(BatchAgeing, SecondSheetHoldsTheAgeingOfTheReportsTotals) {
    const QString db = databaseFor(GetParam());
    if (db.isEmpty()) GTEST_SKIP() << "no " << GetParam() << " backend here (EST_PG_URI names the test cluster)";
    QTemporaryDir dir;
    const struct {
        QStringList args;
        QStringList buckets;
    } cases[] = {
        {{}, {"0-30", "31-60", "61-90", "91-180", "181-365", "366+"}},
        {{"--ageing", "15,30,60", "--set", "rdgOpcoesAnaliticoSintetico=1"}, {"0-15", "16-30", "31-60", "61+"}},
        {{"--ageing", "20", "--set", "ckbDataBase=1", "--set", "edtDataBase=20/06/2025"}, {"0-20", "21+"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const QString stem = dir.filePath(QStringLiteral("run%1").arg(++n));
        const BatchRun r = batch(QStringList{"--db", db, "--locale", "pt_BR"} + c.args +
                            QStringList{"--out", stem + ".csv", "--out", stem + ".xlsx"});
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        checkAgeingSheet(stem + ".xlsx", stem + ".csv", kLanguages[0], c.buckets);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, BatchAgeing, ::testing::ValuesIn(kBackends),
                         [](const auto& info) { return std::string(info.param); });

// The sheet's name and headers follow --language; the first sheet is the report's rows, as before.
TEST(BatchAgeingSheet, InEachLanguage) {
    const QString db = pinnedDemoFile();
    QTemporaryDir dir;
    for (const Language& lang : kLanguages) {
        SCOPED_TRACE(lang.number);
        const QString stem = dir.filePath(QStringLiteral("lang%1").arg(lang.number));
        const BatchRun r = batch({"--db", db, "--language", QString::number(lang.number), "--out", stem + ".csv", "--out",
                             stem + ".xlsx"});
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        checkAgeingSheet(stem + ".xlsx", stem + ".csv", lang, {"0-30", "31-60", "61-90", "91-180", "181-365", "366+"});
        const xlsxtest::Sheet first = xlsxtest::readSheet(stem + ".xlsx", 1);
        EXPECT_EQ(first.at(1, 1)->value, QStringLiteral("SEQUENCIAL_LINHA"));
        EXPECT_EQ(first.maxRow(), pgtest::csvTotals((stem + ".csv").toStdString()).rows + 1);
    }
}

// A bucket list a spreadsheet could not be made of stops the run before it connects: its message says what is
// wrong with which item, the exit status is 2, and no file is written.
TEST(BatchAgeingSheet, HostileBucketListsAreRefused) {
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("never.xlsx"));
    const struct {
        const char* edges;
        const char* says;
    } cases[] = {
        {"30,15", "'15' comes after 30"},
        {"-5,30", "'-5' is negative"},
        {"30,60,30", "'30' is repeated"},
        {"abc", "'abc' is not a whole number of days"},
        {"30,,60", "an item is empty"},
        {"", "the list is empty"},
        {"30.5", "'30.5' is not a whole number of days"},
        {"30;rm -rf /", "is not a whole number of days"},
        {"100000", "'100000' is not a whole number of days from 0 to 99999"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edges);
        const BatchRun r = batch({"--db", dir.filePath(QStringLiteral("nowhere.db")), "--ageing", QString::fromUtf8(c.edges),
                             "--out", out});
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.err.contains(QStringLiteral("--ageing '%1': ").arg(QString::fromUtf8(c.edges))))
            << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(out));
    }
    const BatchRun missing = batch({"--db", dir.filePath(QStringLiteral("nowhere.db")), "--out", out, "--ageing"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("--ageing needs a value"))) << missing.err.toStdString();
}
