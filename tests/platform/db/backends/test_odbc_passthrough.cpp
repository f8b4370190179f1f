// The plain ODBC form: the suite's statements reach the server as written, named parameters as bound markers.
// Proven on PostgreSQL through psqlODBC, with statements that server understands as written; and connections
// that fail say which data source failed, never with its password.
#include "Database.h"
#include "DbError.h"
#include "OdbcTargets.h"
#include "PgDemo.h"
#include "Query.h"
#include "Session.h"
#include "backend/BackendRegistry.h"
#include "odbc/OdbcBackend.h"
#include "odbc/OdbcServerNames.h"

#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zdb;

namespace {

// Has to run before a connection is opened by an "odbc:" server name, as the registry finds the
// backend by that name.
void useOdbcBackend() {
    odbc::registerServerNames(BackendRegistry::instance(), std::make_shared<odbc::OdbcBackend>());
}

// A connection of the engine to the test cluster's maintenance database through psqlODBC, as given.
class PassThrough : public ::testing::Test {
protected:
    // A skip returns from here at once, leaving handle_ at 0 and db_ empty. GoogleTest still calls
    // TearDown after that, which is why TearDown must cope with both.
    void SetUp() override {
        if (!pgtest::available()) GTEST_SKIP() << "EST_PG_URI names no test cluster";
        if (odbctest::postgresDriver().empty()) GTEST_SKIP() << "psqlODBC is not installed";
        useOdbcBackend();
        ParamList p;
        p.setValue(
            QStringLiteral("SERVER NAME"),
            QString::fromStdString("odbc:" + odbctest::postgresConnectionString(pgtest::maintenanceUri())));
        handle_ = Session::defaultSession().openConnection(p);
        db_ = std::make_unique<Database>(QStringLiteral("odbc_pass"));
        db_->attach(handle_);
    }
    void TearDown() override {
        // The database lets go of the connection before the session closes it.
        db_.reset();
        if (handle_) Session::defaultSession().closeConnection(handle_);
    }
    // Finds the connection through the alias db_ was created with. Binding comes after setSql
    // because the parameters a callback looks up are those of the statement just set. The caller
    // owns the returned query, which is already open on its first row.
    std::unique_ptr<Query> open(const QString& sql, const std::function<void(Query&)>& bind = {}) {
        auto q = std::make_unique<Query>(QStringLiteral("odbc_pass"));
        q->setSql({sql});
        if (bind) bind(*q);
        q->open();
        return q;
    }
    // Turns a refusal into a text that can be compared. A statement that unexpectedly succeeds
    // gives "no error", so the failing expectation shows what happened.
    QString error(const QString& sql) {
        try {
            open(sql);
        } catch (const DbError& e) {
            return e.message();
        }
        return QStringLiteral("no error");
    }
    Handle handle_ = 0;
    std::unique_ptr<Database> db_;
};

// :a and :A are one parameter, and values are bound here in another order than the statement uses
// them. With a = 2 and b = 3, soma is 5 and dez is 20; a mix-up by position would change both. The
// accented text checks the encoding on the way out and back.
TEST_F(PassThrough, NamedParametersBindByNameAndRepeat) {
    auto q = open(QStringLiteral(
                      "select cast(:a as integer) + cast(:b as integer) as soma, cast(:A as integer) * 10 as "
                      "dez, :texto || '!' as texto"),
                  [](Query& q) {
                      q.paramByName(QStringLiteral("b")).setAsFloat(3);
                      q.paramByName(QStringLiteral("a")).setAsInteger(2);
                      q.paramByName(QStringLiteral("texto")).setAsString(QStringLiteral("Coração"));
                  });
    EXPECT_DOUBLE_EQ(q->fieldByName(QStringLiteral("soma")).asFloat(), 5);
    EXPECT_DOUBLE_EQ(q->fieldByName(QStringLiteral("dez")).asFloat(), 20);
    EXPECT_EQ(q->fieldByName(QStringLiteral("texto")).asString(), QStringLiteral("Coração!"));
}

TEST_F(PassThrough, ColonsInLiteralsAndDoubledColonsAreNotParameters) {
    const struct {
        const char* sql;
        const char* expected;
    } cases[] = {
        {"select '10:30:00' as v", "10:30:00"},
        {"select 'a:b' || :p as v", "a:bx"},
        {"select 'x::y' as v", "x::y"},
        {"select \"v\" from (select 'q:w' as \"v\") t", "q:w"},
        // the engine's doubled colon is one colon on the wire: an array slice for this server
        {"select cast((array[10,20,30])[2::3] as text) as v", "{20,30}"},
        {"select :p as v -- a comment's ?1 and :x are text for the server\n", "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        std::unique_ptr<Query> q;
        // The assertion ends the test if opening throws, so the null q is not dereferenced below.
        ASSERT_NO_THROW(q = open(QString::fromUtf8(c.sql), [](Query& q) {
                            // Looks the parameter up with find because most of these statements
                            // have none called p. The x lookup covers the last case, where :x
                            // stands only in a comment.
                            if (Param* p = q.params().find(QStringLiteral("p")))
                                p->setAsString(QStringLiteral("x"));
                            if (Param* x = q.params().find(QStringLiteral("x")))
                                x->setAsString(QStringLiteral("y"));
                        }));
        EXPECT_EQ(q->fieldByName(QStringLiteral("v")).asString(), QString::fromUtf8(c.expected));
    }
}

// The casts give the server a type for parameters that carry none by themselves. One cleared
// parameter is used twice, once tested on the server and once read back, so both directions of a
// null are covered.
TEST_F(PassThrough, NullsGoAndComeBack) {
    auto q =
        open(QStringLiteral("select cast(:n as text) is null as sem_valor, cast(:n as numeric) as n, "
                            "cast(null as timestamp) as d, cast(:vazio as text) is null as vazio"),
             [](Query& q) {
                 q.paramByName(QStringLiteral("n")).clear();
                 // An empty string is bound as a null, so the server itself must answer true for
                 // "is null".
                 q.paramByName(QStringLiteral("vazio")).setAsString(QString()); // Oracle has no empty text
             });
    EXPECT_TRUE(q->fieldByName(QStringLiteral("sem_valor")).value().toBool());
    EXPECT_TRUE(q->fieldByName(QStringLiteral("n")).isNull());
    EXPECT_TRUE(q->fieldByName(QStringLiteral("d")).isNull());
    EXPECT_TRUE(q->fieldByName(QStringLiteral("vazio")).value().toBool());
}

// Adding a day to 2025-06-30 14:05:09 gives 2025-07-01 14:05:09, so the time of day must survive
// both the binding and the server's arithmetic.
TEST_F(PassThrough, DatesBindAndReadAsDateTimes) {
    const QDateTime when(QDate(2025, 6, 30), QTime(14, 5, 9));
    auto q = open(
        QStringLiteral("select cast(:d as timestamp) + interval '1 day' as amanha, date '2023-03-15' as dia, "
                       "cast(:so_data as timestamp) as so_data"),
        [&](Query& q) {
            q.paramByName(QStringLiteral("d")).setAsDateTime(when);
            q.paramByName(QStringLiteral("so_data")).setAsDate(QDate(2024, 2, 29));
        });
    EXPECT_EQ(q->fieldByName(QStringLiteral("amanha")).dataType(), FieldType::DateTime);
    EXPECT_EQ(q->fieldByName(QStringLiteral("amanha")).asDateTime(), when.addDays(1));
    // Values without a time, whether from a date column or bound with setAsDate, read as midnight
    // of that day.
    EXPECT_EQ(q->fieldByName(QStringLiteral("dia")).asDateTime(), QDateTime(QDate(2023, 3, 15), QTime(0, 0)));
    EXPECT_EQ(q->fieldByName(QStringLiteral("so_data")).asDateTime(),
              QDateTime(QDate(2024, 2, 29), QTime(0, 0)));
}

// Integer, numeric and float8 columns all report Float, so callers see a single number type. The
// four colons in the statement are two doubled ones and reach the server as its :: cast.
TEST_F(PassThrough, ColumnsReportTheirTypes) {
    auto q =
        open(QStringLiteral("select cast(1.25 as numeric(10,2)) as n, 2.5::::float8 as f, 7 as i, "
                            "cast('abc' as varchar(10)) as v, 'texto longo'::::text as t, now() as agora, "
                            "decode('ff00', 'hex') as b"));
    const struct {
        const char* name;
        FieldType type;
    } cases[] = {{"n", FieldType::Float},  {"f", FieldType::Float},  {"i", FieldType::Float},
                 {"v", FieldType::String}, {"t", FieldType::String}, {"agora", FieldType::DateTime},
                 {"b", FieldType::Blob}};
    for (const auto& c : cases)
        EXPECT_EQ(q->fieldByName(QString::fromLatin1(c.name)).dataType(), c.type) << c.name;
    EXPECT_DOUBLE_EQ(q->fieldByName(QStringLiteral("n")).asFloat(), 1.25);
    EXPECT_DOUBLE_EQ(q->fieldByName(QStringLiteral("f")).asFloat(), 2.5);
}

TEST_F(PassThrough, LongTextsAndBlobsComeWhole) {
    QString text;
    // Every third character is ç, two bytes in UTF-8: 1334 of the 4000 characters, making 5334
    // bytes. A buffer measured in characters instead of bytes would cut the text short.
    for (int i = 0; i < 4000; ++i)
        text += QChar(i % 3 == 0 ? u'ç' : QChar(u'a' + i % 26));
    QByteArray logo(70000, '\0');
    // Random bytes cover the whole range from 0 to 255, so a blob handled as text or ended at a
    // zero byte would not match. They are sent as 140000 hex digits, which makes the parameter
    // long as well.
    for (char& c : logo)
        c = static_cast<char>(QRandomGenerator::global()->bounded(256));
    auto q =
        open(QStringLiteral("select cast(:t as text) as t, length(:t) as n, decode(:hex, 'hex') as logo, "
                            "cast(:t as varchar(4000)) as v"),
             [&](Query& q) {
                 q.paramByName(QStringLiteral("t")).setAsString(text);
                 q.paramByName(QStringLiteral("hex")).setAsString(QString::fromLatin1(logo.toHex()));
             });
    // The server counts characters, so 4000 here shows that the parameter arrived whole and
    // correctly encoded.
    EXPECT_EQ(q->fieldByName(QStringLiteral("n")).asFloat(), 4000);
    EXPECT_EQ(q->fieldByName(QStringLiteral("t")).asString(), text);
    EXPECT_EQ(q->fieldByName(QStringLiteral("v")).asString(), text);
    EXPECT_EQ(q->fieldByName(QStringLiteral("logo")).value().toByteArray(), logo);
}

// 5003 is prime, so any block size from 2 up to 5002 leaves a partly filled last block, the place
// where stale or missing rows would show. The emoji takes four bytes in UTF-8 and two units in a
// QString, which tests the buffer widths too.
TEST_F(PassThrough, ManyRowsComeInOrderAcrossBlocksAndOneByOne) {
    // short typed columns come in bound blocks; a long text makes the rows come one by one, read whole
    for (const char* text : {"cast(repeat('x', g % 7) || '😀' as varchar(8))", "repeat('x', g % 7) || '😀'"}) {
        SCOPED_TRACE(text);
        auto q = open(
            QStringLiteral("select g, %1 as s, cast(g as numeric) / 4 as q, timestamp '2025-06-30' + g * "
                           "interval '1 hour' as d from generate_series(1, 5003) g order by g")
                .arg(QString::fromUtf8(text)));
        int n = 0;
        // The rows are ordered by g from 1, so the counter is also the expected g, and the other
        // columns follow from it. Row 9 must hold two x's before the emoji, 2.25, and 09:00 on
        // 2025-06-30.
        for (; !q->eof(); q->next()) {
            ++n;
            ASSERT_EQ(q->fieldByName(QStringLiteral("g")).asFloat(), n);
            ASSERT_EQ(q->fieldByName(QStringLiteral("s")).asString(),
                      QString(n % 7, u'x') + QStringLiteral("😀"));
            ASSERT_DOUBLE_EQ(q->fieldByName(QStringLiteral("q")).asFloat(), n / 4.0);
            ASSERT_EQ(q->fieldByName(QStringLiteral("d")).asDateTime(),
                      QDateTime(QDate(2025, 6, 30), QTime(0, 0)).addSecs(3600LL * n));
        }
        // Catches a fetch that ends early, which the loop alone would accept.
        EXPECT_EQ(n, 5003);
    }
}

// Each round uses a new Query object with the same text, so the prepared statement has to be kept
// beyond the query that first needed it. The comment in the SQL reaches the server and serves as
// the mark to search for.
TEST_F(PassThrough, AQueryOpenedAgainIsPreparedOnce) {
    const QString sql = QStringLiteral("select cast(:v as integer) + 1 as r /* prepared-once probe */");
    for (int i = 0; i < 3; ++i) {
        auto q = open(sql, [&](Query& q) { q.paramByName(QStringLiteral("v")).setAsInteger(i); });
        // Differs in every round, which shows that the reused statement gets the newly bound
        // value.
        EXPECT_EQ(q->fieldByName(QStringLiteral("r")).asFloat(), i + 1);
    }
    // pg_prepared_statements lists the current session's statements only, so the count must run on
    // this same connection. The second condition leaves out the counting statement, whose own text
    // contains the mark.
    auto count =
        open(QStringLiteral("select count(*) as n from pg_prepared_statements where statement like "
                            "'%prepared-once probe%' and statement not like '%pg_prepared_statements%'"));
    EXPECT_EQ(count->fieldByName(QStringLiteral("n")).asFloat(), 1);
}

// The first message must match exactly, with no code or driver prefix around the server's words.
// The second is compared by its start, leaving room for details after it.
TEST_F(PassThrough, ServerErrorsKeepTheServersText) {
    EXPECT_EQ(error(QStringLiteral("select 1 / 0 as x")), QStringLiteral("division by zero"));
    EXPECT_TRUE(error(QStringLiteral("select * from nao_existe"))
                    .startsWith(QStringLiteral("relation \"nao_existe\" does not exist")));
}

// Connecting: USER NAME and PASSWORD fill UID and PWD, a DSN comes from the odbc.ini the environment names,
// and a refusal names the data source without any password.
class OdbcConnect : public ::testing::Test {
protected:
    // Only the driver is required here, because some refusals need no server. Tests that do need
    // the cluster check for it themselves.
    void SetUp() override {
        if (odbctest::postgresDriver().empty()) GTEST_SKIP() << "psqlODBC is not installed";
        useOdbcBackend();
    }
    // Connects through the backend directly, without a session, and puts both outcomes into one
    // text: the user name on success, the error's message on refusal. The connection ends when the
    // function returns.
    static QString connectError(const QString& server, const QString& user, const QString& password) {
        ParamList p;
        p.setValue(QStringLiteral("SERVER NAME"), server);
        p.setValue(QStringLiteral("USER NAME"), user);
        p.setValue(QStringLiteral("PASSWORD"), password);
        try {
            auto c = odbc::OdbcBackend().connect(p);
            return QStringLiteral("connected as ") + c->userName();
        } catch (const DbError& e) {
            return e.message();
        }
    }
    // Carries no UID or PWD, so the user and password settings have to supply them unless a caller
    // appends its own.
    static QString tcp(const QString& port) {
        return QString::fromStdString("DRIVER=" + odbctest::postgresDriver()) +
               QStringLiteral(";Servername=127.0.0.1;Port=%1;Database=postgres").arg(port);
    }
};

// The passwords in the strings and the one in the settings share a piece of text, so a single
// search finds a leak of either. The one in braces has a semicolon before that piece: hiding the
// value only up to the first semicolon would still leak it.
TEST_F(OdbcConnect, RefusalsNameTheSourceAndNeverThePassword) {
    const QString tcpPort = qEnvironmentVariable("EST_PG_TCP_PORT");
    const QString driver = QString::fromStdString("DRIVER=" + odbctest::postgresDriver());
    const struct {
        QString server;
        const char* code;
        // What the message must contain to identify the source: the DSN pair if there is one,
        // otherwise the DRIVER pair.
        QString names;
        bool needsCluster;
    } cases[] = {
        {QStringLiteral("odbc:DSN=no_such_zepra;PWD=Str1ngS3cret"), "ORA-12154",
         QStringLiteral("DSN=no_such_zepra"), false},
        // port 1 on this machine: nothing listens there
        {QStringLiteral("odbc+postgresql:%1;Servername=127.0.0.1;Port=1;Database=zepra").arg(driver),
         "ORA-12541", driver, false},
        {QStringLiteral("odbc:%1;Servername=127.0.0.1;Port=1;Database=zepra;PWD={Str1ng;S3cret}").arg(driver),
         "ORA-12541", driver, false},
        {QStringLiteral("odbc+postgresql:") + tcp(tcpPort), "ORA-01017", driver, true},
        {QStringLiteral("odbc:") + tcp(tcpPort) + QStringLiteral(";UID=zepra_demo;PWD=Str1ngS3cret"),
         "ORA-01017", driver, true},
        // the SQLite driver would create the missing file: refused before it is asked
        {QString::fromStdString("odbc+sqlite:" + odbctest::sqliteConnectionString("/nonexistent/zepra.db")),
         "ORA-12154", QString::fromStdString("DRIVER=" + odbctest::sqliteDriver()), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.server.toStdString());
        // Cases whose server or driver is absent are passed over one by one, so the others still
        // run.
        if ((c.needsCluster && tcpPort.isEmpty()) ||
            (c.server.startsWith(QLatin1String("odbc+sqlite")) && odbctest::sqliteDriver().empty()))
            continue;
        const QString m = connectError(c.server, QStringLiteral("zepra_demo"), QStringLiteral("Wr0ngS3cret"));
        EXPECT_TRUE(m.startsWith(QString::fromLatin1(c.code))) << m.toStdString();
        EXPECT_TRUE(m.contains(c.names)) << m.toStdString();
        EXPECT_FALSE(m.contains(QStringLiteral("S3cret"))) << m.toStdString();
        // Exactly one code: an error wrapped on its way up must not gain a second one.
        EXPECT_EQ(m.count(QStringLiteral("ORA-")), 1) << m.toStdString();
    }
}

TEST_F(OdbcConnect, UserAndPasswordSettingsLogIn) {
    const QString port = qEnvironmentVariable("EST_PG_TCP_PORT");
    const QString password = qEnvironmentVariable("EST_PG_USER_PASSWORD");
    if (port.isEmpty() || password.isEmpty()) GTEST_SKIP() << "no test cluster on 127.0.0.1";
    // The user name is reported in capitals although the setting is in lower case.
    EXPECT_EQ(connectError(QStringLiteral("odbc:") + tcp(port), QStringLiteral("zepra_demo"), password),
              QStringLiteral("connected as ZEPRA_DEMO"));
    // the connection string's own user comes first; the session's user name is still the setting
    EXPECT_EQ(connectError(QStringLiteral("odbc:") + tcp(port) + QStringLiteral(";UID=zepra_admin"),
                           QStringLiteral("zepra_demo"), password),
              QStringLiteral("connected as ZEPRA_DEMO"));
}

TEST_F(OdbcConnect, ADataSourceNameComesFromTheOdbcIniTheEnvironmentNames) {
    if (!pgtest::available()) GTEST_SKIP() << "EST_PG_URI names no test cluster";
    QTemporaryDir dir;
    // Gives the driver a name that the Driver line of the data source below can refer to.
    QFile inst(dir.filePath(QStringLiteral("odbcinst.ini")));
    ASSERT_TRUE(inst.open(QIODevice::WriteOnly));
    inst.write(QByteArray("[PostgreSQL Unicode]\nDriver = ") +
               QByteArray::fromStdString(odbctest::postgresDriver()) + "\n");
    inst.close();
    // the cluster's socket folder and port, as the DSN names them
    const std::string cs = odbctest::postgresConnectionString(pgtest::maintenanceUri());
    QByteArray ini("[zepra_test]\nDriver = PostgreSQL Unicode\n");
    // Rebuilds the connection string as lines of an ini section. It splits at every semicolon, so
    // it relies on no value containing one.
    for (const QString& pair : QString::fromStdString(cs).split(u';')) {
        // in a DSN psqlODBC calls the user Username
        const QString key = pair.section(u'=', 0, 0) == QLatin1String("UID") ? QStringLiteral("Username")
                                                                             : pair.section(u'=', 0, 0);
        // The section already names its driver, so that pair is left out. Taking everything after
        // the first = keeps a value whole even if it contains another one.
        if (key != QLatin1String("DRIVER"))
            ini += key.toUtf8() + " = " + pair.section(u'=', 1).toUtf8() + "\n";
    }
    QFile odbcIni(dir.filePath(QStringLiteral("odbc.ini")));
    ASSERT_TRUE(odbcIni.open(QIODevice::WriteOnly));
    odbcIni.write(ini);
    odbcIni.close();
    // ODBCSYSINI names the folder holding odbcinst.ini, while ODBCINI names the data source file
    // itself. Both must be set before connecting, and both files closed by then so that their
    // contents are on disk.
    qputenv("ODBCSYSINI", dir.path().toUtf8());
    qputenv("ODBCINI", dir.filePath(QStringLiteral("odbc.ini")).toUtf8());
    // User and password are empty, so the login can only come from the data source.
    const QString m = connectError(QStringLiteral("odbc:DSN=zepra_test"), QString(), QString());
    // Cleared before the check, because later tests in this process would otherwise look in a
    // folder that is removed when dir goes out of scope. A refusal gets here too, as connectError
    // returns it as text.
    qunsetenv("ODBCSYSINI");
    qunsetenv("ODBCINI");
    EXPECT_TRUE(m.startsWith(QStringLiteral("connected as "))) << m.toStdString();
}

} // namespace
