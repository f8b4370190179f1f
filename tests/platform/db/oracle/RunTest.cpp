// Translated statements run on SQLite with Oracle's results.

#include "TestDb.h"

#include <gtest/gtest.h>

using namespace oracle_test;

namespace {

// Runs Oracle statements through the translator on SQLite and compares what comes back with
// Oracle's own results: values, error messages, column names, row order and calls to server
// routines. Each test starts from the same few tables, made anew by the fixture, and adds its own
// where needed. Small helpers reduce a query to its single value or to its error text. Session
// settings such as the decimal separator must be set before the statement that relies on them.
double asDouble(const Value& v) {
    // Accepts the two numeric forms a result can have. Text or NULL makes std::get throw, so
    // callers rule out NULL first.
    return std::holds_alternative<long long>(v) ? double(std::get<long long>(v)) : std::get<double>(v);
}

class Run : public ::testing::Test {
protected:
    TestDb db;
    void SetUp() override {
        // The texts differ only in case, plus one NULL. The tables a, b and c form a chain that
        // breaks at a different point for each row of a: 1 reaches c through 10 and 100, 2 stops
        // at b because c has no 200, and 3 has no b at all.
        db.exec("CREATE TABLE zepra__texto (ID INTEGER, S TEXT);"
                "INSERT INTO zepra__texto VALUES (1,'Abc'),(2,'abc'),(3,NULL);"
                "CREATE TABLE zepra__datas (ID INTEGER, D1 DATE, D2 DATE);"
                "INSERT INTO zepra__datas VALUES (1, 45000.75, 44990.25);"
                "CREATE TABLE zepra_fis__empresa (CODIGO_EMPRESA INTEGER, RAZAO_SOCIAL TEXT, LOGOTIPO BLOB);"
                "INSERT INTO zepra_fis__empresa VALUES (1,'Empresa Um',NULL),(2,'Ação Dois',NULL);"
                "CREATE TABLE zepra__clausula_in (CHAVE INTEGER, NUMERO NUMBER, DATA DATE, CARACTER VARCHAR2(100));"
                "CREATE TABLE zepra_ven__a (ID INTEGER, B_ID INTEGER);"
                "CREATE TABLE zepra_ven__b (ID INTEGER, C_ID INTEGER);"
                "CREATE TABLE zepra_ven__c (ID INTEGER, NOME TEXT);"
                "INSERT INTO zepra_ven__a VALUES (1,10),(2,20),(3,NULL);"
                "INSERT INTO zepra_ven__b VALUES (10,100),(20,200);"
                "INSERT INTO zepra_ven__c VALUES (100,'cem');");
    }
    // Throws unless the result is exactly one row of one column, so a query that returns too much
    // cannot pass on its first value.
    Value one(const std::string& sql, const std::map<int, Value>& p = {}) {
        const Result r = db.run(sql, p);
        if (r.rows.size() != 1 || r.rows[0].size() != 1) throw std::runtime_error("not one value: " + sql);
        return r.rows[0][0];
    }
    // Gives the message of the failure. A statement that runs returns "no error", which matches
    // none of the messages expected.
    std::string error(const std::string& sql, const std::map<int, Value>& p = {}) {
        try {
            db.run(sql, p);
        } catch (const std::exception& e) {
            return e.what();
        }
        return "no error";
    }
};

TEST_F(Run, ScalarResultsFollowOracle) {
    // The comma is what makes '1,5' a number in these cases and 1.5 print as 1,5. It also shows in
    // 'v' || 0.5, where the leading zero is dropped as well.
    db.session().decimalSeparator = ',';
    // Many cases sit where SQLite alone would answer otherwise. Its LIKE ignores ASCII case by
    // default, so 'a%' would find two texts instead of one. Its division of integers drops the
    // fraction, so 1 + 6 / 4 * 2 would give 3 and not 4. An empty string is a value to SQLite but
    // NULL to Oracle, so neither = '' nor <> '' may find a row.
    const struct {
        const char* sql;
        // The type matters: a whole result is written as an integer, a fraction as a double, and
        // an empty Value is NULL.
        Value expected;
    } cases[] = {
        {"select count(*) n from zepra.texto where s like 'a%'", 1LL},
        {"select count(*) n from zepra.texto where s like '%B%'", 0LL},
        {"select count(*) n from zepra.texto where s = ''", 0LL},
        {"select count(*) n from zepra.texto where s <> ''", 0LL},
        {"select nvl('', 'vazio') x from dual", std::string("vazio")},
        {"select decode(null, null, 'sim', 'nao') x from dual", std::string("sim")},
        {"select decode('0', 0, 'zero', 'outro') x from dual", std::string("zero")},
        {"select decode('1,5', 1.5, 'sim', 'nao') x from dual", std::string("sim")},
        {"select decode(2, 1, 'um', 2, 'dois') x from dual", std::string("dois")},
        {"select decode(3, 1, 'um', 2, 'dois') x from dual", Value{}},
        {"select to_char(1, '09') x from dual", std::string(" 01")},
        {"select to_char(-1, '09') x from dual", std::string("-01")},
        {"select '(' || to_char(codigo_empresa, '09') || ') - ' || razao_social x from zepra_fis.empresa "
         "where codigo_empresa = 1",
         std::string("( 01) - Empresa Um")},
        {"select to_char(1.5) x from dual", std::string("1,5")},
        {"select to_char(d1, 'DD/MM/YYYY HH24:MI:SS') x from zepra.datas", std::string("15/03/2023 18:00:00")},
        {"select d1 - d2 x from zepra.datas", 10.5},
        {"select trunc(d1) - trunc(d2) x from zepra.datas", 10LL},
        {"select trunc(sysdate) - 1 x from dual", 44999LL},
        {"select 5 / 2 x from dual", 2.5},
        {"select 6 / 3 x from dual", 2LL},
        {"select 1 + 6 / 4 * 2 x from dual", 4LL},
        {"select null / 0 x from dual", Value{}},
        {"select to_number('1,5') + 1 x from dual", 2.5},
        {"select to_number(' -12 ') x from dual", -12LL},
        {"select 'a' || null || 'b' x from dual", std::string("ab")},
        {"select null || null x from dual", Value{}},
        {"select 'v' || 0.5 x from dual", std::string("v,5")},
        {"select substr('abcdef', 0, 2) x from dual", std::string("ab")},
        {"select substr('abcdef', -2) x from dual", std::string("ef")},
        {"select substr('abc', 5) x from dual", Value{}},
        {"select upper(razao_social) x from zepra_fis.empresa where codigo_empresa = 2", std::string("AÇÃO DOIS")},
        {"select trim('   ') x from dual", Value{}},
        {"select replace('a-b-c', '-') x from dual", std::string("abc")},
        {"select round(2.5) x from dual", 3LL},
        {"select round(1234.5678, 2) x from dual", 1234.57},
        {"select trunc(-2.7) x from dual", -2LL},
        {"select user x from dual", std::string("ZEPRA_TEST")},
        {"select count(*) x from zepra.texto t where exists (select 1 from zepra.texto u where u.id = t.id + 1)",
         2LL},
        // aggregates of one branch: a row whose condition is unknown takes the ELSE branch
        {"select count(decode(s, null, nvl(id, 0))) x from zepra.texto", 1LL},
        {"select count(decode(s, null, null, 1)) x from zepra.texto", 2LL},
        {"select sum(case when s = 'abc' then null else id end) x from zepra.texto", 4LL},
        {"select sum(case when id > 1 then id end) x from zepra.texto", 5LL},
        {"select sum(case when id > 5 then id end) x from zepra.texto", Value{}},
        {"select count(nvl(s, 'x')) x from zepra.texto where id > 5", 0LL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        Value v;
        // Fatal, so a case that throws ends the test and the cases after it do not run. The trace
        // above names its SQL.
        ASSERT_NO_THROW(v = one(c.sql));
        // Only two doubles are compared with a tolerance. Everything else, NULL included, is
        // compared as shown text.
        if (std::holds_alternative<double>(c.expected) && std::holds_alternative<double>(v))
            EXPECT_NEAR(std::get<double>(v), std::get<double>(c.expected), 1e-9);
        else
            EXPECT_EQ(show(v), show(c.expected));
    }
}

// A day count between two bounds keeps the rows whose day count, as Oracle computes it, lies between them:
// whole and fractional bounds, empty ranges, times of day, NULL dates and bounds.
TEST_F(Run, DayCountBetweenBoundsFollowsTheDayCount) {
    // Row 0 has no date and must never be kept. It also opens the list of values, so each later
    // row can start with a comma.
    std::string rows = "CREATE TABLE zepra__dias (ID INTEGER, D DATE); INSERT INTO zepra__dias VALUES (0, NULL)";
    int id = 0;
    // Six days times three times of day give ids 1 to 18. The session's current day is 45000, so a
    // row's day count equals BACK whatever its time: ids 1 to 3 count -1, ids 4 to 6 count 0, and
    // ids 16 to 18 count 4.
    for (int back = -1; back <= 4; ++back)
        for (double time : {0.0, 0.25, 0.999})
            rows += ", (" + std::to_string(++id) + ", " + std::to_string(45000 - back + time) + ")";
    db.exec(rows);
    // The day counts as the select list gives them, with no filter involved. They are the
    // reference for the filtered queries below, and nullopt stands for a NULL date.
    std::map<long long, std::optional<double>> days;
    for (const auto& r : db.run("select id, trunc(sysdate) - trunc(d) n from zepra.dias").rows)
        days[std::get<long long>(r[0])] =
            std::holds_alternative<std::monostate>(r[1]) ? std::nullopt : std::optional<double>(asDouble(r[1]));
    // Day counts are whole, so 0.5 to 1.5 keeps only count 1, -0.5 to 0.2 only count 0, and 2.5 to
    // 2.9 nothing. The reversed pair 3 to 1 and the pairs with a NULL bound keep nothing either.
    const std::pair<Value, Value> bounds[] = {{0LL, 0LL}, {0LL, 1LL},  {1LL, 2LL},     {0.5, 1.5},     {-1LL, 0LL},
                                              {2.5, 2.9}, {3LL, 1LL},  {Value{}, 3LL}, {0LL, Value{}}, {4LL, 4LL},
                                              {-0.5, 0.2}};
    for (const auto& [lo, hi] : bounds) {
        SCOPED_TRACE(show(lo) + " to " + show(hi));
        // Both lists are in ascending id, one from the order of the map and the other from the
        // ORDER BY, so they can be compared directly.
        std::vector<long long> want, got;
        for (const auto& [i, n] : days)
            if (n && !std::holds_alternative<std::monostate>(lo) && !std::holds_alternative<std::monostate>(hi) &&
                asDouble(lo) <= *n && *n <= asDouble(hi))
                want.push_back(i);
        // The bounds are bound as parameters, so the translation cannot depend on their values,
        // and whole, fractional and NULL bounds all go through the same SQL.
        for (const auto& r : db.run("select id from zepra.dias where trunc(sysdate) - trunc(d) between ?1 and ?2 "
                                    "order by id",
                                    {{1, lo}, {2, hi}})
                                 .rows)
            got.push_back(std::get<long long>(r[0]));
        EXPECT_EQ(got, want);
    }
}

TEST_F(Run, OracleErrorsAreRaised) {
    // The second case divides by a sum that comes to zero only when the rows are read. In the
    // decode case the number 0 makes the comparison numeric, so the text 'abc' has to convert and
    // fails.
    const struct {
        const char* sql;
        const char* message;
    } cases[] = {
        {"select 5 / 0 x from dual", "ORA-01476: divisor is equal to zero"},
        {"select sum(id) / sum(id - id) x from zepra.texto", "ORA-01476: divisor is equal to zero"},
        {"select to_number('abc') x from dual", "ORA-01722: invalid number"},
        {"select decode('abc', 0, 'zero') x from dual", "ORA-01722: invalid number"},
        {"select to_char(1, 'X9') x from dual", "ORA-01481: invalid number format model"},
    };
    // The messages must match whole, since callers see them as the server's own.
    for (const auto& c : cases) EXPECT_EQ(error(c.sql), c.message) << c.sql;
    // an unknown double-quoted name is an error, not a string
    EXPECT_NE(error("select \"NAO_EXISTE\" x from dual").find("no such column"), std::string::npos);
}

TEST_F(Run, BoundTextConvertsWhereOracleWouldConvertIt) {
    db.session().decimalSeparator = ',';
    // decode(:codigo_linha, 0, ...) with '0' bound as text matches 0
    EXPECT_EQ(show(one("select decode(?1, 0, 'todas', 'uma') x from dual", {{1, std::string("0")}})), "'todas'");
    // The column holds numbers, so the bound text "2" has to be compared as the number 2.
    EXPECT_EQ(show(one("select count(*) n from zepra_fis.empresa where codigo_empresa = ?1", {{1, std::string("2")}})),
              "1");
    // The conversion here comes from the NUMBER column that receives the text.
    db.run("INSERT INTO ZEPRA.CLAUSULA_IN ( CHAVE , \nNUMERO ) \nVALUES ( ?1 , ?2 )",
           {{1, 2LL}, {2, std::string("1,5")}});
    // 1.5 + 1 shows that a number was stored. Had the text '1,5' gone in unchanged, SQLite would
    // read only its leading 1 and give 2.
    EXPECT_EQ(show(one("select numero + 1 x from zepra.clausula_in where chave = 2")), "2.5");
    // a bound empty text is NULL
    EXPECT_EQ(show(one("select count(*) n from zepra.texto where s = ?1 or s is null", {{1, std::string("")}})),
              "1");
}

TEST_F(Run, ChainedOuterJoinsKeepEveryRow) {
    // The optional tables come first in the FROM list, so the order of the joins has to follow the
    // (+) conditions and not the list.
    const Result r = db.run("select a.id, c.nome from zepra_ven.c c, zepra_ven.b b, zepra_ven.a a "
                            "where b.c_id = c.id (+) and a.b_id = b.id(+) order by a.id");
    // Fatal, because the rows are read by position below. An inner join at either step would lose
    // rows 2 and 3.
    ASSERT_EQ(r.rows.size(), 3u);
    EXPECT_EQ(show(r.rows[0][1]), "'cem'");
    EXPECT_EQ(show(r.rows[1][1]), "NULL");
    EXPECT_EQ(show(r.rows[2][1]), "NULL");
    // a filter on the optional table outside (+) still filters, as on the server
    EXPECT_EQ(db.run("select a.id from zepra_ven.a a, zepra_ven.b b where a.b_id = b.id(+) and b.c_id = 200").rows.size(),
              1u);
}

TEST_F(Run, ColumnNamesAreOracles) {
    // One column for each way a name arises: a plain column and an unquoted alias go to upper
    // case, a quoted alias stays as written, and an expression is named by its own text in upper
    // case without blanks.
    const Result r = db.run("select codigo_empresa, razao_social nome, razao_social \"Razão Social\", "
                            "e.codigo_empresa + 1, sysdate \"Data\" from zepra_fis.empresa e");
    EXPECT_EQ(r.columns, (std::vector<std::string>{"CODIGO_EMPRESA", "NOME", "Razão Social", "E.CODIGO_EMPRESA+1",
                                                   "Data"}));
}

TEST_F(Run, LookupDialogStatements) {
    db.exec("CREATE TABLE zepra_ven__linha (SEQUENCIAL_LINHA INTEGER, CODIGO_LINHA INTEGER, DESCRICAO TEXT);"
            "INSERT INTO zepra_ven__linha VALUES (10, 1, 'Bovino'), (20, 2, 'Suino'), (30, 3, 'aves');");
    // The inner query already has its own ORDER BY and a quoted, accented alias, and the text
    // below wraps it in a further SELECT.
    const std::string s2 = "SELECT /*PRG# 8303*/ * from( select codigo_linha \"Código\",        descricao  \"Linha\"   "
                           "from zepra_ven.linha  union all select '0' \"Código\",        ' <Todas>' \"Linha\"   from "
                           "dual ) order by \"Linha\"  ";
    Result all = db.run("SELECT * FROM (\n" + s2 + "\n)\n/* Clausula WHERE */\n/* Clausula ORDER BY */");
    // Three lines and the added row for all of them. Its text starts with a blank, which sorts it
    // before the letters.
    ASSERT_EQ(all.rows.size(), 4u);
    EXPECT_EQ(all.columns, (std::vector<std::string>{"Código", "Linha"}));
    EXPECT_EQ(show(all.rows[0][1]), "' <Todas>'");
    // The outer condition refers to the inner query's quoted alias, and of the four rows only
    // 'Suino' starts with SU in upper case.
    Result found = db.run("SELECT * FROM (\n" + s2 +
                          "\n)\n/* Clausula WHERE */\nWHERE Upper(\"Linha\") LIKE 'SU%' \n/* Clausula ORDER BY */\n"
                          "ORDER BY \"Código\"");
    ASSERT_EQ(found.rows.size(), 1u);
    EXPECT_EQ(show(found.rows[0][0]), "2");

    db.exec("CREATE TABLE zepra_mat__almoxarifado (CODIGO_ALMOXARIFADO INTEGER, CODIGO_EMPRESA INTEGER, NOME TEXT,"
            " ATIVO INTEGER);"
            "INSERT INTO zepra_mat__almoxarifado VALUES (1, 1, 'Central', 1), (2, 1, 'Velho', 0), (3, 2, 'Filial', 1);");
    // decode('1', 0, a.codigo_empresa, '1') finds no match for 0 and gives '1', which limits the
    // list to company 1: Central and Velho.
    const std::string w = " SELECT a.codigo_almoxarifado \"Código\"        ,a.nome \"Descrição\"        ,a.ativo     "
                          "FROM zepra_mat.almoxarifado a   WHERE a.codigo_empresa = decode('1',0,a.codigo_empresa,'1') "
                          "  ORDER BY a.codigo_almoxarifado ";
    // The last condition follows the comment about ordering but still belongs to the WHERE. Both
    // names of company 1 contain an e, so it is ATIVO = 1 that leaves only Central.
    Result active = db.run("SELECT T.*  FROM (\n" + w + "\n) T \n/* Clausula WHERE */\nWHERE \"Descrição\" LIKE '%e%' "
                           "\n/* Clausula ORDER BY */\n AND ATIVO = 1 ");
    ASSERT_EQ(active.rows.size(), 1u);
    // The third column has no alias, so it carries its own name in upper case through T.*.
    EXPECT_EQ(active.columns, (std::vector<std::string>{"Código", "Descrição", "ATIVO"}));
    EXPECT_EQ(show(active.rows[0][1]), "'Central'");
    // This form has no condition on ATIVO, so a code typed by hand finds the inactive Velho too.
    // The code arrives as text.
    Result byCode = db.run(" SELECT T.* FROM ( \n" + w + "\n ) T\n WHERE \"Código\" = ?1 ", {{1, std::string("2")}});
    ASSERT_EQ(byCode.rows.size(), 1u);
    EXPECT_EQ(show(byCode.rows[0][1]), "'Velho'");
}

TEST_F(Run, BlocksAndRoutinesCallTheServerFunctions) {
    // A call inside a block becomes a call of a function named after schema, package and routine,
    // joined by double underscores, and TestDb records it.
    db.run("BEGIN ZEPRA.PKG_ZEPRA.SET_EMPRESA(?1); END;", {{1, 2.0}});
    db.run("SET ROLE ZEPRA_USER IDENTIFIED BY ABC123");
    db.exec("CREATE TABLE zepra_fis__inconsistencia_contabilizacao (X INTEGER); "
            "INSERT INTO zepra_fis__inconsistencia_contabilizacao VALUES (1),(2);");
    // One block with two statements: a routine without parentheses, and a DELETE without FROM.
    // Both have to run.
    db.run("BEGIN  ZEPRA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  "
           "DELETE ZEPRA_FIS.INCONSISTENCIA_CONTABILIZACAO;END;");
    // The calls are listed in the order they were made. The DELETE is not among them, and the
    // count below shows that it ran.
    EXPECT_EQ(db.calls, (std::vector<std::string>{"zepra__pkg_zepra__set_empresa(2.0)", "set_role ZEPRA_USER ABC123",
                                                  "zepra_fis__pkg_inconsistencia_contabil__zera_inconsistencia()"}));
    EXPECT_EQ(show(one("select count(*) n from zepra_fis.inconsistencia_contabilizacao")), "0");
    EXPECT_EQ(show(one("select logotipo from zepra_fis.empresa where codigo_empresa = zepra.pkg_zepra.get_empresa")),
              "NULL");
}

TEST_F(Run, OrderByPutsNullsWhereOracleDoes) {
    // Oracle treats NULL as the largest value, so it comes last here and first in descending
    // order. SQLite by default does the opposite.
    const Result asc = db.run("select s from zepra.texto order by s");
    ASSERT_EQ(asc.rows.size(), 3u);
    EXPECT_EQ(show(asc.rows[2][0]), "NULL");
    const Result desc = db.run("select s from zepra.texto order by s desc");
    EXPECT_EQ(show(desc.rows[0][0]), "NULL");
}

} // namespace
