// est026-batch run as a program: its files, exit statuses and messages on demo databases.
#include "CsvRecord.h"
#include "QueryCsv.h"
#include "SuiteDb.h"
#include "TestDirs.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

using batchtest::csvRecord;

namespace {

struct BatchRun {
    int status = -1;
    QString out;
    QString err;
};

// A demo database whose server clock stands at the demo's today, so stock ages are the fixture's.
QString pinnedDemo() {
    const QString path = testsupport::demoDatabase();
    const zdb::Handle h = testsupport::connectHost(path);
    testsupport::pinServerClockToDemoToday(h);
    zdb::Session::defaultSession().closeConnection(h);
    return path;
}

// Runs `program` from the build's bin folder. `unset` names variables removed from the environment,
// `set` ones added after the usual ones.
BatchRun runProgram(const char* program, const QStringList& args, const QStringList& unset = {},
                    const QList<QPair<QString, QString>>& set = {}) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM")); // the program must pick the offscreen platform itself
    env.insert(QStringLiteral("ZEPRA_ROLE_PASSWORD"), testsupport::rolePassword());
    // Qt warns on stderr without a runtime folder; the tests read stderr for the program's own texts.
    static QTemporaryDir runtime;
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    for (const QString& name : unset) env.remove(name);
    for (const auto& [name, value] : set) env.insert(name, value);
    p.setProcessEnvironment(env);
    p.start(testdirs::binDir() + "/" + QString::fromLatin1(program), args);
    EXPECT_TRUE(p.waitForStarted());
    p.waitForFinished(200000);
    BatchRun r;
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

BatchRun runBatch(const QStringList& args, const QStringList& unset = {},
                  const QList<QPair<QString, QString>>& set = {}) {
    return runProgram("est026-batch", args, unset, set);
}

struct Totals {
    int rows = 0;
    double caixas = 0, peso = 0, valor = 0;
};

// The default filters' stock straight from the tables: company 1, its default warehouse 101, boxes neither
// shipped, cancelled nor blocked, of the four classifications, one row per product.
Totals expectedDefaults(const QString& dbFile) {
    const double today = double(QDate(1899, 12, 30).daysTo(QDate(2025, 6, 30)));
    const QByteArray sql =
        QStringLiteral(
            "select count(*), total(coalesce(e.peso,0)), total(coalesce(e.peso,0)*c.valor_kg), "
            "count(distinct p.sequencial_produto) "
            "from zepra_pcp__lote_entrada e join zepra_ven__produto p on p.sequencial_produto=e.sequencial_produto "
            "join zepra_mat__almoxarifado a on a.codigo_almoxarifado=e.codigo_almoxarifado "
            "left join zepra_cst__custo_produto_acabado c on c.sequencial_produto=e.sequencial_produto "
            "where e.tipo='E' and e.cancelado=0 and e.expedido=0 and e.bloqueado=0 and a.codigo_empresa=1 "
            "and e.codigo_almoxarifado=101 and p.tipo_classificacao in ('CCO','CSO','MIU','SUB') "
            "and (%1 - cast(e.data_producao as integer)) between 0 and 9999")
            .arg(today)
            .toUtf8();
    sqlite3* db = nullptr;
    sqlite3_open_v2(dbFile.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    Totals t;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
        t.caixas = sqlite3_column_double(st, 0);
        t.peso = sqlite3_column_double(st, 1);
        t.valor = sqlite3_column_double(st, 2);
        t.rows = sqlite3_column_int(st, 3);
    } else {
        ADD_FAILURE() << sqlite3_errmsg(db);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return t;
}

Totals csvTotals(const QString& path, QStringList& header) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    Totals t;
    if (lines.isEmpty()) return t;
    header = csvRecord(lines[0]);
    const auto column = [&](const char* name) {
        const qsizetype i = header.indexOf(QString::fromLatin1(name), 0);
        EXPECT_GE(i, 0) << "no column " << name << " in " << header.join(',').toStdString();
        return i;
    };
    const qsizetype caixas = column("CAIXAS"), peso = column("PESO"), valor = column("VALOR_TOTAL");
    if (caixas < 0 || peso < 0 || valor < 0) return t;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList cells = csvRecord(lines[i]);
        EXPECT_EQ(cells.size(), header.size()) << "line " << i;
        if (cells.size() != header.size()) continue;
        ++t.rows;
        bool ok = true;
        t.caixas += cells[caixas].toDouble(&ok);
        EXPECT_TRUE(ok) << cells[caixas].toStdString();
        t.peso += cells[peso].isEmpty() ? 0.0 : cells[peso].toDouble(&ok);
        EXPECT_TRUE(ok) << cells[peso].toStdString();
        t.valor += cells[valor].isEmpty() ? 0.0 : cells[valor].toDouble(&ok);
        EXPECT_TRUE(ok) << cells[valor].toStdString();
    }
    return t;
}

QString pdfText(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!p.waitForStarted()) return {};
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Digits only: the page's thousands and decimal separators follow the locale, the digits do not.
QString digits(QString text) {
    text.remove(u'.');
    text.remove(u',');
    return text;
}

class BatchTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString file(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
};

TEST_F(BatchTest, DefaultsWriteCsvAndPdfWhoseTotalsMatchTheTables) {
    const QString db = pinnedDemo();
    const Totals want = expectedDefaults(db);
    ASSERT_GT(want.caixas, 0) << "the fixture should hold stock under the default filters";

    const BatchRun r = runBatch({"--db", db, "--out", file("estoque.csv"), "--out", file("estoque.pdf")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("%1 rows").arg(want.rows))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("2 files"))) << r.out.toStdString();

    QStringList header;
    const Totals got = csvTotals(file("estoque.csv"), header);
    EXPECT_EQ(got.rows, want.rows);
    EXPECT_DOUBLE_EQ(got.caixas, want.caixas);
    EXPECT_NEAR(got.peso, want.peso, 1e-6);
    EXPECT_NEAR(got.valor, want.valor, 1e-4);

    const QString page = pdfText(file("estoque.pdf"));
    EXPECT_TRUE(page.contains(QStringLiteral("Estoque Físico Valorizado Sintético"))) << page.left(2000).toStdString();
    const QString numbers = digits(page);
    EXPECT_TRUE(numbers.contains(digits(QString::number(want.peso, 'f', 3))))
        << "total weight " << want.peso << " not on the pages";
    EXPECT_TRUE(numbers.contains(digits(QString::number(want.valor, 'f', 3))))
        << "total value " << want.valor << " not on the pages";
}

TEST_F(BatchTest, CsvHoldsIsoDatesAndCLocaleNumbers) {
    const QString db = pinnedDemo();
    const BatchRun r = runBatch({"--db", db, "--set", "rdgOpcoesAnaliticoSintetico=1", "--out", file("a.csv")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    QFile f(file("a.csv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    // The analytic listing carries entry dates: they are written as ISO date-times, never dd/mm/yyyy.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral(",\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d(,|\\n)"))))
        << text.left(1000).toStdString();
    EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("\\d\\d/\\d\\d/\\d{4}"))));
    // No number in the locale's decimal comma: a comma-decimal number would split into two cells.
    QStringList header;
    const Totals got = csvTotals(file("a.csv"), header);
    EXPECT_GT(got.rows, 0);
    // The parameters the query echoes are named after themselves, and the base date reads as a date.
    for (const QString& h : header) EXPECT_FALSE(h.startsWith(u'?')) << h.toStdString();
    EXPECT_TRUE(header.contains(QStringLiteral(":P_LINHA"))) << header.join(',').toStdString();
    const qsizetype base = header.indexOf(QStringLiteral(":DATA_BASE"));
    ASSERT_GE(base, 0) << header.join(',').toStdString();
    const QStringList first = csvRecord(text.section(u'\n', 1, 1));
    ASSERT_GT(first.size(), base);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"))
                    .match(first[base])
                    .hasMatch())
        << first[base].toStdString();
}

// --csv-br: the same rows for a Brazilian spreadsheet, cell for cell the machine CSV's with ';' between
// fields, a decimal comma and dd/mm/yyyy dates, after a UTF-8 byte-order mark; a text holding ';' is quoted.
TEST_F(BatchTest, CsvForABrazilianSpreadsheetHoldsTheMachineCsvsCells) {
    const QString db = pinnedDemo();
    const BatchRun machine =
        runBatch({"--db", db, "--set", "rdgOpcoesAnaliticoSintetico=1", "--out", file("m.csv")});
    ASSERT_EQ(machine.status, 0) << machine.err.toStdString();
    const BatchRun br =
        runBatch({"--db", db, "--set", "rdgOpcoesAnaliticoSintetico=1", "--csv-br", "--out", file("br.csv")});
    ASSERT_EQ(br.status, 0) << br.err.toStdString();
    auto read = [](const QString& path) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    };
    const QByteArray m = read(file("m.csv")), b = read(file("br.csv"));
    EXPECT_FALSE(m.startsWith("\xEF\xBB\xBF"));
    ASSERT_TRUE(b.startsWith("\xEF\xBB\xBF"));
    const QStringList mLines = QString::fromUtf8(m).split(u'\n', Qt::SkipEmptyParts);
    const QStringList bLines = QString::fromUtf8(b.mid(3)).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(mLines.size(), bLines.size());
    ASSERT_GT(mLines.size(), 1);
    static const QRegularExpression number(QStringLiteral("^-?\\d+(\\.\\d+)?(e[+-]\\d+)?$"));
    static const QRegularExpression isoDate(QStringLiteral("^(\\d{4})-(\\d\\d)-(\\d\\d) (.*)$"));
    int numbers = 0, dates = 0;
    // The base date the query echoes is each run's own moment.
    const qsizetype moment = csvRecord(mLines[0]).indexOf(QStringLiteral(":DATA_BASE"));
    for (qsizetype i = 0; i < mLines.size(); ++i) {
        const QStringList mc = csvRecord(mLines[i]), bc = csvRecord(bLines[i], u';');
        ASSERT_EQ(mc.size(), bc.size()) << bLines[i].toStdString();
        for (qsizetype c = 0; c < mc.size(); ++c) {
            if (i > 0 && c == moment) continue;
            QString want = mc[c];
            if (i > 0 && number.match(want).hasMatch() && want.contains(u'.')) {
                want.replace(u'.', u',');
                ++numbers;
            } else if (const auto d = isoDate.match(want); i > 0 && d.hasMatch()) {
                want = d.captured(3) + u'/' + d.captured(2) + u'/' + d.captured(1) + u' ' + d.captured(4);
                ++dates;
            }
            EXPECT_EQ(bc[c], want) << "line " << i << ", column " << c;
        }
    }
    EXPECT_GT(numbers, 0);
    EXPECT_GT(dates, 0);
    // A cell holding the separator is quoted, so that a spreadsheet keeps it one cell.
    EXPECT_EQ(zdb::csvCell(QStringLiteral("a;b"), false, zdb::CsvStyle::brazilianSpreadsheet()),
              QStringLiteral("\"a;b\""));
    EXPECT_EQ(zdb::csvCell(QStringLiteral("a,b"), false, zdb::CsvStyle::brazilianSpreadsheet()),
              QStringLiteral("a,b"));
    EXPECT_EQ(zdb::csvCell(QStringLiteral("=1+1"), false, zdb::CsvStyle::brazilianSpreadsheet()),
              QStringLiteral("'=1+1"));
    EXPECT_EQ(zdb::csvCell(QStringLiteral("-12,5"), false, zdb::CsvStyle::brazilianSpreadsheet()),
              QStringLiteral("-12,5"));
}

TEST_F(BatchTest, StockDaysBelowTheStartStopWithTheFormsMessageAndWriteNothing) {
    const QString db = pinnedDemo();
    const BatchRun r = runBatch({"--db", db, "--set", "EdtDiasEstoqueIni=10", "--set", "EdtDiasEstoqueFim=5", "--out",
                            file("x.csv")});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, QStringLiteral("ATENÇÃO! A quantidade de Dias Estoque Final não pode ser menor que a quantidade "
                                    "de Dias Estoque Inicial. Por favor verifique.\n"));
    EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    EXPECT_FALSE(QFile::exists(file("x.csv")));
}

struct RefusedCase {
    QStringList args;
    const char* says;
};

TEST_F(BatchTest, UnknownControlsAndValuesAControlCannotTakeAreRefusedBeforeTheRun) {
    const QString db = pinnedDemo();
    const std::vector<RefusedCase> cases{
        {{"--set", "edtNaoExiste=1"}, "edtNaoExiste"},
        {{"--set", "edtEmpresa=1"}, "did you mean edt_empresa?"},
        {{"--set", "ckbMix=1"}, "did you mean ckbMixProduto"},
        {{"--set", "zzz=1"}, "est026-batch --list-filters lists them"},
        {{"--set", "B_Visualiza=1"}, "B_Visualiza"},
        {{"--set", "chkTendal=2"}, "takes 0 or 1"},
        {{"--set", "rdgOpcoesAnaliticoSintetico=5"}, "item index"},
        {{"--set", "Chk_Periodo=1", "--set", "DT_Inicial=2025-06-01"}, "dd/mm/yyyy"},
        {{"--set", "DT_Final=30/06/2025"}, "disabled"},
        {{"--set", "EdtDiasEstoqueIni=abc"}, "does not take"},
        {{"--set", "semIgual"}, "NAME=VALUE"},
        {{"--out", file("r.txt")}, ".pdf, .xlsx, .csv or .html"},
    };
    for (const RefusedCase& c : cases) {
        QStringList args{"--db", db};
        args << c.args;
        if (!c.args.contains(QStringLiteral("--out"))) args << "--out" << file("r.csv");
        const BatchRun r = runBatch(args);
        EXPECT_EQ(r.status, 2) << c.args.join(' ').toStdString() << ": " << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromLatin1(c.says))) << c.args.join(' ').toStdString() << ": "
                                                                 << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(file("r.csv"))) << c.args.join(' ').toStdString();
    }
}

// The names --set takes are listed with the caption the form shows beside each control and what it takes,
// and match in any letter case.
TEST_F(BatchTest, FilterNamesAreListedWithTheirCaptionsAndMatchInAnyLetterCase) {
    const BatchRun list = runBatch({"--list-filters"});
    ASSERT_EQ(list.status, 0) << list.err.toStdString();
    EXPECT_TRUE(list.err.isEmpty()) << list.err.toStdString();
    const BatchRun help = runBatch({"--help"});
    ASSERT_EQ(help.status, 0) << help.err.toStdString();
    const struct {
        const char* name;
        const char* caption;
        const char* kind;
    } controls[] = {
        {"edt_empresa", "Empresa", "field"},
        {"Edt_Almoxarifado", "Almoxarifado", "field"},
        {"edLinha", "Linha de Produto", "field"},
        {"edtMixProduto", "Mix de Produto", "once the box before it is ticked"},
        {"MemoSIF", "SIF", "list"},
        {"edtEspecieMovimento", "Espécie Movimento", "list"},
        {"chkTendal", "Tendal", "check box: 0 or 1"},
        {"edtDataBase", "Data Base", "date: dd/mm/yyyy"},
        {"DT_Final", "Data Produção [...] a", "date"},
        {"EdtDiasEstoqueFim", "Dias Estoque [...] à", "field"},
        {"ckbListarCaixasProducaoBloqueada", "Listar Caixas com Produção \"Bloqueada\"", "check box"},
        {"rdgOpcoesAnaliticoSintetico", "Opções", "choice: 0 Sintético (por Produto), 1 Analítico"},
    };
    const QStringList lines = list.out.split(u'\n');
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^  \\S"))).size(), 25) << list.out.toStdString();
    for (const auto& c : controls) {
        const QString name = QString::fromUtf8(c.name);
        const QStringList line = lines.filter(QRegularExpression(QStringLiteral("^  %1 ").arg(name)));
        ASSERT_EQ(line.size(), 1) << c.name << "\n" << list.out.toStdString();
        EXPECT_TRUE(line[0].contains(QStringLiteral(" %1 ").arg(QString::fromUtf8(c.caption)))) << line[0].toStdString();
        EXPECT_TRUE(line[0].contains(QString::fromUtf8(c.kind))) << line[0].toStdString();
        EXPECT_TRUE(help.out.contains(line[0])) << c.name;
    }

    // any letter case, as a user types a name read off the list
    const QString db = pinnedDemo();
    const BatchRun exact = runBatch({"--db", db, "--set", "edLinha=2", "--out", file("exact.csv")});
    const BatchRun lower = runBatch({"--db", db, "--set", "edlinha=2", "--out", file("lower.csv")});
    const BatchRun upper = runBatch({"--db", db, "--set", "EDT_EMPRESA=1", "--out", file("upper.csv")});
    ASSERT_EQ(exact.status, 0) << exact.err.toStdString();
    ASSERT_EQ(lower.status, 0) << lower.err.toStdString();
    EXPECT_EQ(upper.status, 0) << upper.err.toStdString();
    QFile a(file("exact.csv")), b(file("lower.csv"));
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    // The base date of a run without one is the run's own moment, to the second: runs a second apart differ
    // there only.
    const auto withoutMoment = [](QByteArray csv) {
        return QString::fromUtf8(csv).replace(
            QRegularExpression(QStringLiteral("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d")), QStringLiteral("<moment>"));
    };
    const QString rows = withoutMoment(a.readAll());
    EXPECT_EQ(rows, withoutMoment(b.readAll()));
    EXPECT_GT(rows.count(u'\n'), 1);
}

// Every file in the folder, hidden ones included: a stopped run leaves neither its files nor parts of them.
QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

// A scheduled run has nobody to weigh what the form says: any message of the form stops it (exit 2, the
// message on stderr) and no file is written, even where the form itself would go on with the rest.
TEST_F(BatchTest, AMessageOfTheFormStopsTheRunWithExitTwoAndWritesNoFile) {
    const QString db = pinnedDemo();
    const struct {
        const char* setting;
        QStringList says;
    } cases[] = {
        {"MemoSIF=abc", {"Campo Inválido: abc"}},
        {"MemoSIF=1\\nabc", {"Campo Inválido: abc"}},
        {"MemoSIF=12x\\n", {"Campo Inválido: 12x"}},
        {"MemoSIF=1234\\n2546", {}},
        // letters in a number field: the control named, as any setting the form refused
        {"edt_empresa=abc", {"--set edt_empresa=abc", "Número inválido"}},
        {"EdtProduto=12a", {"--set EdtProduto=12a"}},
    };
    for (const auto& c : cases) {
        QTemporaryDir out;
        const BatchRun r = runBatch({"--db", db, "--set", QString::fromUtf8(c.setting), "--out",
                                     out.filePath("s.csv"), "--out", out.filePath("s.xlsx"), "--out", out.filePath("s.pdf")});
        if (c.says.isEmpty()) { // a list the form takes whole runs as ever
            EXPECT_EQ(r.status, 0) << c.setting << ": " << r.err.toStdString();
            EXPECT_EQ(filesIn(out.path()).size(), 3) << c.setting;
            continue;
        }
        EXPECT_EQ(r.status, 2) << c.setting << ": " << r.err.toStdString();
        for (const QString& text : c.says)
            EXPECT_TRUE(r.err.contains(text)) << c.setting << ": " << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << c.setting << ": " << r.out.toStdString();
        EXPECT_EQ(filesIn(out.path()), QStringList()) << c.setting;
    }
}

// One output that cannot be written fails the run, and the others of the set are not left behind either.
TEST_F(BatchTest, AnOutputThatCannotBeWrittenLeavesNoneOfTheOthers) {
    const QString db = pinnedDemo();
    const BatchRun r = runBatch({"--db", db, "--out", file("a.csv"), "--out", file("a.pdf"), "--out",
                                 file("falta/a.xlsx")});
    EXPECT_EQ(r.status, 1) << r.err.toStdString();
    EXPECT_FALSE(r.err.isEmpty());
    EXPECT_EQ(filesIn(dir.path()), QStringList());

    // and a run that writes them all leaves exactly its files, an older file of the same name replaced
    QFile old(file("b.csv"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    const BatchRun ok = runBatch({"--db", db, "--out", file("b.csv"), "--out", file("b.xlsx")});
    ASSERT_EQ(ok.status, 0) << ok.err.toStdString();
    EXPECT_EQ(filesIn(dir.path()), QStringList({"b.csv", "b.xlsx"}));
    QFile csv(file("b.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    EXPECT_NE(csv.readAll(), QByteArray("old")) << "the older file was not replaced";
}

TEST(Programs, HelpPrintsTheUsageOnStdoutAndExitsZero) {
    struct Case {
        const char* program;
        const char* says;
    } cases[] = {
        {"est026-batch", "1 Portuguese, 2 Spanish, 3 English"},
        {"est026-batch", "--locale NAME"},
        {"est026-host", "1 Portuguese, 2 Spanish, 3 English"},
        {"suitedb", "suitedb create FILE"},
    };
    for (const Case& c : cases) {
        // No display and no runtime folder, as under cron: the usage comes all the same, stderr stays empty.
        const BatchRun r = runProgram(c.program, {"--help"}, {"XDG_RUNTIME_DIR"});
        EXPECT_EQ(r.status, 0) << c.program << ": " << r.err.toStdString();
        EXPECT_TRUE(r.out.startsWith(QStringLiteral("usage"))) << c.program << ": " << r.out.toStdString();
        EXPECT_TRUE(r.out.contains(QString::fromLatin1(c.says))) << c.program << ": " << r.out.toStdString();
        EXPECT_TRUE(r.err.isEmpty()) << c.program << ": " << r.err.toStdString();
    }
}

TEST_F(BatchTest, NumbersFollowTheChosenLocaleAndBrazilianWhenNoneWasChosen) {
    const QString db = pinnedDemo();
    // A weight or value with thousands and three decimals, in each convention.
    const QRegularExpression brazilian(QStringLiteral("\\b\\d{1,3}(\\.\\d{3})+,\\d{3}\\b"));
    const QRegularExpression english(QStringLiteral("\\b\\d{1,3}(,\\d{3})+\\.\\d{3}\\b"));
    const QStringList noLocale{"LANG", "LC_ALL", "LC_NUMERIC", "XDG_RUNTIME_DIR"};
    struct Case {
        const char* name;
        QStringList extraArgs;
        QList<QPair<QString, QString>> env;
        bool brazilianWanted;
    } cases[] = {
        {"cron: nothing set", {}, {}, true},
        {"C locale", {}, {{"LANG", "C.UTF-8"}}, true},
        {"environment chose English", {}, {{"LANG", "en_US.UTF-8"}}, false},
        {"option over the environment", {"--locale", "pt_BR"}, {{"LC_ALL", "en_US.UTF-8"}}, true},
        {"option English", {"--locale", "en_US"}, {}, false},
    };
    for (const Case& c : cases) {
        QStringList args{"--db", db, "--out", file("l.pdf")};
        args << c.extraArgs;
        const BatchRun r = runBatch(args, noLocale, c.env);
        ASSERT_EQ(r.status, 0) << c.name << ": " << r.err.toStdString();
        // Nothing but the program's own lines: without a runtime folder Qt would complain here.
        EXPECT_TRUE(r.err.isEmpty()) << c.name << ": " << r.err.toStdString();
        const QString page = pdfText(file("l.pdf"));
        EXPECT_EQ(page.contains(brazilian), c.brazilianWanted) << c.name << "\n" << page.left(1500).toStdString();
        EXPECT_EQ(page.contains(english), !c.brazilianWanted) << c.name << "\n" << page.left(1500).toStdString();
    }
}

TEST_F(BatchTest, AnUnknownLocaleIsAWrongCommandLine) {
    const BatchRun r = runBatch({"--db", "x.db", "--locale", "xx_QQ", "--out", file("u.csv")});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("--locale 'xx_QQ'"))) << r.err.toStdString();
}

TEST_F(BatchTest, AnErrorExitsOneWithItsText) {
    const BatchRun r = runBatch({"--db", dir.filePath(QStringLiteral("nao-existe.db")), "--out", file("e.csv")});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("nao-existe.db"))) << r.err.toStdString();
}

} // namespace
