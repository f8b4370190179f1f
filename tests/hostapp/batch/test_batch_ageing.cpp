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

// Runs the batch program as a child process and checks the workbook it writes against the CSV it
// writes in the same run, so the CSV supplies the expected totals. A test first gets a database
// whose clock is pinned, then runs the program with both outputs, then hands the two paths to one
// shared checker that finds its rows by their text instead of by fixed positions. The
// parameterised test repeats this per backend and bucket list, and a second test per language. The
// last test works the other way round: it expects exit status 2, a precise message and no output
// file.
constexpr long long kBoxes = 2000;

struct BatchRun {
    int status = -1;
    QString err;
};

// Arguments go to the process as a list with no shell between, so spaces, semicolons and empty
// strings arrive as they are. The checks in here are EXPECT because ASSERT needs a function that
// returns void.
BatchRun batch(const QStringList& args) {
    QProcess p;
    p.setProcessEnvironment(testsupport::batchEnvironment(testsupport::rolePassword()));
    p.start(testdirs::binDir() + "/est026-batch", args);
    EXPECT_TRUE(p.waitForStarted());
    // The wait is in milliseconds, so a run gets four minutes.
    EXPECT_TRUE(p.waitForFinished(240000)) << "est026-batch did not end";
    BatchRun r;
    // An exit code means something only after a normal exit; a crash becomes -1, which matches
    // neither the 0 nor the 2 the tests look for.
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// The column (from 1) whose header in row 1 is NAME; 0 when none is.
int columnWithHeader(const xlsxtest::Sheet& s, const QString& name) {
    // A cell may be absent, so each one is tested before its value is read. The comparison is
    // exact and the leftmost match wins.
    for (int c = 1; c <= s.maxColumn(); ++c)
        if (s.at(1, c) && s.at(1, c)->value == name) return c;
    return 0;
}

// A demo file whose server clock stands at the demo's today.
QString pinnedDemoFile() {
    const QString file = testsupport::demoDatabase(kBoxes);
    const zdb::Handle h = testsupport::connectHost(file);
    testsupport::pinServerClockToDemoToday(h);
    // The connection used for pinning is closed before the path is handed out, so the child
    // process opens the file without this one still holding it.
    zdb::Session::defaultSession().closeConnection(h);
    return file;
}

// What --db names for BACKEND, or "" when the backend is not available here.
QString databaseFor(const std::string& backend) {
    // The two file backends are settled before the server is asked for, so they run on a machine
    // without a PostgreSQL cluster.
    if (backend == "embedded") return pinnedDemoFile();
    if (backend == "odbc_sqlite")
        return odbctest::sqliteDriver().empty()
                   ? QString()
                   : QString::fromStdString("odbc+sqlite:" +
                                            odbctest::sqliteConnectionString(pinnedDemoFile().toStdString()));
    if (!pgtest::available()) return {};
    const std::string uri = pgtest::demoDatabaseUri(kBoxes, "zepra_demo");
    // Pinned before the two server backends part ways, since both read this same database.
    pgtest::pinServerClock(pgtest::adminUriFor(pgtest::databaseOf(uri)));
    if (backend == "postgresql") return QString::fromStdString(uri);
    return odbctest::postgresDriver().empty()
               ? QString()
               : QString::fromStdString("odbc+postgresql:" + odbctest::postgresConnectionString(uri));
}

// These strings are matched in databaseFor, where a name it does not know falls through to the
// ODBC PostgreSQL branch. They also become test name suffixes, so keep to letters, digits and
// underscores.
const char* const kBackends[] = {"embedded", "postgresql", "odbc_postgresql", "odbc_sqlite"};

// The texts are UTF-8 and are read with fromUtf8. The value word is joined to others: "0-30" and
// "valor" make the header "0-30 valor", and the last column is "Total valor".
struct Language {
    int number;
    const char* sheet;
    const char* line;
    const char* value;
    const char* totalValue; // the summary's labels
    const char* totalKg;
    const char* unvalued;
    const char* unvaluedHeading;
};
// The first entry must stay the one for language 1: the backend test passes no --language and
// checks against it.
const Language kLanguages[] = {{1, "Idade do Estoque", "Linha", "valor", "Valor total", "Peso total (kg)",
                                "Sem valor (sem custo)", "Produtos sem valor (sem custo cadastrado)"},
                               {2, "Antigüedad del Stock", "Línea", "valor", "Valor total", "Peso total (kg)",
                                "Sin valor (sin costo)", "Productos sin valor (sin costo registrado)"},
                               {3, "Stock Ageing", "Line", "value", "Total value", "Total weight (kg)",
                                "Without value (no cost)", "Products without value (no cost recorded)"}};

// The first row from FROM on whose column COLUMN holds TEXT; 0 when none does.
int rowWith(const xlsxtest::Sheet& s, int column, const QString& text, int from = 1) {
    for (int row = from; row <= s.maxRow(); ++row)
        if (s.at(row, column) && s.at(row, column)->value == text) return row;
    return 0;
}

// The ageing sheet's layout and sums, its summary above the table and its list of products without value
// below it, against the CSV of the same run.
void checkAgeingSheet(const QString& xlsx, const QString& csv, const Language& lang, const QStringList& buckets) {
    // The first sheet's name is the same in each language; only the second follows it. A failed
    // ASSERT leaves this function alone, so the caller goes on to its next case.
    ASSERT_EQ(xlsxtest::sheetNames(xlsx), (QStringList{QStringLiteral("Relatório"), QString::fromUtf8(lang.sheet)}));
    const xlsxtest::Sheet s = xlsxtest::readSheet(xlsx, 2);
    // The header row is found by the first bucket's kg heading in column 3, as the summary above
    // it pushes the table down. "kg" is the same in all three languages.
    const int top = rowWith(s, 3, buckets[0] + QStringLiteral(" kg"));
    // Greater than 1 rejects both a header that was not found (0) and a table starting on row 1
    // with no room for a summary.
    ASSERT_GT(top, 1) << "no table under the summary";
    QStringList expected{QString::fromUtf8(lang.line)};
    // Read from the sheet itself, so the wording of this header is not pinned; the boxes header
    // below is treated alike.
    expected << s.at(top, 2)->value; // the description's header
    for (const QString& b : buckets) expected << b + QStringLiteral(" kg") << b + u' ' + QString::fromUtf8(lang.value);
    // Code and description, a kg and value pair per bucket, then boxes, total kg and total value.
    // Six buckets give 2 + 12 + 3 = 17 columns: pairs in 3 to 14, then 15, 16 and 17.
    const int columns = 2 + 2 * int(buckets.size()) + 3;
    expected << s.at(top, columns - 2)->value << QStringLiteral("Total kg")
             << QStringLiteral("Total ") + QString::fromUtf8(lang.value);
    QStringList headers;
    for (int c = 1; c <= columns; ++c)
        headers << (s.at(top, c) ? s.at(top, c)->value : QString());
    EXPECT_EQ(headers, expected);

    const int last = rowWith(s, 2, QStringLiteral("Total"), top + 1);
    // At least one product row must lie between header and total; a missing total row (0) fails
    // here too.
    ASSERT_GE(last, top + 2) << "no product line";
    EXPECT_FALSE(s.at(last, 1)) << "the total row has no line code";
    // Lower than any line code, so the first row passes. The comparison is strict, so a repeated
    // code fails as well.
    double previousCode = -1e300;
    // One slot more than there are columns, so sums can be indexed by the sheet's column numbers
    // from 1.
    std::vector<double> sums(size_t(columns) + 1, 0);
    for (int row = top + 1; row < last; ++row) {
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
            // Among the buckets odd columns are kg and even ones value, but the totals break that
            // parity. With 17 columns, 15 is boxes without decimals, 16 is kg though even, and 17
            // is value though odd, hence the tests by position first.
            EXPECT_EQ(s.at(row, c)->numFormat, c == columns - 2 ? QStringLiteral("#,##0")
                                               : c == columns - 1 || (c < columns - 2 && c % 2)
                                                   ? QStringLiteral("#,##0.000")
                                                   : QStringLiteral("#,##0.00"))
                << "column " << c;
            sums[size_t(c)] += s.at(row, c)->number();
            // Only bucket columns are added here; the three closing columns are what these sums
            // are compared with.
            if (c < columns - 2) (c % 2 ? kg : value) += s.at(row, c)->number();
        }
        // Tolerances are half of the last decimal shown: 0.0005 for kg with three decimals, 0.005
        // for values with two.
        EXPECT_NEAR(kg, s.at(row, columns - 1)->number(), 0.0005) << "the line's kg";
        EXPECT_NEAR(value, s.at(row, columns)->number(), 0.005) << "the line's value";
    }
    for (int c = 3; c <= columns; ++c) EXPECT_NEAR(s.at(last, c)->number(), sums[size_t(c)], 0.005) << "column " << c;

    const pgtest::StockTotals report = pgtest::csvTotals(csv.toStdString());
    EXPECT_GT(report.rows, 0);
    EXPECT_NEAR(s.at(last, columns - 2)->number(), report.caixas, 0.5);
    EXPECT_NEAR(s.at(last, columns - 1)->number(), report.peso, 0.0005);
    EXPECT_NEAR(s.at(last, columns)->number(), report.valor, 0.005);

    // The summary above the table: the report's totals, and what has no value as the CSV leaves it blank.
    const int totalValue = rowWith(s, 1, QString::fromUtf8(lang.totalValue));
    const int totalKg = rowWith(s, 1, QString::fromUtf8(lang.totalKg));
    const int unvalued = rowWith(s, 1, QString::fromUtf8(lang.unvalued));
    ASSERT_TRUE(totalValue && totalKg && unvalued && unvalued < top) << "the summary is not above the table";
    EXPECT_NEAR(s.at(totalValue, 2)->number(), report.valor, 0.005);
    EXPECT_EQ(s.at(totalValue, 2)->numFormat, QStringLiteral("#,##0.00"));
    EXPECT_NEAR(s.at(totalKg, 2)->number(), report.peso, 0.0005);
    EXPECT_EQ(s.at(totalKg, 2)->numFormat, QStringLiteral("#,##0.000"));
    EXPECT_NEAR(s.at(unvalued, 2)->number(), report.pesoSemValor, 0.0005);

    // Under the table, the products without value, adding up to the same kg and boxes.
    const int list = rowWith(s, 1, QString::fromUtf8(lang.unvaluedHeading), last);
    // With nothing left unvalued the heading must be absent, and 0 is how rowWith says so.
    if (report.pesoSemValor == 0) {
        EXPECT_EQ(list, 0);
        return;
    }
    ASSERT_GT(list, last);
    double boxes = 0, kg = 0;
    // Products start two rows below the heading; the row between is skipped. The loop stops at the
    // first row with an empty first column, and that row is then read as the list's total.
    int row = list + 2;
    for (; s.at(row, 1); ++row) {
        boxes += s.at(row, 4)->number();
        kg += s.at(row, 5)->number();
    }
    EXPECT_GT(row, list + 2);
    EXPECT_NEAR(boxes, report.caixasSemValor, 0.5);
    EXPECT_NEAR(kg, report.pesoSemValor, 0.0005);
    EXPECT_NEAR(s.at(row, 5)->number(), report.pesoSemValor, 0.0005) << "the list's total";
}

class BatchAgeing : public ::testing::TestWithParam<const char*> {};

} // namespace

TEST_P(BatchAgeing, SecondSheetHoldsTheAgeingOfTheReportsTotals) {
    const QString db = databaseFor(GetParam());
    if (db.isEmpty()) GTEST_SKIP() << "no " << GetParam() << " backend here (EST_PG_URI names the test cluster)";
    QTemporaryDir dir;
    // Each edge is the last day of its bucket and the next starts a day later, so 15,30,60 gives
    // 0-15, 16-30, 31-60 and an open 61+: always one bucket more than edges. The first case passes
    // no list and expects the default six.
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
        // A new stem per case, so no case can be checked against files left by the one before.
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
        // One row more than the CSV has data rows, for the header.
        EXPECT_EQ(first.maxRow(), pgtest::csvTotals((stem + ".csv").toStdString()).rows + 1);
        // The report's columns and values as ever, shown as a spreadsheet shows numbers.
        const int peso = columnWithHeader(first, QStringLiteral("PESO")),
                  valor = columnWithHeader(first, QStringLiteral("VALOR_TOTAL"));
        ASSERT_TRUE(peso && valor);
        EXPECT_EQ(first.at(2, peso)->numFormat, QStringLiteral("#,##0.000"));
        EXPECT_EQ(first.at(2, valor)->numFormat, QStringLiteral("#,##0.00"));
        // Its header row stays in view; the file opens on the ageing sheet, which starts with the summary.
        const QByteArray sheet1 = xlsxtest::part(stem + ".xlsx", QStringLiteral("xl/worksheets/sheet1.xml"));
        EXPECT_TRUE(sheet1.contains("ySplit=\"1\"") && sheet1.contains("state=\"frozen\""))
            << sheet1.left(600).toStdString();
        // The tab index counts from 0, so 1 is the second sheet.
        EXPECT_TRUE(
            xlsxtest::part(stem + ".xlsx", QStringLiteral("xl/workbook.xml")).contains("activeTab=\"1\""));
    }
}

// A bucket list a spreadsheet could not be made of stops the run before it connects: its message says what is
// wrong with which item, the exit status is 2, and no file is written.
TEST(BatchAgeingSheet, HostileBucketListsAreRefused) {
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("never.xlsx"));
    // An item can break two rules, and the text fixes which is reported: in 30,60,30 the last item
    // is also below 60, yet it must be called repeated, not out of order.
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
        // The database path does not exist, so a message about the list shows that the list was
        // judged before the database.
        const BatchRun r = batch({"--db", dir.filePath(QStringLiteral("nowhere.db")), "--ageing", QString::fromUtf8(c.edges),
                             "--out", out});
        EXPECT_EQ(r.status, 2);
        // The message quotes the whole list as given; the next check looks for the item at fault.
        EXPECT_TRUE(r.err.contains(QStringLiteral("--ageing '%1': ").arg(QString::fromUtf8(c.edges))))
            << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(out));
    }
    // Here the option comes last with nothing after it, which is told apart from the empty list
    // given above.
    const BatchRun missing = batch({"--db", dir.filePath(QStringLiteral("nowhere.db")), "--out", out, "--ageing"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("--ageing needs a value"))) << missing.err.toStdString();
}
