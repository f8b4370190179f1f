// Translation of single constructs: the SQLite text, the kinds of the placeholders, the errors.

#include "TestDirs.h"
#include "oracle/OracleDialect.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

using namespace zdb::oracle;

namespace {

// Answers the translator's questions about the schema from two maps that each test fills. Lookups
// are exact: objects are keyed by their lower-case SQLite name, such as zepra__t, and columns by
// their upper-case Oracle name. An entry in another case is not found, and an unknown table and an
// unknown column give the same answer, nullopt.
class MapCatalog : public Catalog {
public:
    std::map<std::string, std::map<std::string, ValueKind>> objects;
    // Each inner list is one unique key, and an object may have several; an object left out has
    // none.
    std::map<std::string, std::vector<std::vector<std::string>>> keys; // object -> unique keys
    bool isUniqueKey(std::string_view object, const std::vector<std::string>& columns) const override {
        auto k = keys.find(std::string(object));
        return k != keys.end() && coversKey(k->second, columns);
    }
    std::optional<ValueKind> columnKind(std::string_view object, std::string_view column) const override {
        auto o = objects.find(std::string(object));
        if (o == objects.end()) return std::nullopt;
        auto c = o->second.find(std::string(column));
        if (c == o->second.end()) return std::nullopt;
        return c->second;
    }
};

// Gives kinds for the columns of five tables and no unique keys, so with this catalog isUniqueKey
// is false for every object. Tests also use names missing here, such as zepra__v or the column
// LOGOTIPO; these still translate but have no known kind.
MapCatalog suiteCatalog() {
    MapCatalog c;
    c.objects["zepra_fis__empresa"] = {{"CODIGO_EMPRESA", ValueKind::Number}, {"RAZAO_SOCIAL", ValueKind::Text}};
    c.objects["zepra__clausula_in"] = {{"CHAVE", ValueKind::Number},
                                       {"NUMERO", ValueKind::Number},
                                       {"DATA", ValueKind::Date},
                                       {"CARACTER", ValueKind::Text}};
    c.objects["zepra_ven__linha"] = {{"SEQUENCIAL_LINHA", ValueKind::Number},
                                     {"CODIGO_LINHA", ValueKind::Number},
                                     {"DESCRICAO", ValueKind::Text}};
    c.objects["zepra_mat__almoxarifado"] = {{"CODIGO_ALMOXARIFADO", ValueKind::Number},
                                            {"CODIGO_EMPRESA", ValueKind::Number},
                                            {"NOME", ValueKind::Text},
                                            {"ATIVO", ValueKind::Number}};
    c.objects["zepra_pcp__lote_entrada"] = {{"DATA_PRODUCAO", ValueKind::Date},
                                            {"CODIGO_ALMOXARIFADO", ValueKind::Number}};
    return c;
}

// One Oracle statement and the SQLite text expected for it. The comparison is by character, so
// spacing, parentheses, quoting and the case of identifiers all count.
struct Case {
    const char* oracle;
    const char* sqlite;
};

// CTest names each case after what it prints: the Oracle text.
void PrintTo(const Case& c, std::ostream* os) { *os << c.oracle; }

class TranslateText : public ::testing::TestWithParam<Case> {};

TEST_P(TranslateText, GivesTheSqliteStatement) {
    const MapCatalog cat = suiteCatalog();
    const Translation t = translate(GetParam().oracle, cat);
    ASSERT_EQ(t.statements.size(), 1u);
    EXPECT_EQ(t.statements[0], GetParam().sqlite);
}

// Oracle takes 2 * 3 / 4 as 1.5, so 1 + 2 * 3 / 4 - 5 is -2.5, while SQLite's own integer division
// would take 1 and get -3; hence zdb_div. A DECODE that searches for NULL uses IS, because CASE a
// WHEN NULL never matches. In the last case, with today at day 45000 and the bounds 0 and 2, the
// day count becomes data >= 44998 AND data < 45001, which leaves the column alone on its side of
// each comparison.
INSTANTIATE_TEST_SUITE_P(
    Constructs, TranslateText,
    ::testing::Values(
        // schema objects get their object name as alias, so qualified columns still resolve
        Case{"select codigo_empresa from zepra_fis.empresa where empresa.codigo_empresa = ?1",
             "SELECT codigo_empresa AS \"CODIGO_EMPRESA\" FROM zepra_fis__empresa AS empresa "
             "WHERE empresa.codigo_empresa = ?1"},
        Case{"SELECT X FROM Zepra_Ven.Linha L", "SELECT X AS \"X\" FROM zepra_ven__linha AS L"},
        // aliases: unquoted upper-cased, quoted kept
        Case{"select RAZAO_SOCIAL NOME from ZEPRA_FIS.EMPRESA WHERE Codigo_Empresa=?1",
             "SELECT RAZAO_SOCIAL AS \"NOME\" FROM zepra_fis__empresa AS EMPRESA WHERE Codigo_Empresa = ?1"},
        Case{"select codigo_empresa \"Código Empresa\" from zepra_fis.empresa",
             "SELECT codigo_empresa AS \"Código Empresa\" FROM zepra_fis__empresa AS empresa"},
        // DUAL, SYSDATE, USER, package members with and without arguments
        Case{"SELECT SYSDATE \"Data\" FROM DUAL", "SELECT zdb_sysdate() AS \"Data\""},
        Case{"select ZEPRA.PKG_ZEPRA.Get_Empresa EMPRESA from dual",
             "SELECT zepra__pkg_zepra__get_empresa() AS \"EMPRESA\""},
        Case{"select user from dual", "SELECT zdb_user() AS \"USER\""},
        Case{"select zepra.pkg_erro.mensagem_erro(?1) mensagem from dual",
             "SELECT zepra__pkg_erro__mensagem_erro(?1) AS \"MENSAGEM\""},
        Case{"select x from zepra_fis.empresa where zepra.permissao_empresa(empresa.codigo_empresa) = 1",
             "SELECT x AS \"X\" FROM zepra_fis__empresa AS empresa "
             "WHERE zepra__permissao_empresa(empresa.codigo_empresa) = 1"},
        Case{"SELECT LOGOTIPO FROM ZEPRA_FIS.EMPRESA\n WHERE CODIGO_EMPRESA = ZEPRA.PKG_ZEPRA.GET_EMPRESA",
             "SELECT LOGOTIPO AS \"LOGOTIPO\" FROM zepra_fis__empresa AS EMPRESA "
             "WHERE CODIGO_EMPRESA = zepra__pkg_zepra__get_empresa()"},
        // '' is NULL; NVL; division; concatenation; expressions without alias get Oracle's name
        Case{"select nvl(a, '') from dual", "SELECT IFNULL(a, NULL) AS \"NVL(A,'')\""},
        Case{"select 1 + 2 * 3 / 4 - 5 from dual", "SELECT (1 + zdb_div(2 * 3, 4)) - 5 AS \"1+2*3/4-5\""},
        Case{"select (1 + 2) / 3 x from dual", "SELECT zdb_div(1 + 2, 3) AS \"X\""},
        Case{"select 'a' || 1 + 2 x from dual", "SELECT zdb_concat('a', 1) + 2 AS \"X\""},
        Case{"select a || b || ' (NF)' x from dual", "SELECT zdb_concat(a, b, ' (NF)') AS \"X\""},
        // DECODE inline; numeric first search value converts the subject
        Case{"select decode(?1, 0, 'z', 'n') x from dual",
             "SELECT CASE (zdb_to_number(?1)) WHEN 0 THEN 'z' ELSE 'n' END AS \"X\""},
        Case{"select decode(a, null, 1) x from dual", "SELECT CASE WHEN a IS NULL THEN 1 END AS \"X\""},
        Case{"select decode(a, null, null, 2) x from dual",
             "SELECT CASE WHEN a IS NULL THEN NULL ELSE 2 END AS \"X\""},
        Case{"select decode(a, 'x', 1, b, 2, 3) v from dual",
             "SELECT CASE WHEN a IS 'x' THEN 1 WHEN a IS b THEN 2 ELSE 3 END AS \"V\""},
        // DELETE without FROM, INSERT, UPDATE
        Case{"DELETE ZEPRA.CLAUSULA_IN WHERE CHAVE = ?1",
             "DELETE FROM zepra__clausula_in AS CLAUSULA_IN WHERE CHAVE = ?1"},
        Case{"INSERT INTO ZEPRA.CLAUSULA_IN ( CHAVE , \nNUMERO ) \nVALUES ( ?1 , ?2 )",
             "INSERT INTO zepra__clausula_in (CHAVE, NUMERO) VALUES (?1, ?2)"},
        Case{"update zepra.clausula_in c set numero = ?1 where c.chave = 2",
             "UPDATE zepra__clausula_in AS c SET numero = ?1 WHERE c.chave = 2"},
        // comments, including a switched-off section, vanish
        Case{"SELECT /*PRG# 8303*/ a -- note\n FROM dual /*P_LINHA(R) AND V.X = :P_LINHA P_LINHA(R)*/",
             "SELECT a AS \"A\""},
        // ORDER BY sorts NULLs as Oracle does
        Case{"select a from dual order by a, b desc",
             "SELECT a AS \"A\" ORDER BY a ASC NULLS LAST, b DESC NULLS FIRST"},
        // TO_CHAR picks the number or date routine; TRUNC of a date is its day
        Case{"select to_char(codigo_empresa, '09') c from zepra_fis.empresa",
             "SELECT zdb_to_char(codigo_empresa, '09') AS \"C\" FROM zepra_fis__empresa AS empresa"},
        Case{"select to_char(sysdate, 'DD/MM/YYYY') d, trunc(sysdate) t, trunc(2.5) n from dual",
             "SELECT zdb_date_to_char(zdb_sysdate(), 'DD/MM/YYYY') AS \"D\", zdb_trunc_date(zdb_sysdate()) AS "
             "\"T\", zdb_trunc(2.5) AS \"N\""},
        // identifiers SQLite reserves are quoted
        Case{"select t.order from zepra_ven.linha t", "SELECT t.\"ORDER\" AS \"ORDER\" FROM zepra_ven__linha AS t"},
        Case{"select a from x minus select a from y", "SELECT a AS \"A\" FROM x EXCEPT SELECT a AS \"A\" FROM y"},
        Case{"select l.descricao from zepra_ven.linha l join zepra_fis.empresa e on e.codigo_empresa = l.codigo_linha",
             "SELECT l.descricao AS \"DESCRICAO\" FROM zepra_ven__linha AS l JOIN zepra_fis__empresa AS e "
             "ON e.codigo_empresa = l.codigo_linha"},
        Case{"with x as (select 1 a from dual) select a from x", "WITH x AS (SELECT 1 AS \"A\") SELECT a AS \"A\" FROM x"},
        Case{"select 'em ' || sysdate x from dual", "SELECT zdb_concat('em ', zdb_date_to_char(zdb_sysdate())) AS \"X\""},
        Case{"select t.cod# from zepra_ven.linha t", "SELECT t.\"COD#\" AS \"COD#\" FROM zepra_ven__linha AS t"},
        // an aggregate of a value NULL on all rows but some aggregates over those rows
        Case{"select count(decode(a, null, nvl(p, 0))) x, sum(decode(a, null, null, p)) y from dual",
             "SELECT COUNT(*) FILTER (WHERE a IS NULL) AS \"X\", SUM(p) FILTER (WHERE a IS NOT NULL) AS \"Y\""},
        Case{"select max(case when a > 1 then b end) x, count(distinct case when a > 1 then null else b end) y from dual",
             "SELECT MAX(b) FILTER (WHERE a > 1) AS \"X\", COUNT(DISTINCT b) FILTER (WHERE (a > 1) IS NOT TRUE) AS \"Y\""},
        Case{"select count(nvl(a, 'x')) x, count(nvl(a, '')) y, sum(case when a > 1 then b else c end) z from dual",
             "SELECT COUNT(*) AS \"X\", COUNT(IFNULL(a, NULL)) AS \"Y\", SUM(CASE WHEN a > 1 THEN b ELSE c END) AS \"Z\""},
        // a day count between bounds is a range of the date itself
        Case{"select chave from zepra.clausula_in where trunc(sysdate) - trunc(data) between ?1 and ?2",
             "SELECT chave AS \"CHAVE\" FROM zepra__clausula_in AS clausula_in WHERE (data >= -zdb_trunc_date((?2) - (zdb_trunc_date(zdb_sysdate()))) "
             "AND data < zdb_trunc_date((zdb_trunc_date(zdb_sysdate())) - (?1)) + 1)"}));

// Translations for the values of the flags: what they settle is settled, an outer join on a unique key that
// nothing then reads is left out, anything that could change the rows stays.
struct ShapeCase {
    const char* oracle;
    // Maps a parameter number to its value as far as it is known. nullopt means the parameter is
    // bound to NULL, while a parameter left out is undecided, so the conditions on it stay in the
    // text.
    BindShape shape;
    const char* sqlite;
};

void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.oracle; }

class ShapedTranslation : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ShapedTranslation, SettlesWhatTheFlagsDecide) {
    // T and U have ID as a unique key, and N has none although its column K is known. That decides
    // which unread outer joins may go: equality on a unique key finds at most one row, so leaving
    // the join out cannot change the number of rows, while a join to N could repeat some.
    MapCatalog cat;
    cat.objects["zepra__t"] = {{"ID", ValueKind::Number}, {"U", ValueKind::Number}, {"S", ValueKind::Text}};
    cat.objects["zepra__u"] = {{"ID", ValueKind::Number}, {"X", ValueKind::Text}};
    cat.objects["zepra__n"] = {{"K", ValueKind::Number}, {"Y", ValueKind::Text}};
    cat.keys["zepra__t"] = {{"ID"}};
    cat.keys["zepra__u"] = {{"ID"}};
    const ShapeCase& c = GetParam();
    EXPECT_EQ(translate(c.oracle, cat, Target::Sqlite, &c.shape).statements.at(0), c.sqlite);
}

// ?1 switches the column on, and ?2 is both a switch and a bound. With ?2 = 0 the OR is true and
// the whole WHERE goes. With ?2 = 5 the first term is false and drops out, leaving T.ID > ?2; the
// value is not written into the text, so the statement still needs its parameter.
const char* const kFlagged = "SELECT CASE WHEN ?1 = 1 THEN T.S END S FROM ZEPRA.T T WHERE ?2 = 0 OR T.ID > ?2";
// The switched column X is made in the inner query but grouped and sorted outside, so its NULL has
// to be carried through the derived table. With ?1 = 0 the grouping is by D.ID alone; with ?1 = 1
// both keys stay.
const char* const kGrouped = "SELECT D.ID, D.X, COUNT(*) N FROM (SELECT T.ID, CASE WHEN ?1 = 1 THEN T.S END X "
                             "FROM ZEPRA.T T) D GROUP BY D.ID, D.X ORDER BY D.X, D.ID";
// W hangs on U and U on T, and only the CASE reads U in the select list. With ?1 = 0 that reader
// is gone; once W is left out nothing needs U either, so both joins go. With ?1 = 1 U is read and
// stays, while W still goes.
const char* const kChain = "SELECT T.ID, CASE WHEN ?1 = 1 THEN U.X ELSE NULL END X FROM ZEPRA.T T, ZEPRA.U U, "
                           "ZEPRA.T W WHERE T.U = U.ID(+) AND U.ID = W.ID(+)";

// A condition settled as true disappears from an AND, and one settled as false is written 1 = 0:
// with ?1 = 0, NOT (?1 = 1), 1 <> ?1 and ?1 >= -1 are all true and no WHERE is left, while ?1 = 3
// turns ?1 < 2 into 1 = 0. For a NULL parameter, NOT of unknown is still unknown, so NULL is
// written and no row passes. GROUP BY NULL remains where X was the only key, because COUNT(*)
// without a GROUP BY returns a row even for an empty table.
INSTANTIATE_TEST_SUITE_P(
    Flags, ShapedTranslation,
    ::testing::Values(
        ShapeCase{kFlagged, {{1, 0.0}, {2, 0.0}}, "SELECT NULL AS \"S\" FROM zepra__t AS T"},
        ShapeCase{kFlagged, {{1, 1.0}, {2, 5.0}}, "SELECT T.S AS \"S\" FROM zepra__t AS T WHERE (T.ID > ?2)"},
        // NULL compares as unknown: no branch is taken, and the OR keeps its unknown term
        ShapeCase{kFlagged, {{1, std::nullopt}, {2, std::nullopt}},
                  "SELECT NULL AS \"S\" FROM zepra__t AS T WHERE (NULL OR T.ID > ?2)"},
        ShapeCase{kFlagged, {}, "SELECT CASE WHEN ?1 = 1 THEN T.S END AS \"S\" FROM zepra__t AS T WHERE (?2 = 0 OR T.ID > ?2)"},
        ShapeCase{"SELECT T.ID FROM ZEPRA.T T WHERE NOT (?1 = 1) AND 1 <> ?1", {{1, std::nullopt}},
                  "SELECT T.ID AS \"ID\" FROM zepra__t AS T WHERE NULL AND NULL"},
        ShapeCase{"SELECT T.ID FROM ZEPRA.T T WHERE NOT (?1 = 1) AND 1 <> ?1 AND ?1 >= -1", {{1, 0.0}},
                  "SELECT T.ID AS \"ID\" FROM zepra__t AS T"},
        ShapeCase{"SELECT T.ID FROM ZEPRA.T T WHERE ?1 < 2 AND T.S = 'a'", {{1, 3.0}},
                  "SELECT T.ID AS \"ID\" FROM zepra__t AS T WHERE 1 = 0 AND T.S = 'a'"},
        // a chain of outer joins nothing reads goes as a whole; one read keeps its own join only
        ShapeCase{kChain, {{1, 0.0}}, "SELECT T.ID AS \"ID\", NULL AS \"X\" FROM zepra__t AS T"},
        ShapeCase{kChain, {{1, 1.0}},
                  "SELECT T.ID AS \"ID\", U.X AS \"X\" FROM zepra__t AS T LEFT JOIN zepra__u AS U ON T.U = U.ID"},
        // unread but not on a unique key (it could repeat rows), or not by equality: kept
        ShapeCase{"SELECT T.ID FROM ZEPRA.T T, ZEPRA.N N WHERE T.ID = N.K(+)", {},
                  "SELECT T.ID AS \"ID\" FROM zepra__t AS T LEFT JOIN zepra__n AS N ON T.ID = N.K"},
        ShapeCase{"SELECT T.ID FROM ZEPRA.T T, ZEPRA.U U WHERE T.U > U.ID(+)", {},
                  "SELECT T.ID AS \"ID\" FROM zepra__t AS T LEFT JOIN zepra__u AS U ON T.U > U.ID"},
        // read by the ORDER BY, by a subquery, by an unqualified name: kept
        ShapeCase{"SELECT T.ID FROM ZEPRA.T T, ZEPRA.U U WHERE T.U = U.ID(+) ORDER BY U.X", {},
                  "SELECT T.ID AS \"ID\" FROM zepra__t AS T LEFT JOIN zepra__u AS U ON T.U = U.ID "
                  "ORDER BY U.X ASC NULLS LAST"},
        ShapeCase{"SELECT T.ID, (SELECT N.Y FROM ZEPRA.N N WHERE N.K = U.ID) Y FROM ZEPRA.T T, ZEPRA.U U "
                  "WHERE T.U = U.ID(+)",
                  {},
                  "SELECT T.ID AS \"ID\", (SELECT N.Y AS \"Y\" FROM zepra__n AS N WHERE N.K = U.ID) AS \"Y\" "
                  "FROM zepra__t AS T LEFT JOIN zepra__u AS U ON T.U = U.ID"},
        ShapeCase{"SELECT T.ID, X FROM ZEPRA.T T, ZEPRA.U U WHERE T.U = U.ID(+)", {},
                  "SELECT T.ID AS \"ID\", X AS \"X\" FROM zepra__t AS T LEFT JOIN zepra__u AS U ON T.U = U.ID"},
        ShapeCase{"SELECT T.ID FROM ZEPRA.T T, ZEPRA.U U WHERE T.U = U.ID(+)", {},
                  "SELECT T.ID AS \"ID\" FROM zepra__t AS T"},
        // a column the flags leave NULL on every row is a NULL, and groups and sorts nothing
        ShapeCase{kGrouped, {{1, 0.0}},
                  "SELECT D.ID AS \"ID\", NULL AS \"X\", COUNT(*) AS \"N\" FROM (SELECT T.ID AS \"ID\", NULL AS \"X\" "
                  "FROM zepra__t AS T) AS D GROUP BY D.ID ORDER BY D.ID ASC NULLS LAST"},
        ShapeCase{kGrouped, {{1, 1.0}},
                  "SELECT D.ID AS \"ID\", D.X AS \"X\", COUNT(*) AS \"N\" FROM (SELECT T.ID AS \"ID\", T.S AS \"X\" "
                  "FROM zepra__t AS T) AS D GROUP BY D.ID, D.X ORDER BY D.X ASC NULLS LAST, D.ID ASC NULLS LAST"},
        // with no other key the query still groups (no rows give no row); a result column's name is that column
        ShapeCase{"SELECT COUNT(*) N FROM (SELECT CASE WHEN ?1 = 1 THEN T.S END X FROM ZEPRA.T T) D GROUP BY D.X",
                  {{1, 0.0}},
                  "SELECT COUNT(*) AS \"N\" FROM (SELECT NULL AS \"X\" FROM zepra__t AS T) AS D GROUP BY NULL"},
        ShapeCase{"SELECT D.ID X FROM (SELECT T.ID, CASE WHEN ?1 = 1 THEN T.S END X FROM ZEPRA.T T) D ORDER BY X",
                  {{1, 0.0}},
                  "SELECT D.ID AS \"X\" FROM (SELECT T.ID AS \"ID\", NULL AS \"X\" FROM zepra__t AS T) AS D "
                  "ORDER BY X ASC NULLS LAST"}));

// The references to the first two results are used after further calls of get, so the test also
// relies on new entries leaving earlier ones in place. Equal addresses show that the same entry
// came back and was not translated again.
TEST(Translate, ShapedTranslationsKeepTheGeneralOnesColumnKindsAndAreCachedPerShape) {
    MapCatalog cat;
    cat.objects["zepra__t"] = {{"ID", ValueKind::Number}, {"S", ValueKind::Text}};
    TranslationCache cache;
    const std::string sql = "SELECT CASE WHEN ?1 = 1 THEN T.S END S, ?2 P FROM ZEPRA.T T WHERE T.ID = ?2";
    const Translation& general = cache.get(sql, cat);
    // Only ?1 is compared with a literal, so only its value can settle a condition. ?2 is returned
    // and compared with a column that differs by row, so it stays a placeholder.
    EXPECT_EQ(general.shapeParams, std::set<int>{1});
    const Translation& off = cache.get(sql, cat, BindShape{{1, 0.0}});
    EXPECT_EQ(off.statements.at(0), "SELECT NULL AS \"S\", ?2 AS \"P\" FROM zepra__t AS T WHERE T.ID = ?2");
    EXPECT_EQ(off.resultKinds, general.resultKinds); // S stays a text column with no value in it
    EXPECT_EQ(general.resultKinds.at(0), ValueKind::Text);
    EXPECT_EQ(&cache.get(sql, cat, BindShape{{1, 0.0}}), &off);
    EXPECT_NE(cache.get(sql, cat, BindShape{{1, 1.0}}).statements, off.statements);
    // An empty shape settles nothing and therefore gives the general translation, not an entry of
    // its own.
    EXPECT_EQ(&cache.get(sql, cat, BindShape{}), &general);
}

// A routine the catalog says reads one row by a column of its argument's row is read through one join per table
// and row read; any other call stays a call.
TEST(Translate, RoutinesDeclaredAsJoinsAreReadThroughOneJoin) {
    // routineJoin is asked with dotted upper-case Oracle names, while the objects and keys of the
    // same catalog use the lower-case SQLite form. The two must agree: ZEPRA.CUSTO here is
    // zepra__custo below.
    class JoinCatalog : public MapCatalog {
    public:
        std::optional<RoutineJoin> routineJoin(std::string_view routine, std::string_view source,
                                               std::string_view argument) const override {
            // The routine's result for a row of CAIXA is VALOR in the row of CUSTO that has the
            // same PRODUTO. The argument NUMERO does not appear in the join; it only identifies
            // the CAIXA row.
            if (routine == "ZEPRA.PKG.CUSTO" && source == "ZEPRA.CAIXA" && argument == "NUMERO")
                return RoutineJoin{"ZEPRA.CUSTO", "PRODUTO", "PRODUTO", "VALOR"};
            // With an empty table name no join is added, and VALOR_CX is read from the source row
            // itself.
            if (routine == "ZEPRA.PKG.CUSTO" && source == "ZEPRA.V_CAIXA" && argument == "NUMERO")
                return RoutineJoin{"", "", "", "VALOR_CX"}; // the view carries it
            return std::nullopt;
        }
    } cat;
    cat.objects["zepra__caixa"] = {{"NUMERO", ValueKind::Number}, {"PRODUTO", ValueKind::Number}, {"PESO", ValueKind::Number}};
    cat.objects["zepra__custo"] = {{"PRODUTO", ValueKind::Number}, {"VALOR", ValueKind::Number}};
    cat.objects["zepra__outra"] = {{"NUMERO", ValueKind::Number}, {"PRODUTO", ValueKind::Number}};
    // This key is what lets the call become a join: at most one cost row matches a box, so a SUM
    // over the boxes counts each of them once.
    cat.keys["zepra__custo"] = {{"PRODUTO"}};
    // Both calls read the same row of CUSTO, so they share the alias zdb_rj1, even though the
    // second argument is written without C. LEFT JOIN keeps a box that has no cost, with NULL as
    // its value. The unnamed result column is still called by the Oracle text of its expression.
    EXPECT_EQ(translate("SELECT SUM(C.PESO * ZEPRA.PKG.CUSTO(C.NUMERO)), MAX(ZEPRA.PKG.CUSTO(NUMERO)) M FROM ZEPRA.CAIXA C",
                        cat)
                  .statements.at(0),
              "SELECT SUM(C.PESO * zdb_rj1.VALOR) AS \"SUM(C.PESO*ZEPRA.PKG.CUSTO(C.NUMERO))\", MAX(zdb_rj1.VALOR) AS \"M\" "
              "FROM zepra__caixa AS C LEFT JOIN zepra__custo AS zdb_rj1 ON zdb_rj1.PRODUTO = C.PRODUTO");
    // Neither call can be a join: C.NUMERO + 0 is an expression and not a plain column, and the
    // catalog declares nothing for OUTRA, although that table has NUMERO and PRODUTO too.
    EXPECT_EQ(translate("SELECT ZEPRA.PKG.CUSTO(C.NUMERO + 0) V, ZEPRA.PKG.CUSTO(O.NUMERO) W FROM ZEPRA.CAIXA C, ZEPRA.OUTRA O",
                        cat)
                  .statements.at(0),
              "SELECT zepra__pkg__custo(C.NUMERO + 0) AS \"V\", zepra__pkg__custo(O.NUMERO) AS \"W\" "
              "FROM zepra__caixa AS C, zepra__outra AS O");
    cat.objects["zepra__v_caixa"] = {{"NUMERO", ValueKind::Number}, {"VALOR_CX", ValueKind::Number}};
    EXPECT_EQ(translate("SELECT SUM(ZEPRA.PKG.CUSTO(V.NUMERO)) S FROM ZEPRA.V_CAIXA V", cat).statements.at(0),
              "SELECT SUM(V.VALOR_CX) AS \"S\" FROM zepra__v_caixa AS V");
    cat.objects["zepra__v_caixa"].erase("VALOR_CX"); // declared but missing: the routine is called
    EXPECT_EQ(translate("SELECT ZEPRA.PKG.CUSTO(V.NUMERO) C FROM ZEPRA.V_CAIXA V", cat).statements.at(0),
              "SELECT zepra__pkg__custo(V.NUMERO) AS \"C\" FROM zepra__v_caixa AS V");
    cat.keys.clear(); // the costs could repeat a product: a join could repeat rows
    EXPECT_EQ(translate("SELECT ZEPRA.PKG.CUSTO(C.NUMERO) V FROM ZEPRA.CAIXA C", cat).statements.at(0),
              "SELECT zepra__pkg__custo(C.NUMERO) AS \"V\" FROM zepra__caixa AS C");
}

// A LEFT JOIN has to follow the tables its ON clause reads. IRP needs V and RP needs IRP, so the
// result lists V and A first, then IRP, then RP, although the Oracle text names RP first.
TEST(Translate, OuterJoinsBecomeLeftJoinsAfterTheTablesTheyNeed) {
    const MapCatalog cat = suiteCatalog();
    // IRP and RP are listed before V's inner partner A, and RP depends on IRP: order must follow the chain.
    const Translation t = translate("SELECT V.X FROM ZEPRA_VEN.RECEPCAO RP, ZEPRA_VEN.ITEM IRP, ZEPRA.V V, "
                                    "ZEPRA_MAT.ALMOXARIFADO A "
                                    "WHERE IRP.ID_R = RP.ID_R (+) AND V.ID_I = IRP.ID_I(+) "
                                    "AND V.CODIGO_ALMOXARIFADO = A.CODIGO_ALMOXARIFADO AND RP.N(+) = 1 "
                                    "AND RP.Z IS NULL",
                                    cat);
    // RP.N(+) = 1 goes into the ON clause, since in WHERE it would reject the rows for which no RP
    // was found. RP.Z IS NULL has no (+), so it stays in WHERE and is tested after the join, where
    // it also holds for those unmatched rows.
    EXPECT_EQ(t.statements.at(0),
              "SELECT V.X AS \"X\" FROM zepra__v AS V, zepra_mat__almoxarifado AS A "
              "LEFT JOIN zepra_ven__item AS IRP ON V.ID_I = IRP.ID_I "
              "LEFT JOIN zepra_ven__recepcao AS RP ON IRP.ID_R = RP.ID_R AND RP.N = 1 "
              "WHERE V.CODIGO_ALMOXARIFADO = A.CODIGO_ALMOXARIFADO AND RP.Z IS NULL");
}

struct BindCase {
    const char* oracle;
    // Holds just the parameters whose kind the context settles; for select ?1 x the map is empty.
    // TestDb::run shows why it matters: it converts text to a number only where the kind is
    // Number.
    std::map<int, ValueKind> kinds;
};

void PrintTo(const BindCase& c, std::ostream* os) { *os << c.oracle; }

class BindKinds : public ::testing::TestWithParam<BindCase> {};

TEST_P(BindKinds, FollowTheColumnOrLiteralCompared) {
    const MapCatalog cat = suiteCatalog();
    // The whole map is compared, so a kind reported for a parameter that should have none fails as
    // much as a missing one.
    EXPECT_EQ(translate(GetParam().oracle, cat).bindKinds, GetParam().kinds) << GetParam().oracle;
}

// The kind comes from the other side of the comparison, whichever side the parameter is on, and it
// is followed through a subquery, a derived table and a quoted alias: "Código" leads back to
// codigo_almoxarifado, a number. LIKE asks for text even on a numeric column, because it matches a
// pattern. The difference of two dates is a count of days, so its bounds are numbers. The
// parameter in sysdate - ?3 gets no kind, and the expected map leaves 3 out.
INSTANTIATE_TEST_SUITE_P(
    Contexts, BindKinds,
    ::testing::Values(
        BindCase{"select 1 x from zepra_fis.empresa e where e.codigo_empresa = ?1 and ?2 = e.razao_social",
                 {{1, ValueKind::Number}, {2, ValueKind::Text}}},
        BindCase{"select 1 x from zepra_fis.empresa where codigo_empresa = ?1", {{1, ValueKind::Number}}},
        BindCase{"select 'x' from dual where ?1 = 0", {{1, ValueKind::Number}}},
        BindCase{"select decode(?1, 0, 1, 2) from dual", {{1, ValueKind::Number}}},
        BindCase{"select 1 x from zepra.clausula_in where data between ?1 and ?2 and numero in (?3, 4)",
                 {{1, ValueKind::Date}, {2, ValueKind::Date}, {3, ValueKind::Number}}},
        BindCase{"select 1 x from zepra.clausula_in where ?1 in (select numero from zepra.clausula_in)",
                 {{1, ValueKind::Number}}},
        BindCase{"select 1 x from zepra_fis.empresa where codigo_empresa like ?1", {{1, ValueKind::Text}}},
        BindCase{"INSERT INTO ZEPRA.CLAUSULA_IN ( CHAVE , DATA ) VALUES ( ?1 , ?2 )",
                 {{1, ValueKind::Number}, {2, ValueKind::Date}}},
        BindCase{"update zepra.clausula_in set numero = ?1, caracter = ?2 where chave = ?3",
                 {{1, ValueKind::Number}, {2, ValueKind::Text}, {3, ValueKind::Number}}},
        // through a derived table and its quoted alias, as the lookup dialogs write it
        BindCase{" SELECT T.* FROM ( \n SELECT a.codigo_almoxarifado \"Código\" ,a.nome \"Descrição\" ,a.ativo "
                 "FROM zepra_mat.almoxarifado a \n ) T\n WHERE \"Código\" = ?1 ",
                 {{1, ValueKind::Number}}},
        // date arithmetic: age in days is a number
        BindCase{"select 1 x from zepra_pcp.lote_entrada l where (trunc(sysdate) - trunc(l.data_producao)) "
                 "between ?1 and ?2 and l.data_producao >= sysdate - ?3",
                 {{1, ValueKind::Number}, {2, ValueKind::Number}}},
        BindCase{"select ?1 x from dual", {}}));

// There is one kind per result column, in order. The column x is not in the catalog, so its kind
// is Unknown, but it still takes its place and keeps the list aligned with the columns.
TEST(Translate, ResultKindsOfTheOutermostSelect) {
    const MapCatalog cat = suiteCatalog();
    const Translation t = translate(
        "select sysdate a, trunc(sysdate) b, data c, numero d, caracter e, x f from zepra.clausula_in", cat);
    EXPECT_TRUE(t.returnsRows);
    EXPECT_EQ(t.resultKinds, (std::vector<ValueKind>{ValueKind::Date, ValueKind::Date, ValueKind::Date,
                                                     ValueKind::Number, ValueKind::Text, ValueKind::Unknown}));
    // A star does not tell how many columns there are, so the list is empty. Code that looks up a
    // kind by column position must check the size first.
    EXPECT_TRUE(translate("select * from zepra.clausula_in", cat).resultKinds.empty());
}

TEST(Translate, AnonymousBlocksBecomeOneStatementPerStep) {
    const MapCatalog cat = suiteCatalog();
    const Translation a = translate("BEGIN  ZEPRA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  "
                                    "DELETE ZEPRA_FIS.INCONSISTENCIA_CONTABILIZACAO;END;",
                                    cat);
    // False although the first step is written as a SELECT: that SELECT only serves to call the
    // procedure, and its value is no result for the caller.
    EXPECT_FALSE(a.returnsRows);
    EXPECT_EQ(a.statements,
              (std::vector<std::string>{"SELECT zepra_fis__pkg_inconsistencia_contabil__zera_inconsistencia()",
                                        "DELETE FROM zepra_fis__inconsistencia_contabilizacao AS "
                                        "INCONSISTENCIA_CONTABILIZACAO"}));
    const Translation b = translate(" begin\n    zepra_pcp.pkg_lote_entrada_dtbase.gerar_estoque_data_base(?1, \n"
                                    "?2);\n end;",
                                    cat);
    EXPECT_EQ(b.statements, (std::vector<std::string>{
                                "SELECT zepra_pcp__pkg_lote_entrada_dtbase__gerar_estoque_data_base(?1, ?2)"}));
    // A procedure called without parentheses gets empty ones, since SQLite would read a bare name
    // as a column.
    EXPECT_EQ(translate("BEGIN ZEPRA.SET_NLS_PARAMETERS; END;", cat).statements,
              (std::vector<std::string>{"SELECT zepra__set_nls_parameters()"}));
}

TEST(Translate, SetRoleKeepsThePasswordOutOfErrors) {
    const MapCatalog cat = suiteCatalog();
    const Translation t = translate("SET ROLE zepra_user IDENTIFIED BY S3CRETPASSW0RD9", cat);
    EXPECT_FALSE(t.returnsRows);
    // The role is folded to upper case like other unquoted names, while the password keeps its
    // case, as pa'ss below shows. There the quote is doubled, so the password remains one SQL
    // literal.
    EXPECT_EQ(t.statements, (std::vector<std::string>{"SELECT zdb_set_role('ZEPRA_USER','S3CRETPASSW0RD9')"}));
    EXPECT_EQ(translate("set role R identified by pa'ss", cat).statements.at(0),
              "SELECT zdb_set_role('R','pa''ss')");
    // In order: BY is missing, the password is empty, a space splits it, the role name holds a
    // quote, and a second role follows. Each must be refused as a whole and not passed on in part.
    for (const char* bad : {"SET ROLE ZEPRA_USER IDENTIFIED S3CRETPASSW0RD9", "SET ROLE ZEPRA_USER IDENTIFIED BY ",
                            "SET ROLE ZEPRA_USER IDENTIFIED BY S3CRET PASSW0RD9", "SET ROLE Z'X IDENTIFIED BY S3CRET",
                            "SET ROLE ZEPRA_USER IDENTIFIED BY S3CRET:@x, OTHER"}) {
        try {
            translate(bad, cat);
            ADD_FAILURE() << "accepted a malformed SET ROLE";
        } catch (const TranslationError& e) {
            const std::string m = e.what();
            // Only the first six characters of the password are searched for, so a message that
            // quotes just the piece before the space is caught too. The role name must stay out of
            // the message as well.
            EXPECT_EQ(m.find("S3CRET"), std::string::npos) << m;
            EXPECT_EQ(m.find("ZEPRA_USER"), std::string::npos) << m;
        }
    }
}

TEST(Translate, CacheKeepsTranslationsButNeverASetRole) {
    const MapCatalog cat = suiteCatalog();
    TranslationCache cache;
    const Translation& a = cache.get("select 1 x from dual", cat);
    const Translation& b = cache.get("select 1 x from dual", cat);
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(cache.size(), 1u);
    // The translation is returned as usual, but the unchanged size shows that it was not stored; a
    // kept entry would hold the password for as long as the cache does.
    EXPECT_EQ(cache.get("SET ROLE R IDENTIFIED BY PWD", cat).statements.at(0), "SELECT zdb_set_role('R','PWD')");
    EXPECT_EQ(cache.size(), 1u);
    // A statement that fails leaves no entry, so the same text is translated, and refused, again
    // on the next call.
    EXPECT_THROW(cache.get("select instr(a,'b') from dual", cat), TranslationError);
    EXPECT_EQ(cache.size(), 1u);
    cache.clear();
    EXPECT_EQ(cache.size(), 0u);
}

struct ErrorCase {
    const char* oracle;
    const char* message;
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.oracle; }

class Unsupported : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(Unsupported, NamesTheConstruct) {
    const MapCatalog cat = suiteCatalog();
    // The failure line is reached only when no exception came, that is, when an unsupported
    // statement passed as translated. An exception of another type is not caught here and fails
    // the test as well.
    try {
        translate(GetParam().oracle, cat);
        ADD_FAILURE() << "translated: " << GetParam().oracle;
    } catch (const TranslationError& e) {
        EXPECT_STREQ(e.what(), GetParam().message);
    }
}

// In the circular case T waits for U through t.a(+) = u.a and U waits for T through u.b(+) = t.b,
// so neither table can come first. A (+) inside an OR cannot be moved into an ON clause as a
// condition of its own. :P_X is refused because parameters are expected to be numbered already, as
// ?1 or ?2. The last statement stops right after WHERE, so the message gives the end of the
// statement as the place.
INSTANTIATE_TEST_SUITE_P(
    Errors, Unsupported,
    ::testing::Values(
        ErrorCase{"select a from t connect by prior a = b", "unsupported Oracle construct: CONNECT BY"},
        ErrorCase{"select a from t start with a = 1 connect by prior a = b", "unsupported Oracle construct: CONNECT BY"},
        ErrorCase{"select a from t where rownum < 10", "unsupported Oracle construct: ROWNUM"},
        ErrorCase{"merge into t using s on (t.a = s.a) when matched then update set b = 1",
                  "unsupported Oracle construct: MERGE"},
        ErrorCase{"select instr(a, 'x') from dual", "unsupported function: INSTR"},
        ErrorCase{"select sum(a) over (partition by b) from t", "unsupported Oracle construct: OVER (analytic function)"},
        ErrorCase{"select a from t for update", "unsupported Oracle construct: FOR UPDATE"},
        ErrorCase{"select seq.nextval from dual", "unsupported Oracle construct: sequence NEXTVAL"},
        ErrorCase{"select a from sys.t", "unsupported schema: SYS"},
        ErrorCase{"select a from t, u where t.a(+) = u.a or t.b = 1",
                  "unsupported Oracle construct: (+) inside OR or NOT"},
        ErrorCase{"select a from t, u, w where t.a(+) = u.a and u.b(+) = t.b",
                  "unsupported Oracle construct: circular outer join"},
        ErrorCase{"select a from t where b = 'x", "unterminated string literal"},
        ErrorCase{"select a from t where b = :P_X", "unsupported Oracle construct: named parameter left in the text"},
        ErrorCase{"select nvl(a) from dual", "wrong number of arguments to NVL"},
        ErrorCase{"select a from t right join u on t.a = u.a", "unsupported Oracle construct: RIGHT JOIN"},
        ErrorCase{"declare x number; begin null; end;", "unsupported Oracle construct: DECLARE block"},
        ErrorCase{"create table x (a number)", "unsupported statement: CREATE"},
        ErrorCase{"select a from t where", "syntax error: expected an expression near end of statement"}));

} // namespace

namespace {

// 5,000 nested parentheses must end in a TranslationError, while 50 are accepted and, being
// redundant, vanish from the output. The limit lies somewhere between the two; the test does not
// fix its value.
TEST(Translate, DeepNestingIsRefusedNotACrash) {
    const MapCatalog cat = suiteCatalog();
    const std::string deep = "select " + std::string(5000, '(') + "1" + std::string(5000, ')') + " x from dual";
    EXPECT_THROW(translate(deep, cat), TranslationError);
    const std::string fine = "select " + std::string(50, '(') + "1" + std::string(50, ')') + " x from dual";
    EXPECT_EQ(translate(fine, cat).statements.at(0), "SELECT 1 AS \"X\"");
}

} // namespace

namespace {

// Every statement the library sends, exactly as its screens and routines write it (parameters already scanned).
TEST(Translate, EveryStatementOfTheLibraryTranslates) {
    // The path starts at the source directory, so the test does not depend on where it is run. If
    // the file cannot be opened, the text is empty and the count check below fails.
    std::ifstream in((testdirs::sourceDir() + "/tests/platform/db/oracle/fixtures/suite_statements.txt").toStdString());
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string all = ss.str();
    std::vector<std::string> statements;
    std::size_t pos = 0;
    for (;;) {
        // The separator is a line of four equals signs with its two line breaks, six characters in
        // all, which is why pos moves on by 6. After a first statement of 10 characters, sep is 10
        // and the next one starts at 16. The last statement has no separator after it and runs to
        // the end of the text.
        const std::size_t sep = all.find("\n====\n", pos);
        statements.push_back(all.substr(pos, sep == std::string::npos ? std::string::npos : sep - pos));
        if (sep == std::string::npos) break;
        pos = sep + 6;
    }
    // The loop yields at least one piece even from an empty text, so a check for an empty list
    // could not fail; this minimum catches a missing or shortened fixture.
    ASSERT_GE(statements.size(), 15u);
    const MapCatalog cat = suiteCatalog();
    for (const std::string& s : statements) {
        SCOPED_TRACE(s);
        // Declared outside the assertion, because the macro runs its statement in a block of its
        // own. ASSERT_NO_THROW ends the test at the first statement that is refused, and the trace
        // shows which one it was.
        Translation t;
        ASSERT_NO_THROW(t = translate(s, cat));
        EXPECT_FALSE(t.statements.empty());
    }
}

} // namespace
