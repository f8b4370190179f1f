#include "Database.h"
#include "DbError.h"
#include "FakeBackend.h"
#include "ParamScanner.h"
#include "Query.h"
#include "Session.h"
#include "ValueFormat.h"
#include "zdb.h"

#include <gtest/gtest.h>

using namespace zdb;

namespace {

struct ScanCase {
    const char* text;
    const char* sql;
    QStringList names;
};

TEST(ParamScanner, DeclaresParametersByTheColonRules) {
    const ScanCase cases[] = {
        {"a = :a", "a = ?1", {"a"}},
        {"a = ::a", "a = :a", {}},
        {"a = ':a'", "a = ':a'", {}},
        {"a = \":a\"", "a = \":a\"", {}},
        {"x = 'it''s :no' and y = :yes", "x = 'it''s :no' and y = ?1", {"yes"}},
        {":a + :A + :b", "?1 + ?1 + ?2", {"a", "b"}},
        {"where n = :1", "where n = ?1", {"1"}},
        {"/*P_LINHA(R) AND V.L = ::P_LINHA P_LINHA(R)*/ :P_CAMARA", "/*P_LINHA(R) AND V.L = ::P_LINHA P_LINHA(R)*/ ?1",
         {"P_CAMARA"}},
        {"select 1 x from dual /* :p */", "select 1 x from dual /* :p */", {}},
        {"select 1 x from dual -- :p\nwhere :q = 1", "select 1 x from dual -- :p\nwhere ?1 = 1", {"q"}},
        {"-- it's :no quote\n:yes", "-- it's :no quote\n?1", {"yes"}},
        {"/* ':no */ :yes '/* :no2'", "/* ':no */ ?1 '/* :no2'", {"yes"}},
        {"a = :a /* :b unterminated", "a = ?1 /* :b unterminated", {"a"}},
        {"a - :b / :c", "a - ?1 / ?2", {"b", "c"}},
        {"/*P_LINHA(I)*/ AND V.L = :P_LINHA /*P_LINHA(F)*/", "/*P_LINHA(I)*/ AND V.L = ?1 /*P_LINHA(F)*/", {"P_LINHA"}},
        {"x := 1", "x := 1", {}},
        {"'unterminated :a", "'unterminated :a", {}},
    };
    for (const auto& c : cases) {
        const ScannedSql s = scanParameters(QString::fromUtf8(c.text));
        EXPECT_EQ(s.sql, QString::fromUtf8(c.sql)) << c.text;
        EXPECT_EQ(s.names, c.names) << c.text;
    }
}

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        Session::defaultSession().setBackend(std::make_unique<FakeBackend>(server));
        db = std::make_unique<Database>(QStringLiteral("Data_Base"));
        db->params().setValue(QStringLiteral("SERVER NAME"), QStringLiteral("fake"));
    }
    void TearDown() override { db.reset(); }
    FakeServer server;
    std::unique_ptr<Database> db;
};

TEST_F(EngineTest, ReplacingTheTextKeepsValuesOfNamesThatRemain) {
    Query q;
    q.setSql({QStringLiteral("select :a, :b from dual")});
    q.paramByName(QStringLiteral("A")).setAsFloat(1.5);
    q.paramByName(QStringLiteral("b")).setAsString(QStringLiteral("x"));
    q.setSql({QStringLiteral("select :B, :c from dual")});
    ASSERT_EQ(q.params().count(), 2);
    EXPECT_EQ(q.params()[0].name(), QStringLiteral("B"));
    EXPECT_EQ(q.params()[0].type(), ParamType::String);
    EXPECT_EQ(q.params()[0].value().toString(), QStringLiteral("x"));
    EXPECT_FALSE(q.params()[1].isBound());
    EXPECT_EQ(q.params().find(QStringLiteral("a")), nullptr);
}

TEST_F(EngineTest, AbsentParameterRaisesNamingIt) {
    Query q;
    q.setSql({QStringLiteral("select 1 from dual where x = ::lit")});
    try {
        q.paramByName(QStringLiteral("lit"));
        FAIL() << "no error";
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Parameter 'lit' not found"));
    }
}

TEST_F(EngineTest, OpeningWithAnUnboundParameterRaisesAndSendsNothing) {
    Query q;
    q.setSql({QStringLiteral("select * from t where a = :a")});
    EXPECT_THROW(q.open(), DbError);
    EXPECT_TRUE(server.sent.empty());
}

TEST_F(EngineTest, AliasIsFoundInAnyLetterCaseAndValuesAreSentPositionally) {
    Query q(QStringLiteral("DATA_BASE"));
    q.setSql({QStringLiteral("select :X,"), QStringLiteral(":y, :x from t")});
    q.paramByName(QStringLiteral("x")).setAsInteger(7);
    q.paramByName(QStringLiteral("Y")).clear();
    q.open();
    ASSERT_EQ(server.sent.size(), 1u);
    EXPECT_EQ(server.sent[0].sql, QStringLiteral("select ?1,\n?2, ?1 from t"));
    ASSERT_EQ(server.sent[0].values.size(), 2u);
    EXPECT_EQ(server.sent[0].values[0].type, ParamType::Integer);
    EXPECT_EQ(server.sent[0].values[0].value.toLongLong(), 7);
    EXPECT_EQ(server.sent[0].values[1].type, ParamType::Null);
}

TEST_F(EngineTest, BeforeOpenMayStillChangeTextAndParameters) {
    Query q;
    q.setSql({QStringLiteral("select 1 from t")});
    q.beforeOpen = [](Query& self) {
        self.setSql({QStringLiteral("select :z from t")});
        self.paramByName(QStringLiteral("z")).setAsFloat(2);
    };
    q.open();
    EXPECT_EQ(server.sent.back().sql, QStringLiteral("select ?1 from t"));
    EXPECT_EQ(server.sent.back().values.at(0).value.toDouble(), 2.0);
}

TEST_F(EngineTest, NullValuesReadAsNullEmptyAndZero) {
    server.cell = [](long long, int) { return QVariant(); };
    Query q;
    q.setSql({QStringLiteral("select id, name from t")});
    q.open();
    Field& f = q.fieldByName(QStringLiteral("name"));
    EXPECT_TRUE(f.isNull());
    EXPECT_TRUE(f.value().isNull());
    EXPECT_EQ(f.asString(), QString());
    EXPECT_EQ(f.asFloat(), 0.0);
    EXPECT_EQ(f.asInteger(), 0);
    EXPECT_FALSE(f.asDateTime().isValid());
}

TEST_F(EngineTest, FieldsByNameOrPositionAndUnknownNameRaises) {
    Query q;
    q.setSql({QStringLiteral("select id, name from t")});
    q.open();
    EXPECT_EQ(q.fieldCount(), 2);
    EXPECT_EQ(q.field(1).fieldName(), QStringLiteral("NAME"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("Name")).displayName(), QStringLiteral("NAME"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("id")).asInteger(), 1);
    EXPECT_THROW(q.fieldByName(QStringLiteral("nope")), DbError);
}

TEST_F(EngineTest, OpeningAMillionRowsFetchesOnlyWhatTheCursorReached) {
    server.rowCount = 1000000;
    Query q;
    q.setSql({QStringLiteral("select id, name from big")});
    q.open();
    EXPECT_LE(server.fetched, 1);
    for (int i = 0; i < 9; ++i) q.next();
    EXPECT_EQ(q.fieldByName(QStringLiteral("ID")).asInteger(), 10);
    EXPECT_LE(server.fetched, 10);
}

TEST_F(EngineTest, NavigationBookmarksAndEndOfData) {
    Query q;
    q.setSql({QStringLiteral("select id, name from t")});
    q.open();
    EXPECT_FALSE(q.isEmpty());
    q.next();
    const auto mark = q.bookmark();
    q.next();
    q.next();
    EXPECT_TRUE(q.eof());
    EXPECT_EQ(q.fieldByName(QStringLiteral("ID")).asInteger(), 3); // stays on the last row
    q.gotoBookmark(mark);
    EXPECT_EQ(q.fieldByName(QStringLiteral("ID")).asInteger(), 2);
    EXPECT_EQ(q.recordCount(), 3);
    q.first();
    EXPECT_EQ(q.fieldByName(QStringLiteral("ID")).asInteger(), 1);
}

TEST_F(EngineTest, EditAndPostChangeOnlyTheLocalCache) {
    Query q;
    q.setSql({QStringLiteral("select id, name from t")});
    q.open();
    q.next();
    q.edit();
    q.fieldByName(QStringLiteral("NAME")).setValue(QStringLiteral("changed"));
    q.post();
    q.first();
    q.next();
    EXPECT_EQ(q.fieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("changed"));
    EXPECT_EQ(server.sent.size(), 1u); // nothing was written back
    EXPECT_THROW(q.fieldByName(QStringLiteral("NAME")).setValue(1), DbError); // not in edit state
}

TEST_F(EngineTest, EmptyResult) {
    server.rowCount = 0;
    Query q;
    q.setSql({QStringLiteral("select id, name from t")});
    q.open();
    EXPECT_TRUE(q.isEmpty());
    EXPECT_TRUE(q.eof());
    EXPECT_TRUE(q.fieldByName(QStringLiteral("ID")).isNull());
}

TEST_F(EngineTest, AfterConnectRunsOnOwnConnectionOnlyNeverOnAttach) {
    int calls = 0;
    db->afterConnect = [&](Database&) { ++calls; };
    const Handle host = Session::defaultSession().openConnection(db->params());
    db->attach(host);
    Query q;
    q.setSql({QStringLiteral("select id from t")});
    q.open();
    EXPECT_EQ(calls, 0);
    db->detach();
    EXPECT_FALSE(q.active()); // detaching closes the datasets
    EXPECT_NE(Session::defaultSession().connection(host), nullptr); // the host's connection stays open
    q.open();                                                      // the component connects by itself
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(db->ownsConnection());
    Session::defaultSession().closeConnection(host);
}

TEST_F(EngineTest, AFailingAfterConnectClosesTheNewConnectionAndPropagates) {
    db->afterConnect = [](Database&) { throw DbError(QStringLiteral("ORA-01979: missing or invalid password for role")); };
    const int before = Session::defaultSession().connectionCount();
    Query q;
    q.setSql({QStringLiteral("select id from t")});
    EXPECT_THROW(q.open(), DbError);
    EXPECT_FALSE(db->connected());
    EXPECT_EQ(Session::defaultSession().connectionCount(), before);
}

TEST_F(EngineTest, ParameterListReadsKeysInAnyCaseAndAbsentAsEmpty) {
    ParamList p = ParamList::fromText(QStringLiteral("USER NAME=zepra\r\nLANGUAGE=2\r\n"));
    EXPECT_EQ(p.value(QStringLiteral("language")), QStringLiteral("2"));
    EXPECT_EQ(p.value(QStringLiteral("missing")), QString());
    EXPECT_EQ(p.text(), QStringLiteral("USER NAME=zepra\r\nLANGUAGE=2\r\n"));
}

TEST_F(EngineTest, ConversionErrorsUseThePlatformWording) {
    server.cell = [](long long, int c) { return c == 0 ? QVariant(QStringLiteral("abc")) : QVariant(QStringLiteral("1,5")); };
    valueFormat().decimalSeparator = u',';
    Query q;
    q.setSql({QStringLiteral("select id, name from t")});
    q.open();
    try {
        q.field(0).asFloat();
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("'abc' is not a valid floating point value"));
    }
    try {
        q.field(0).asInteger();
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("'abc' is not a valid integer value"));
    }
    EXPECT_DOUBLE_EQ(q.field(1).asFloat(), 1.5);
}

TEST_F(EngineTest, CApiConnectsExecutesAndReportsErrors) {
    const zdb_handle h = zdb_connect("SERVER NAME=fake\nUSER NAME=zepra\n");
    ASSERT_GT(h, 0);
    const char* values[] = {"*BDE*LANGUAGE", nullptr};
    EXPECT_EQ(zdb_execute(h, "insert into s (name, c_value) values (:n, :v)", 2, values), 0);
    EXPECT_EQ(server.sent.back().values[0].value.toString(), QStringLiteral("*BDE*LANGUAGE"));
    EXPECT_EQ(server.sent.back().values[1].type, ParamType::Null);
    server.failWith = QStringLiteral("ORA-00942: table or view does not exist");
    EXPECT_EQ(zdb_execute(h, "delete t", 0, nullptr), -1);
    EXPECT_STREQ(zdb_last_error(), "ORA-00942: table or view does not exist");
    EXPECT_EQ(zdb_connect("SERVER NAME=nowhere"), 0);
    EXPECT_NE(std::string(zdb_last_error()).find("ORA-12154"), std::string::npos);
    EXPECT_EQ(zdb_disconnect(h), 0);
    EXPECT_EQ(zdb_disconnect(h), -1);
}

} // namespace
