// What a host and the library do through handles, databases and queries, on every backend the build has:
// statements that outlive the connection a host closed, parameters in comments, numbers that are none.
#include "BackendConnections.h"
#include "Database.h"
#include "DbError.h"
#include "Query.h"
#include "ResourceCounters.h"
#include "Session.h"

#include <gtest/gtest.h>

using namespace zdb;

namespace {

// Hands the session the connection a case made, as a registered backend hands it one.
class CaseBackend : public Backend {
public:
    explicit CaseBackend(std::unique_ptr<ConnectionBackend> connection)
        : connection_(std::move(connection)) {}
    std::unique_ptr<ConnectionBackend> connect(const ParamList&) override {
        if (!connection_) throw DbError(QStringLiteral("the case's connection was taken already"));
        return std::move(connection_);
    }

private:
    std::unique_ptr<ConnectionBackend> connection_;
};

class EngineOnEveryBackend : public ::testing::TestWithParam<backends::BackendCase> {
protected:
    void SetUp() override {
        auto connection = GetParam().connect();
        if (!connection)
            GTEST_SKIP() << "no " << GetParam().name << " server here (EST_PG_URI names the test cluster)";
        Session::defaultSession().setBackend(std::make_unique<CaseBackend>(std::move(connection)));
        handle = Session::defaultSession().openConnection({});
        db = std::make_unique<Database>(QStringLiteral("engine_case"));
        db->attach(handle);
    }
    void TearDown() override {
        db.reset();
        if (handle) Session::defaultSession().closeConnection(handle);
        Session::defaultSession().setBackend(nullptr);
    }

    Handle handle = 0;
    std::unique_ptr<Database> db;
};

// A host that disconnects while the library still holds queries (it calls LibExit later, or never): each
// statement on the closed connection fails as "not connected", closing and destroying them frees nothing
// twice, and nothing stays open.
TEST_P(EngineOnEveryBackend, StatementsOutlivingTheirConnectionFailAsNotConnected) {
    const int statementsBefore = counters::openStatements();
    auto reading = std::make_unique<Query>(QStringLiteral("engine_case"));
    reading->setSql({QStringLiteral("select id from zepra.numeros order by id")});
    reading->open(); // on its first row, the others still with the server
    ASSERT_EQ(reading->fieldByName(QStringLiteral("ID")).asFloat(), 1.0);
    auto waiting = std::make_unique<Query>(QStringLiteral("engine_case"));
    waiting->setSql({QStringLiteral("select count(*) n from zepra.texto where id = :id")});
    waiting->paramByName(QStringLiteral("id")).setAsFloat(1);
    waiting->open();

    Session::defaultSession().closeConnection(handle); // as zdb_disconnect does
    handle = 0;

    try {
        reading->next();
        reading->next();
        FAIL() << "a fetch on a closed connection succeeded";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().startsWith(QLatin1String("ORA-03114"))) << e.message().toStdString();
    }
    try {
        reading->close();
        reading->open();
        FAIL() << "a query opened on a closed connection";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().startsWith(QLatin1String("ORA-03114"))) << e.message().toStdString();
    }
    EXPECT_NO_THROW(waiting->close());
    waiting.reset();
    reading.reset();
    db.reset(); // as LibExit releases the data module after the host's disconnect
    EXPECT_EQ(counters::openStatements(), statementsBefore);
}

// The README's rule on every backend: comments and quoted texts are never scanned for parameters.
TEST_P(EngineOnEveryBackend, CommentsAndQuotedTextsDeclareNoParameters) {
    const struct {
        const char* sql;
        int parameters;
        QVariant expected;
    } cases[] = {
        {"select 1 x from dual /* :p */", 0, 1.0},
        {"select 1 x from dual -- :p", 0, 1.0},
        {"select 1 x /* it's :p */ from dual -- and :q's", 0, 1.0},
        {"select ':p' x from dual", 0, QStringLiteral(":p")},
        {"select count(*) x from zepra.numeros where id = :id /* :id2 */ -- :id3", 1, 1.0},
        {"select count(*) x from zepra.numeros /* ::id */ where id = :id", 1, 1.0},
    };
    for (const auto& c : cases) {
        Query q(QStringLiteral("engine_case"));
        q.setSql({QString::fromUtf8(c.sql)});
        EXPECT_EQ(q.params().count(), c.parameters) << c.sql;
        if (c.parameters) q.paramByName(QStringLiteral("id")).setAsFloat(2);
        try {
            q.open();
            const QVariant got = q.fieldByName(QStringLiteral("X")).value();
            if (c.expected.typeId() == QMetaType::Double)
                EXPECT_EQ(got.toDouble(), c.expected.toDouble()) << c.sql;
            else
                EXPECT_EQ(got.toString(), c.expected.toString()) << c.sql;
        } catch (const DbError& e) {
            ADD_FAILURE() << c.sql << ": " << e.message().toStdString();
        }
    }
}

// A number column holding something that is no number is never read as a number (a zero or NaN would go
// into a valued report's sums): the server refuses to store it, or reading it is an error naming the column.
TEST_P(EngineOnEveryBackend, ANumberThatIsNoneIsAnErrorNeverAValue) {
    for (const char* text : {"NaN", "abc", "Infinity"}) {
        Query insert(QStringLiteral("engine_case"));
        insert.setSql({QStringLiteral("insert into zepra.numeros (id, n, t) values (77, '%1', 'x')")
                           .arg(QLatin1String(text))});
        try {
            insert.execSql();
        } catch (const DbError& e) {
            EXPECT_TRUE(e.message().startsWith(QLatin1String("ORA-01722")))
                << text << ": " << e.message().toStdString();
            continue;
        }
        Query q(QStringLiteral("engine_case"));
        q.setSql({QStringLiteral("select n from zepra.numeros where id = 77")});
        try {
            q.open();
            const double n = q.fieldByName(QStringLiteral("N")).asFloat();
            ADD_FAILURE() << text << " stored in a number column reads as " << n;
        } catch (const std::exception& e) {
            const QString m = QString::fromUtf8(e.what());
            // the server's error names the column; the engine's own conversion error quotes the value
            EXPECT_TRUE((m.startsWith(QLatin1String("ORA-01722")) &&
                         m.contains(QLatin1String("column N"), Qt::CaseInsensitive)) ||
                        m.contains(QStringLiteral("'%1'").arg(QLatin1String(text))))
                << text << ": " << m.toStdString();
        }
        Query cleanup(QStringLiteral("engine_case"));
        cleanup.setSql({QStringLiteral("delete zepra.numeros where id = 77")});
        cleanup.execSql();
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, EngineOnEveryBackend, ::testing::ValuesIn(backends::allBackends()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
