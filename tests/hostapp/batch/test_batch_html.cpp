// est026-batch --out FILE.html opened in a real browser: headless Chromium renders the page to a PNG with
// no console message and no network request, on every backend the build has, and the page's grand total is
// the CSV's. A line description full of markup reaches the page as text.
#include "TestDirs.h"
#include "BatchEnvironment.h"
#include "OdbcTargets.h"
#include "PgDemo.h"
#include "PgPlant.h"
#include "ScratchPath.h"
#include "SuiteDb.h"
#include "report/FormatMask.h"
#include "libpq/PgLink.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

constexpr long long kBoxes = 2000;
const char* const kHostile = "<script>alert(1)</script>&\"Cia\" ";

QString chromium() {
    return QStandardPaths::findExecutable(QStringLiteral("chromium-headless-shell"));
}

// What the browser did with a page: its PNG, what it logged from the page, the URLs its network stack saw.
struct Rendered {
    bool ran = false;
    QString png;
    QStringList console;
    QStringList requests;
    QString log;
};

// Renders PAGE with a fresh profile and a network log; the flags keep the browser itself off the network.
Rendered renderAt(const QString& page, const QString& workDir, const QString& pngName, const QString& size) {
    Rendered r;
    const QString profile = workDir + QStringLiteral("/profile-") + pngName;
    const QString netLog = workDir + QStringLiteral("/net-") + pngName + QStringLiteral(".json");
    r.png = workDir + u'/' + pngName;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(chromium(),
            {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
             QStringLiteral("--no-first-run"), QStringLiteral("--disable-background-networking"),
             QStringLiteral("--disable-component-update"), QStringLiteral("--disable-sync"),
             QStringLiteral("--user-data-dir=") + profile, QStringLiteral("--enable-logging=stderr"),
             QStringLiteral("--v=0"), QStringLiteral("--log-net-log=") + netLog,
             QStringLiteral("--window-size=") + size, QStringLiteral("--hide-scrollbars"),
             QStringLiteral("--screenshot=") + r.png, QUrl::fromLocalFile(page).toString()});
    if (!p.waitForStarted() || !p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.ran = p.exitStatus() == QProcess::NormalExit;
    r.log = QString::fromUtf8(p.readAll());
    for (const QString& line : r.log.split(u'\n'))
        if (line.contains(QStringLiteral(":CONSOLE"))) r.console << line;
    QFile f(netLog);
    if (f.open(QIODevice::ReadOnly)) {
        const QJsonObject doc = QJsonDocument::fromJson(f.readAll()).object();
        for (const QJsonValue& e : doc.value(QStringLiteral("events")).toArray()) {
            const QJsonObject params = e.toObject().value(QStringLiteral("params")).toObject();
            for (const char* key : {"url", "original_url", "host"})
                if (params.contains(QLatin1String(key)))
                    r.requests << params.value(QLatin1String(key)).toString();
        }
    } else {
        r.requests << QStringLiteral("(no network log written)");
    }
    r.requests.removeDuplicates();
    return r;
}

// How PAGE lays out in a 412-px-wide window (a phone's): a copy of it with the page's script ban lifted
// and a probe appended, whose findings Chromium's dump of the DOM carries in the title.
struct PhoneLayout {
    bool ran = false;
    int scrollWidth = -1; // the page's width: more than the window's means part of it is off the screen
    int cutCells = -1;    // number cells (and the summary's figures) whose text does not fit their box
    int cells = -1;       // the number cells looked at
    QString log;
};

PhoneLayout phoneLayout(const QString& page, const QString& workDir) {
    PhoneLayout l;
    QFile in(page);
    if (!in.open(QIODevice::ReadOnly)) return l;
    QString html = QString::fromUtf8(in.readAll());
    html.remove(QRegularExpression(QStringLiteral("<meta http-equiv=\"Content-Security-Policy\"[^>]*>")));
    html.replace(QStringLiteral("</body>"),
                 QStringLiteral(
                     "<script>const c=[...document.querySelectorAll('main span.n,#summary dd,#unvalued td')];"
                     "document.title='probe '+document.documentElement.scrollWidth+' '+"
                     "c.filter(e=>e.scrollWidth>e.clientWidth+1).length+' '+c.length;</script></body>"));
    const QString probe = workDir + QStringLiteral("/phone-probe.html");
    QFile out(probe);
    if (!out.open(QIODevice::WriteOnly) || out.write(html.toUtf8()) < 0) return l;
    out.close();
    QProcess p;
    p.start(chromium(),
            {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
             QStringLiteral("--no-first-run"), QStringLiteral("--disable-background-networking"),
             QStringLiteral("--user-data-dir=") + workDir + QStringLiteral("/profile-phone"),
             QStringLiteral("--hide-scrollbars"), QStringLiteral("--window-size=412,915"),
             QStringLiteral("--dump-dom"), QUrl::fromLocalFile(probe).toString()});
    if (!p.waitForStarted() || !p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return l;
    }
    l.ran = p.exitStatus() == QProcess::NormalExit;
    const QString dom = QString::fromUtf8(p.readAllStandardOutput());
    l.log = QString::fromUtf8(p.readAllStandardError());
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("<title>probe (\\d+) (\\d+) (\\d+)</title>")).match(dom);
    if (m.hasMatch()) {
        l.scrollWidth = m.captured(1).toInt();
        l.cutCells = m.captured(2).toInt();
        l.cells = m.captured(3).toInt();
    }
    return l;
}

Rendered render(const QString& page, const QString& workDir, const QString& pngName) {
    return renderAt(page, workDir, pngName, QStringLiteral("1280,2400"));
}

// The bytes of a PNG that is not a blank page: several colours over a sizeable picture.
bool looksDrawn(const QString& png) {
    const QImage img(png);
    if (img.isNull() || img.width() < 800 || img.height() < 600) return false;
    QSet<QRgb> colours;
    for (int y = 0; y < img.height(); y += 7)
        for (int x = 0; x < img.width(); x += 7)
            colours.insert(img.pixel(x, y));
    return colours.size() > 10;
}

// The detector itself: a page that fetches is seen fetching, a page that logs is seen logging.
TEST(BrowserCheck, SeesAPageThatFetchesOrLogs) {
    if (chromium().isEmpty()) GTEST_SKIP() << "chromium-headless-shell is not installed (scripts/setup.sh)";
    QTemporaryDir dir;
    const QString page = dir.filePath(QStringLiteral("fetches.html"));
    QFile f(page);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Port 9 of this machine (discard): nothing answers, but the request is made.
    f.write("<!DOCTYPE html><html><body><img src=\"http://127.0.0.1:9/x.png\">"
            "<script>console.error('boom')</script></body></html>");
    f.close();
    const Rendered r = render(page, dir.path(), QStringLiteral("fetches.png"));
    ASSERT_TRUE(r.ran) << r.log.toStdString();
    EXPECT_TRUE(r.requests.join(u' ').contains(QStringLiteral("127.0.0.1:9")))
        << r.requests.join(u' ').toStdString();
    EXPECT_TRUE(r.console.join(u' ').contains(QStringLiteral("boom"))) << r.log.toStdString();
}

enum class Kind { File, Postgres, OdbcSqlite, OdbcPostgres };

struct Case {
    const char* name;
    Kind kind;
    bool analytic;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class BatchHtml : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        if (chromium().isEmpty())
            GTEST_SKIP() << "chromium-headless-shell is not installed (scripts/setup.sh)";
        const Case& c = GetParam();
        const bool server = c.kind == Kind::Postgres || c.kind == Kind::OdbcPostgres;
        if (server && !pgtest::available()) GTEST_SKIP() << "EST_PG_URI names no test cluster";
        if (c.kind == Kind::OdbcSqlite && odbctest::sqliteDriver().empty())
            GTEST_SKIP() << "no SQLite ODBC driver";
        if (c.kind == Kind::OdbcPostgres && odbctest::postgresDriver().empty()) GTEST_SKIP() << "no psqlODBC";
        if (server) {
            const std::string uri = pgtest::demoDatabaseUri(kBoxes, "zepra_demo");
            const std::string admin = pgtest::adminUriFor(pgtest::databaseOf(uri));
            pgtest::pinServerClock(admin);
            zdb::libpq::PgLink(admin).exec(std::string("UPDATE zepra_ven.linha SET descricao = '") +
                                                kHostile + "' || codigo_linha");
            db_ = c.kind == Kind::Postgres
                      ? QString::fromStdString(uri)
                      : QStringLiteral("odbc+postgresql:") +
                            QString::fromStdString(odbctest::postgresConnectionString(uri));
        } else {
            const QString file = testsupport::demoDatabase(kBoxes);
            const zdb::Handle h = testsupport::connectHost(file);
            testsupport::pinServerClockToDemoToday(h);
            zdb::Session::defaultSession().closeConnection(h);
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(file.toUtf8().constData(), &db), SQLITE_OK);
            const std::string sql =
                std::string("UPDATE zepra_ven__linha SET DESCRICAO = '") + kHostile + "' || CODIGO_LINHA";
            ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
                << sqlite3_errmsg(db);
            sqlite3_close(db);
            db_ = c.kind == Kind::File
                      ? file
                      : QStringLiteral("odbc+sqlite:") +
                            QString::fromStdString(odbctest::sqliteConnectionString(file.toStdString()));
        }
    }
    QString db_;
    QTemporaryDir dir_;
};

TEST_P(BatchHtml, BrowserShowsThePageWithoutNetworkAndItsTotalIsTheCsvs) {
    const Case& c = GetParam();
    const QString html = dir_.filePath(QStringLiteral("est026.html"));
    const QString csv = dir_.filePath(QStringLiteral("est026.csv"));
    QProcess batch;
    batch.setProcessEnvironment(testsupport::batchEnvironment(testsupport::rolePassword()));
    QStringList args{QStringLiteral("--db"), db_, QStringLiteral("--locale"), QStringLiteral("pt_BR")};
    if (c.analytic) args << QStringLiteral("--set") << QStringLiteral("rdgOpcoesAnaliticoSintetico=1");
    args << QStringLiteral("--out") << csv << QStringLiteral("--out") << html;
    batch.start(testdirs::binDir() + "/est026-batch", args);
    ASSERT_TRUE(batch.waitForFinished(240000));
    ASSERT_EQ(batch.exitCode(), 0) << batch.readAllStandardError().toStdString();

    QFile f(html);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(f.readAll());

    // The grand total, as the page prints it, is the CSV's, in the report's mask and locale.
    const pgtest::StockTotals totals = pgtest::csvTotals(csv.toStdString());
    ASSERT_GT(totals.rows, 0);
    const QLocale ptBr(QLocale::Portuguese, QLocale::Brazil);
    static const QRegularExpression grand(QStringLiteral("id=\"total-valor\">([^<]*)<"));
    const QRegularExpressionMatch m = grand.match(page);
    ASSERT_TRUE(m.hasMatch());
    EXPECT_EQ(m.captured(1), report::formatMask(QStringLiteral("#,0.000;-#,0.000"), totals.valor, ptBr));
    static const QRegularExpression boxes(QStringLiteral("id=\"total-caixas\">([^<]*)<"));
    EXPECT_EQ(boxes.match(page).captured(1),
              report::formatMask(QStringLiteral("#,0;-#,0"), totals.caixas, ptBr));

    // What came from the database is text on the page, never markup.
    EXPECT_FALSE(page.contains(QStringLiteral("<script"), Qt::CaseInsensitive));
    EXPECT_TRUE(page.contains(QStringLiteral("&lt;script&gt;alert(1)&lt;/script&gt;&amp;&quot;Cia&quot;")));
    // Three charts, inline; analytic rows fold under their products.
    EXPECT_EQ(page.count(QStringLiteral("<svg")), 3);
    if (c.analytic)
        EXPECT_GT(page.count(QStringLiteral("<details>")), 0);
    else
        EXPECT_EQ(page.count(QStringLiteral("<details>")), 0);

    const Rendered r = render(html, dir_.path(), QStringLiteral("page.png"));
    ASSERT_TRUE(r.ran) << r.log.toStdString();
    EXPECT_TRUE(r.console.isEmpty()) << r.console.join(u'\n').toStdString();
    EXPECT_TRUE(r.requests.isEmpty()) << r.requests.join(u' ').toStdString();
    EXPECT_TRUE(looksDrawn(r.png));
    const QString look = ScratchPath(QStringLiteral("batch_html_%1.png").arg(QString::fromLatin1(c.name)));
    QFile::remove(look);
    QFile::copy(r.png, look);

    // The summary opens the page: the grand total's value and what has no value, said and listed.
    const qsizetype summary = page.indexOf(QStringLiteral("<section id=\"summary\""));
    ASSERT_GT(summary, 0);
    EXPECT_LT(summary, page.indexOf(QStringLiteral("<main")));
    EXPECT_TRUE(page.contains(QStringLiteral("<dt>Valor total</dt><dd>") +
                              report::formatMask(QStringLiteral("#,0.00;-#,0.00"), totals.valor, ptBr) +
                              u'<'));
    ASSERT_GT(totals.pesoSemValor, 0) << "the demo has products without cost";
    EXPECT_TRUE(
        page.contains(QStringLiteral("<dt>Sem valor (sem custo)</dt><dd>") +
                      report::formatMask(QStringLiteral("#,0.000;-#,0.000"), totals.pesoSemValor, ptBr) +
                      QStringLiteral(" kg em ") +
                      report::formatMask(QStringLiteral("#,0;-#,0"), totals.caixasSemValor, ptBr) +
                      QStringLiteral(" caixas")));
    EXPECT_TRUE(page.contains(QStringLiteral("<table id=\"unvalued\">")));
    // A value the report leaves blank reads "sem valor", never a made-up zero: the unit and the total of each
    // such row (in the analytic mode, of its product's summary too).
    EXPECT_GE(page.count(QStringLiteral("<span class=\"n nv\">sem valor</span>")), 2);

    // On a phone (412 px wide) the page is no wider than the screen and no number is cut.
    const PhoneLayout phone = phoneLayout(html, dir_.path());
    ASSERT_TRUE(phone.ran) << phone.log.toStdString();
    ASSERT_GT(phone.cells, 0) << phone.log.toStdString();
    EXPECT_LE(phone.scrollWidth, 412);
    EXPECT_EQ(phone.cutCells, 0);
    const Rendered small =
        renderAt(html, dir_.path(), QStringLiteral("phone.png"), QStringLiteral("412,2400"));
    ASSERT_TRUE(small.ran) << small.log.toStdString();
    const QString phoneLook =
        ScratchPath(QStringLiteral("batch_html_%1_412px.png").arg(QString::fromLatin1(c.name)));
    QFile::remove(phoneLook);
    QFile::copy(small.png, phoneLook);
}

const Case kCases[] = {
    {"embedded", Kind::File, false},
    {"embedded_analytic", Kind::File, true},
    {"odbc_sqlite", Kind::OdbcSqlite, false},
    {"postgresql", Kind::Postgres, false},
    {"postgresql_analytic", Kind::Postgres, true},
    {"odbc_postgresql", Kind::OdbcPostgres, false},
};

INSTANTIATE_TEST_SUITE_P(Backends, BatchHtml, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

} // namespace
