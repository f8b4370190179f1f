// The suite's Oracle SQL gives Oracle's results on every backend: the same statements, the same rows.
#include "BackendConnections.h"
#include "DbError.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zdb;

namespace {

using Row = std::vector<QVariant>;

struct Result {
    QStringList columns;
    std::vector<Row> rows;
};

class OnEveryBackend : public ::testing::TestWithParam<backends::BackendCase> {
protected:
    void SetUp() override {
        conn_ = GetParam().connect();
        if (!conn_) GTEST_SKIP() << "no " << GetParam().name << " server here (EST_PG_URI names the test cluster)";
    }

    Result run(const char* sql, const std::vector<BoundValue>& values = {}) {
        auto s = conn_->prepare(QString::fromUtf8(sql));
        s->execute(values);
        Result r;
        for (int c = 0; c < s->columnCount(); ++c) r.columns << s->columnName(c);
        while (s->fetch()) {
            Row row;
            for (int c = 0; c < s->columnCount(); ++c) row.push_back(s->columnValue(c));
            r.rows.push_back(row);
        }
        return r;
    }

    QString error(const char* sql, const std::vector<BoundValue>& values = {}) {
        try {
            run(sql, values);
        } catch (const DbError& e) {
            return e.message();
        }
        return QStringLiteral("no error");
    }

    std::unique_ptr<ConnectionBackend> conn_;
};

// Numbers equal to 1e-9 relative, texts byte for byte, NULL only with NULL.
::testing::AssertionResult same(const QVariant& got, const QVariant& want) {
    if (want.isNull() || got.isNull()) {
        if (want.isNull() == got.isNull()) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "got " << got.toString().toStdString() << ", want "
                                             << (want.isNull() ? "NULL" : want.toString().toStdString());
    }
    if (want.typeId() == QMetaType::Double || want.typeId() == QMetaType::Int) {
        bool ok = false;
        const double g = got.toDouble(&ok), w = want.toDouble();
        if (ok && got.typeId() != QMetaType::QString && std::fabs(g - w) <= 1e-9 * std::max(1.0, std::fabs(w)))
            return ::testing::AssertionSuccess();
    } else if (got.typeId() == QMetaType::QString && got.toString() == want.toString()) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "got " << got.toString().toStdString() << " ("
                                         << got.typeName() << "), want " << want.toString().toStdString();
}

QVariant text(const char* s) { return QString::fromUtf8(s); }
const QVariant kNull;

TEST_P(OnEveryBackend, ScalarResultsFollowOracle) {
    const struct {
        const char* sql;
        QVariant expected;
    } cases[] = {
        {"select count(*) n from zepra.texto where s like 'a%'", 1},
        {"select count(*) n from zepra.texto where s = ''", 0},
        {"select nvl('', 'vazio') x from dual", text("vazio")},
        {"select decode(null, null, 'sim', 'nao') x from dual", text("sim")},
        {"select decode('0', 0, 'zero', 'outro') x from dual", text("zero")},
        {"select decode(2, 1, 'um', 2, 'dois') x from dual", text("dois")},
        {"select decode(3, 1, 'um', 2, 'dois') x from dual", kNull},
        {"select to_char(1, '09') x from dual", text(" 01")},
        {"select to_char(1.5) x from dual", text("1.5")},
        {"select to_char(0.25) x from dual", text(".25")},
        {"select 5 / 2 x from dual", 2.5},
        {"select 1 + 6 / 4 * 2 x from dual", 4},
        {"select 'a' || null || 'b' x from dual", text("ab")},
        {"select null || null x from dual", kNull},
        {"select 'n' || 1.5 x from dual", text("n1.5")},
        {"select substr('abcdef', 0, 2) x from dual", text("ab")},
        {"select substr('abcdef', -2) x from dual", text("ef")},
        {"select dummy from dual", text("X")},
        {"select dual.dummy x from dual", text("X")},
        {"select d1 - d2 x from zepra.datas", 10.5},
        {"select trunc(d1) - trunc(d2) x from zepra.datas", 10},
        {"select to_char(d1, 'DD/MM/YYYY HH24:MI:SS') x from zepra.datas", text("15/03/2023 18:00:00")},
        {"select to_char(d1 + 1, 'DD/MM/YYYY') x from zepra.datas", text("16/03/2023")},
        {"select to_char(trunc(d1), 'HH24:MI') x from zepra.datas", text("00:00")},
        {"select user x from dual", text("ZEPRA_DEMO")},
        // a text compared with a number converts wherever it stands
        {"select count(*) n from zepra.numeros where t = 10", 2},
        {"select count(*) n from dual where '10' = 10", 1},
        {"select count(*) n from dual where 10 = '010'", 1},
        {"select count(*) n from dual where '1' || '0' = 10", 1},
        {"select count(*) n from dual where (select '5' from dual) = 5", 1},
        {"select count(*) n from zepra.numeros where t in (10, 7)", 3},
        {"select count(*) n from zepra.numeros where t between 8 and 10", 2},
        {"select sum(t) n from zepra.numeros", 27},
        {"select to_number(t) + 1 x from zepra.numeros where id = 10", 8},
        {"select nvl(n, 0) + 1 x from zepra.numeros where id = 2", -1},
        // day counts between bounds
        {"select count(*) n from zepra.datas where trunc(d1) - trunc(d2) between 10 and 10", 1},
        {"select count(*) n from zepra.datas where trunc(d1) - trunc(d2) between 10.5 and 11", 0},
        {"select count(*) n from zepra.datas where trunc(d1) - trunc(d2) not between 9 and 11", 0},
        {"select count(*) n from zepra.datas where d1 - trunc(d2) between 10.75 and 10.75", 1},
        {"select count(*) n from zepra.datas where d1 - trunc(d2) between 10.76 and 20", 0},
        {"select count(*) n from zepra.datas where d1 - d2 between null and 20", 0},
        // aggregates of one branch; a row whose condition is unknown takes the ELSE branch
        {"select count(decode(s, null, 1)) x from zepra.texto", 1},
        {"select count(decode(s, null, null, 1)) x from zepra.texto", 2},
        {"select sum(case when s = 'abc' then null else id end) x from zepra.texto", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        Result r;
        ASSERT_NO_THROW(r = run(c.sql)) << error(c.sql).toStdString();
        ASSERT_EQ(r.rows.size(), 1u);
        EXPECT_TRUE(same(r.rows[0][0], c.expected));
    }
}

TEST_P(OnEveryBackend, DecodeTakesTheTypesOfItsFirstSearchAndResult) {
    // the result is text because the first result is: ids sort as texts
    const Result r = run("select decode(id, 1, 'um', id) x from zepra.numeros order by 1");
    ASSERT_EQ(r.rows.size(), 3u);
    EXPECT_TRUE(same(r.rows[0][0], text("10")));
    EXPECT_TRUE(same(r.rows[1][0], text("2")));
    EXPECT_TRUE(same(r.rows[2][0], text("um")));
    // a later result that is no number, where the first one is a number
    EXPECT_EQ(error("select decode(id, 1, 10, 'dez') x from zepra.numeros where id = 2"),
              QStringLiteral("ORA-01722: invalid number"));
}

// Oracle converts before it compares: DECODE's subject and search values to the type of the first search
// value, and a text to a number where the other side is one, the column of a subquery included.
TEST_P(OnEveryBackend, ComparisonsConvertAsOracleConverts) {
    const struct {
        const char* sql;
        QVariant expected;
    } cases[] = {
        // a number subject with a text search value: compared as the texts TO_CHAR writes
        {"select decode(10, '10', 'sim', 'nao') x from dual", text("sim")},
        {"select decode(10, '010', 'sim', 'nao') x from dual", text("nao")},
        {"select decode(0.5, '.5', 'sim', 'nao') x from dual", text("sim")},
        {"select decode(0.5, '0.5', 'sim', 'nao') x from dual", text("nao")},
        {"select decode(id, '2', 'dois', 'outro') x from zepra.numeros where id = 2", text("dois")},
        {"select count(*) n from zepra.numeros where decode(n, '-2.0', 1, 0) = 1", 0},
        {"select count(*) n from zepra.numeros where decode(n, '1.5', 1, 0) = 1", 1},
        // a later search value takes the type of the first one too
        {"select decode('5', 'b', 1, 5, 2, 0) x from dual", 2},
        {"select decode(5, 'b', 1, 5, 2, 0) x from dual", 2},
        // a number search value still makes the comparison numeric
        {"select decode('7', 7.0, 'sim', 'nao') x from dual", text("sim")},
        {"select decode(t, 10, 'dez', 'outro') x from zepra.numeros where id = 2", text("dez")},
        // a text against the numbers of a subquery is compared as a number
        {"select count(*) n from dual where '2' in (select 2 from dual)", 1},
        {"select count(*) n from dual where '2.0' in (select 2 from dual)", 1},
        {"select count(*) n from dual where '02' not in (select 2 from dual)", 0},
        {"select count(*) n from zepra.numeros where t in (select 10 from dual)", 2},
        {"select count(*) n from zepra.numeros where t in (select id from zepra.numeros)", 2},
        {"select count(*) n from zepra.numeros where t not in (select id from zepra.numeros)", 1},
        // and a number against the texts of a subquery: the texts are read as numbers
        {"select count(*) n from dual where 2 in (select '02' from dual)", 1},
        {"select count(*) n from zepra.numeros where id in (select t from zepra.numeros)", 1},
        {"select count(*) n from zepra.numeros where id not in (select t from zepra.numeros)", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        Result r;
        ASSERT_NO_THROW(r = run(c.sql)) << error(c.sql).toStdString();
        ASSERT_EQ(r.rows.size(), 1u);
        EXPECT_TRUE(same(r.rows[0][0], c.expected));
    }
    // a text that is no number, against numbers
    EXPECT_EQ(error("select count(*) n from dual where 'x' in (select 2 from dual)"),
              QStringLiteral("ORA-01722: invalid number"));
    EXPECT_EQ(error("select count(*) n from dual where 2 in (select 'x' from dual)"),
              QStringLiteral("ORA-01722: invalid number"));
}

TEST_P(OnEveryBackend, TextsSortAsBytesWithNullsLast) {
    const Result asc = run("select s from zepra.texto order by s");
    ASSERT_EQ(asc.rows.size(), 3u);
    EXPECT_TRUE(same(asc.rows[0][0], text("Abc")));
    EXPECT_TRUE(same(asc.rows[1][0], text("abc")));
    EXPECT_TRUE(same(asc.rows[2][0], kNull));
    const Result desc = run("select s from zepra.texto order by s desc");
    EXPECT_TRUE(same(desc.rows[0][0], kNull));
    EXPECT_TRUE(same(desc.rows[1][0], text("abc")));
}

TEST_P(OnEveryBackend, ColumnsAreNamedAsOracleNamesThem) {
    const Result r = run("select 1 as \"Total Geral\", 2 total, id, t.n, count(*) from zepra.numeros t "
                         "where id = 1 group by id, t.n");
    EXPECT_EQ(r.columns, (QStringList{QStringLiteral("Total Geral"), QStringLiteral("TOTAL"), QStringLiteral("ID"),
                                      QStringLiteral("N"), QStringLiteral("COUNT(*)")}));
    const Result star = run("select * from zepra.texto where id = 1");
    EXPECT_EQ(star.columns, (QStringList{QStringLiteral("ID"), QStringLiteral("S")}));
    const Result sorted = run("select id codigo from zepra.numeros order by codigo desc");
    ASSERT_EQ(sorted.rows.size(), 3u);
    EXPECT_TRUE(same(sorted.rows[0][0], 10));
}

TEST_P(OnEveryBackend, BoundValuesConvertAsOracleConvertsThem) {
    const struct {
        const char* sql;
        BoundValue value;
        QVariant expected;
    } cases[] = {
        {"select count(*) n from zepra.numeros where id = ?1", {zdb::ParamType::String, text("10")}, 1},
        {"select count(*) n from zepra.numeros where id = ?1", {zdb::ParamType::Float, 2.0}, 1},
        {"select count(*) n from zepra.texto where s = ?1", {zdb::ParamType::String, text("")}, 0},
        {"select nvl(?1, 'vazio') x from dual", {zdb::ParamType::String, text("")}, text("vazio")},
        {"select decode(?1, 0, 'zero', 'outro') x from dual", {zdb::ParamType::String, text("0")}, text("zero")},
        {"select count(*) n from zepra.texto where s like ?1", {zdb::ParamType::String, text("A%")}, 1},
        {"select count(*) n from zepra.datas where d1 > ?1", {zdb::ParamType::Date, QDate(2023, 3, 15)}, 1},
        {"select count(*) n from zepra.numeros where ?1 is null", {zdb::ParamType::Null, QVariant()}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        Result r;
        ASSERT_NO_THROW(r = run(c.sql, {c.value})) << error(c.sql, {c.value}).toStdString();
        ASSERT_EQ(r.rows.size(), 1u);
        EXPECT_TRUE(same(r.rows[0][0], c.expected));
    }
    EXPECT_EQ(error("select count(*) n from zepra.numeros where id = ?1", {{zdb::ParamType::String, text("dez")}}),
              QStringLiteral("ORA-01722: invalid number"));
}

TEST_P(OnEveryBackend, ServerErrorsCarryTheSuitesTexts) {
    EXPECT_EQ(error("select 1 / 0 x from dual"), QStringLiteral("ORA-01476: divisor is equal to zero"));
    EXPECT_EQ(error("select to_number('abc') x from dual"), QStringLiteral("ORA-01722: invalid number"));
    EXPECT_EQ(error("select to_number(t) x from zepra.numeros where id = ?1", {{zdb::ParamType::Float, 1.0}}),
              QStringLiteral("no error"));
    EXPECT_TRUE(error("select instr(s, 'b') from zepra.texto").startsWith(QStringLiteral("ORA-00900")));
    EXPECT_TRUE(error("select x from zepra.nao_existe").startsWith(QStringLiteral("ORA-00942: table or view does not exist (")));
}

TEST_P(OnEveryBackend, DmlAndBlocksChangeRows) {
    run("begin insert into zepra.texto (id, s) values (4, 'novo'); update zepra.texto set s = 'x' where id = 1; "
        "end;");
    EXPECT_TRUE(same(run("select count(*) n from zepra.texto").rows[0][0], 4));
    run("delete zepra.texto where id = ?1", {{zdb::ParamType::Float, 4.0}});
    EXPECT_TRUE(same(run("select s from zepra.texto where id = 1").rows[0][0], text("x")));
    EXPECT_TRUE(same(run("select count(*) n from zepra.texto").rows[0][0], 3));
}

// Flags bound as numbers let the backend run the statement written for their values (branches never taken and
// the outer join only they read left out); bound as texts they cannot, and the general statement runs. One
// prepared statement, re-run with each set of values in turn, gives the same rows and column types both ways.
TEST_P(OnEveryBackend, StatementsWrittenForTheFlagsGiveTheGeneralRows) {
    auto stmt = conn_->prepare(QStringLiteral(
        "select n.id, case when ?1 = 1 then t.s else null end s, case when ?1 = 1 and t.s is null then n.t end t "
        "from zepra.numeros n, zepra.texto t where n.id = t.id(+) and (?2 = 0 or n.n > ?2) order by n.id"));
    auto run = [&](const std::vector<BoundValue>& values) {
        stmt->execute(values);
        Result r;
        for (int c = 0; c < stmt->columnCount(); ++c) r.columns << QString::number(int(stmt->columnType(c)));
        while (stmt->fetch()) {
            Row row;
            for (int c = 0; c < stmt->columnCount(); ++c) row.push_back(stmt->columnValue(c));
            r.rows.push_back(row);
        }
        return r;
    };
    auto number = [](const char* v) {
        return v ? BoundValue{zdb::ParamType::Float, QString::fromLatin1(v).toDouble()} : BoundValue{zdb::ParamType::Null, {}};
    };
    auto textual = [](const char* v) { return BoundValue{zdb::ParamType::String, QString::fromLatin1(v ? v : "")}; };
    for (const char* flag : {"0", "1", static_cast<const char*>(nullptr)})
        for (const char* limit : {"0", "-3", "1", static_cast<const char*>(nullptr)}) {
            const Result shaped = run({number(flag), number(limit)});
            const Result general = run({textual(flag), textual(limit)});
            const std::string where = std::string("flag ") + (flag ? flag : "NULL") + ", limit " + (limit ? limit : "NULL");
            EXPECT_EQ(shaped.columns, general.columns) << where;
            ASSERT_EQ(shaped.rows.size(), general.rows.size()) << where;
            for (std::size_t r = 0; r < shaped.rows.size(); ++r)
                for (std::size_t c = 0; c < shaped.rows[r].size(); ++c)
                    EXPECT_TRUE(same(shaped.rows[r][c], general.rows[r][c])) << where << ", row " << r << " column " << c;
        }
    const Result on = run({number("1"), number("0")});
    ASSERT_EQ(on.rows.size(), 3u);
    const std::vector<Row> want{{1, text("Abc"), kNull}, {2, text("abc"), kNull}, {10, kNull, text("7")}};
    for (std::size_t r = 0; r < want.size(); ++r)
        for (std::size_t c = 0; c < want[r].size(); ++c) EXPECT_TRUE(same(on.rows[r][c], want[r][c])) << r << "," << c;
    const Result off = run({number("0"), number("1")});
    ASSERT_EQ(off.rows.size(), 1u); // only N = 1.5 exceeds 1
    EXPECT_TRUE(same(off.rows[0][0], 1));
    EXPECT_TRUE(same(off.rows[0][1], kNull));
}

TEST_P(OnEveryBackend, AStatementStillReadingLetsOthersRun) {
    auto outer = conn_->prepare(QStringLiteral("select id from zepra.numeros order by id"));
    outer->execute({});
    ASSERT_TRUE(outer->fetch());
    EXPECT_TRUE(same(outer->columnValue(0), 1));
    // another statement on the same connection while the first one has rows left
    EXPECT_TRUE(same(run("select count(*) n from zepra.texto").rows[0][0], 3));
    ASSERT_TRUE(outer->fetch());
    EXPECT_TRUE(same(outer->columnValue(0), 2));
    ASSERT_TRUE(outer->fetch());
    EXPECT_TRUE(same(outer->columnValue(0), 10));
    EXPECT_FALSE(outer->fetch());
}

INSTANTIATE_TEST_SUITE_P(Backends, OnEveryBackend, ::testing::ValuesIn(backends::allBackends()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
