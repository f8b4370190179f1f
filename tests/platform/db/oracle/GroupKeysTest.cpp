// Group keys the others settle: which keys a select keeps, the views the SQLite catalog reads, and what the
// translated statement returns.

#include "PassSupport.h"
#include "TestDb.h"

#include "oracle/GroupKeys.h"
#include "oracle/SqliteCatalog.h"
#include "oracle/Translator.h"

#include <gtest/gtest.h>

using namespace pass_test;

namespace {

// The stock's view: a box with its product, the product joined on its key, the cost outer-joined.
const char* const kStockView =
    "SELECT E.ID_CAMARA, P.SEQUENCIAL_LINHA, E.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO, "
    "P.DESCRICAO DESCRICAO_PRODUTO, E.PESO, C.VALOR_KG ZDB_VALOR_KG_CX, 'E' ORIGEM "
    "FROM zepra_ven__produto P LEFT JOIN zepra_cst__custo_produto_acabado C "
    "ON C.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO "
    "JOIN zepra_pcp__lote_entrada E ON E.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO";

// Runs the pass alone, without a database, and returns the kept keys as describe() writes them.
// That text shows a call by its last name only, so two calls of one routine with different
// arguments look alike here.
std::vector<std::string> keptKeys(const std::string& sql) {
    // A fresh catalog for each call, so the changes below do not reach the other tests that use
    // suiteCatalog().
    MapCatalog catalog = suiteCatalog();
    // The object name must be written as SuiteNames builds it, schema and name in lower case
    // joined by two underscores. ZEPRA.V_ESTOQUE in a statement is therefore looked up as
    // zepra__v_estoque.
    catalog.views["zepra__v_estoque"] = kStockView;
    // The view needs its columns here as well as its query above, because the map catalog does not
    // derive one from the other. Column names are matched exactly, so they stay in upper case and
    // follow the aliases of the view's select list.
    catalog.objects["zepra__v_estoque"] = {
        {"ID_CAMARA", ValueKind::Number},      {"SEQUENCIAL_LINHA", ValueKind::Number},
        {"SEQUENCIAL_PRODUTO", ValueKind::Number}, {"CODIGO_PRODUTO", ValueKind::Number},
        {"DESCRICAO_PRODUTO", ValueKind::Text}, {"PESO", ValueKind::Number},
        {"ZDB_VALOR_KG_CX", ValueKind::Number}, {"ORIGEM", ValueKind::Text}};
    // a product's number and code are each unique and never NULL; a line's key may be NULL here
    catalog.keys["zepra_ven__produto"] = {{"SEQUENCIAL_PRODUTO"}, {"CODIGO_PRODUTO"}};
    // Uniqueness alone is not enough for a key that no equality fixes, since a unique column may
    // hold NULL on many rows. The product's columns are listed here and can settle its other
    // columns; the line's key is not, and the case with L.SEQUENCIAL_LINHA and L.DESCRICAO keeps
    // both.
    catalog.notNull["zepra_ven__produto"] = {"SEQUENCIAL_PRODUTO", "CODIGO_PRODUTO"};
    SuiteNames names;
    Resolver resolver(catalog, names);
    // The statement owns the expression tree. The pointers collected below refer into it, so it
    // has to live until the last describe() call.
    const Statement st = parseOne(sql);
    const Select& sel = *st.query->cores.front();
    const Scope sc = resolver.scopeOf(sel, nullptr);
    // Plain pointers in the order the GROUP BY writes them. The order matters: when two keys
    // settle each other and nothing sorts by them, the first one leaves.
    std::vector<const Expr*> keys;
    for (const ExprPtr& g : sel.groupBy) keys.push_back(g.get());
    GroupKeys pass(resolver);
    std::vector<std::string> out;
    // The ORDER BY belongs to the whole query and not to its select core, so it is handed over
    // separately. Without it the pass could not tell which of two equivalent keys the sort still
    // needs.
    for (const Expr* k : pass.needed(sel, sc, keys, &st.query->orderBy)) out.push_back(describe(k));
    return out;
}

// A key may leave when the remaining keys fix its value. In the first case P.SEQUENCIAL_LINHA
// equals the line's unique key, so one value finds at most one line, and that line's code and
// description add no further groups. In the second, the sorted product code finds the product, the
// product gives its line number, and the line number gives the line's code and description, which
// leaves one key out of six.
TEST(GroupKeys, KeysTheOthersSettleAreLeftOut) {
    const struct {
        const char* why;
        const char* sql;
        // The expected keys in the order of the GROUP BY. The list is never empty, even for a
        // constant: over an empty table a GROUP BY returns no row, while an aggregate without one
        // returns a single row.
        std::vector<std::string> kept;
    } cases[] = {
        {"the line's row is found by its key, equal to the product's line",
         "SELECT P.SEQUENCIAL_LINHA, L.CODIGO_LINHA, L.DESCRICAO, COUNT(*) "
         "FROM ZEPRA_VEN.PRODUTO P, ZEPRA_VEN.LINHA L WHERE L.SEQUENCIAL_LINHA = P.SEQUENCIAL_LINHA "
         "GROUP BY P.SEQUENCIAL_LINHA, L.CODIGO_LINHA, L.DESCRICAO",
         {"P.SEQUENCIAL_LINHA"}},
        {"through a derived table and the view's own join, as the stock report groups: the code it sorts by "
         "stays",
         "SELECT TM.SEQUENCIAL_PRODUTO, SUM(TM.PESO) FROM (SELECT V.SEQUENCIAL_LINHA, LI.CODIGO_LINHA, "
         "LI.DESCRICAO DESCRICAO_LINHA, V.SEQUENCIAL_PRODUTO, TO_NUMBER(V.CODIGO_PRODUTO) CODIGO_PRODUTO, "
         "V.DESCRICAO_PRODUTO, V.PESO "
         "FROM ZEPRA.V_ESTOQUE V, ZEPRA_VEN.LINHA LI WHERE V.SEQUENCIAL_LINHA = LI.SEQUENCIAL_LINHA) TM "
         "GROUP BY TM.SEQUENCIAL_LINHA, TM.CODIGO_LINHA, TM.DESCRICAO_LINHA, TM.SEQUENCIAL_PRODUTO, "
         "TO_NUMBER(TM.CODIGO_PRODUTO), TM.DESCRICAO_PRODUTO ORDER BY TM.CODIGO_LINHA, TO_NUMBER(TM.CODIGO_PRODUTO)",
         {"TO_NUMBER(...)"}},
        {"without an order, the first key settled by the others leaves first",
         "SELECT COUNT(*) FROM ZEPRA.V_ESTOQUE V GROUP BY V.CODIGO_PRODUTO, V.SEQUENCIAL_PRODUTO",
         {"V.SEQUENCIAL_PRODUTO"}},
        {"the key the ORDER BY sorts by stays, whichever comes first",
         "SELECT COUNT(*) FROM ZEPRA.V_ESTOQUE V GROUP BY V.CODIGO_PRODUTO, V.SEQUENCIAL_PRODUTO "
         "ORDER BY V.CODIGO_PRODUTO",
         {"V.CODIGO_PRODUTO"}},
        {"a result column's name in the ORDER BY sorts by its value",
         "SELECT V.CODIGO_PRODUTO C, COUNT(*) FROM ZEPRA.V_ESTOQUE V GROUP BY V.CODIGO_PRODUTO, "
         "V.SEQUENCIAL_PRODUTO ORDER BY C",
         {"V.CODIGO_PRODUTO"}},
        {"an expression of settled values is settled; a routine's call is not",
         "SELECT COUNT(*) FROM ZEPRA.V_ESTOQUE V GROUP BY V.SEQUENCIAL_PRODUTO, V.DESCRICAO_PRODUTO || '-', "
         "ZEPRA_VEN.PKG.NOME(V.SEQUENCIAL_PRODUTO)",
         {"V.SEQUENCIAL_PRODUTO", "NOME(...)"}},
        {"texts go first: the name leaves, the number that settles it stays",
         "SELECT B.SEQUENCIAL_PRODUTO, COUNT(*) FROM ZEPRA_PCP.LOTE_ENTRADA B, ZEPRA_VEN.PRODUTO P "
         "WHERE P.SEQUENCIAL_PRODUTO = B.SEQUENCIAL_PRODUTO GROUP BY P.DESCRICAO, B.SEQUENCIAL_PRODUTO",
         {"B.SEQUENCIAL_PRODUTO"}},
        {"a literal of an inner-joined derived table is the same on every row",
         "SELECT P.SEQUENCIAL_PRODUTO, COUNT(*) FROM ZEPRA_VEN.PRODUTO P JOIN (SELECT SEQUENCIAL_LINHA S, "
         "'X' T FROM ZEPRA_VEN.LINHA) D ON D.S = P.SEQUENCIAL_LINHA GROUP BY P.SEQUENCIAL_PRODUTO, D.T",
         {"P.SEQUENCIAL_PRODUTO"}},
        {"a key without an equality may be NULL on many rows",
         "SELECT COUNT(*) FROM ZEPRA_VEN.LINHA L GROUP BY L.SEQUENCIAL_LINHA, L.DESCRICAO",
         {"L.SEQUENCIAL_LINHA", "L.DESCRICAO"}},
        {"a LEFT JOIN's table is NULL where it matches nothing",
         "SELECT COUNT(*) FROM ZEPRA_VEN.PRODUTO P LEFT JOIN ZEPRA_VEN.LINHA L "
         "ON L.SEQUENCIAL_LINHA = P.SEQUENCIAL_LINHA GROUP BY P.SEQUENCIAL_LINHA, L.DESCRICAO",
         {"P.SEQUENCIAL_LINHA", "L.DESCRICAO"}},
        {"so is one marked (+)",
         "SELECT COUNT(*) FROM ZEPRA_VEN.PRODUTO P, ZEPRA_VEN.LINHA L "
         "WHERE L.SEQUENCIAL_LINHA(+) = P.SEQUENCIAL_LINHA GROUP BY P.SEQUENCIAL_LINHA, L.DESCRICAO",
         {"P.SEQUENCIAL_LINHA", "L.DESCRICAO"}},
        {"and an outer-joined derived table's literal",
         "SELECT COUNT(*) FROM ZEPRA_VEN.PRODUTO P LEFT JOIN (SELECT SEQUENCIAL_LINHA S, 'X' T "
         "FROM ZEPRA_VEN.LINHA) D ON D.S = P.SEQUENCIAL_LINHA GROUP BY P.SEQUENCIAL_PRODUTO, D.T",
         {"P.SEQUENCIAL_PRODUTO", "D.T"}},
        {"a key that is not unique finds many rows",
         "SELECT COUNT(*) FROM ZEPRA_VEN.PRODUTO P, ZEPRA_PCP.LOTE_ENTRADA B "
         "WHERE B.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO GROUP BY P.SEQUENCIAL_PRODUTO, B.PESO",
         {"P.SEQUENCIAL_PRODUTO", "B.PESO"}},
        {"a text equal to a number is compared as a number: '01' and '1' are both 1",
         "SELECT COUNT(*) FROM ZEPRA_VEN.PRODUTO P, ZEPRA_VEN.LINHA L "
         "WHERE L.DESCRICAO = P.CODIGO_PRODUTO GROUP BY P.CODIGO_PRODUTO, L.DESCRICAO",
         {"P.CODIGO_PRODUTO", "L.DESCRICAO"}},
        {"the branches of a union are different rows",
         "SELECT COUNT(*) FROM (SELECT SEQUENCIAL_LINHA S, DESCRICAO D FROM ZEPRA_VEN.LINHA UNION ALL "
         "SELECT SEQUENCIAL_LINHA, DESCRICAO FROM ZEPRA_VEN.LINHA) U, ZEPRA_VEN.PRODUTO P "
         "WHERE U.S = P.SEQUENCIAL_LINHA GROUP BY P.SEQUENCIAL_LINHA, U.D",
         {"P.SEQUENCIAL_LINHA", "U.D"}},
        {"the view's outer-joined cost is NULL where a product has none",
         "SELECT COUNT(*) FROM ZEPRA.V_ESTOQUE V GROUP BY V.SEQUENCIAL_PRODUTO, V.ZDB_VALOR_KG_CX",
         {"V.SEQUENCIAL_PRODUTO", "V.ZDB_VALOR_KG_CX"}},
        {"one key is always kept, even a constant",
         "SELECT COUNT(*) FROM ZEPRA.V_ESTOQUE V GROUP BY V.ORIGEM",
         {"V.ORIGEM"}},
    };
    // The reason is printed with a failure, since the two key lists alone do not tell which rule
    // broke.
    for (const auto& c : cases) EXPECT_EQ(keptKeys(c.sql), c.kept) << c.why;
}

// The views are created by SQLite itself, so the catalog is tested on the text SQLite stores, with
// its quotes, line breaks and optional words, and not on text prepared for the test.
TEST(GroupKeys, TheSqliteCatalogReadsAViewsQuery) {
    oracle_test::TestDb db;
    db.exec("CREATE TABLE t (a NUMBER, b TEXT);"
            "CREATE VIEW v AS SELECT a, b FROM t;"
            "CREATE VIEW IF NOT EXISTS \"w\" AS\n  SELECT a x FROM t;"
            "CREATE VIEW named (x, y) AS SELECT a, b FROM t;"
            "CREATE VIEW shadowed AS SELECT a FROM t;"
            "CREATE TEMP VIEW shadowed AS SELECT b FROM t;"
            "CREATE VIEW zepra__v_odd AS SELECT a, b FROM main.t;");
    zdb::oracle::SqliteCatalog catalog(db.db());
    // What comes back is the query after AS, without the CREATE VIEW part.
    EXPECT_EQ(catalog.viewQuery("v"), "SELECT a, b FROM t");
    // The lookup ignores case. IF NOT EXISTS, the quoted name and the line break after AS must not
    // end up in the query.
    EXPECT_EQ(catalog.viewQuery("W"), "SELECT a x FROM t");
    EXPECT_EQ(catalog.viewQuery("named"), "") << "the query's names are not the view's";
    EXPECT_EQ(catalog.viewQuery("shadowed"), "SELECT b FROM t") << "a TEMP view hides the file's";
    EXPECT_EQ(catalog.viewQuery("t"), "") << "a table";
    // An unknown name gives the same empty text as a table or a view with its own column list, so
    // a caller cannot tell these apart and has to treat empty as no query to look into.
    EXPECT_EQ(catalog.viewQuery("nothing"), "");
    // a view over a table the adapter cannot name settles nothing, and the statement still translates
    const std::string written =
        zdb::oracle::translate("SELECT COUNT(*) FROM ZEPRA.V_ODD V GROUP BY V.A, V.B", catalog).statements.front();
    // Both keys must still stand side by side in the written order, which shows that neither was
    // left out.
    EXPECT_NE(written.find("GROUP BY V.A, V.B"), std::string::npos) << written;
}

// Checks the shortened GROUP BY on real rows: first that the keys are really gone from the
// translated text, then that the groups and sums are the ones the full list would give.
TEST(GroupKeys, GroupsAreTheSameWithoutTheSettledKeys) {
    oracle_test::TestDb db;
    // The unique indexes let one key stand for a whole row, and NOT NULL on CODIGO_PRODUTO lets it
    // do so without an equality. Losing either would keep more keys and fail the text check below.
    // The boxes have no unique index, as several of them share a product.
    db.exec("CREATE TABLE zepra_ven__linha (SEQUENCIAL_LINHA NUMBER, CODIGO_LINHA NUMBER, DESCRICAO TEXT);"
            "CREATE UNIQUE INDEX zepra_ven__linha_pk ON zepra_ven__linha (SEQUENCIAL_LINHA);"
            "CREATE TABLE zepra_ven__produto (SEQUENCIAL_PRODUTO NUMBER, SEQUENCIAL_LINHA NUMBER, "
            "  CODIGO_PRODUTO NUMBER NOT NULL, DESCRICAO TEXT);"
            "CREATE UNIQUE INDEX zepra_ven__produto_pk ON zepra_ven__produto (SEQUENCIAL_PRODUTO);"
            "CREATE UNIQUE INDEX zepra_ven__produto_uk ON zepra_ven__produto (CODIGO_PRODUTO);"
            "CREATE TABLE zepra_pcp__lote_entrada (NUMERO_CAIXA NUMBER, SEQUENCIAL_PRODUTO NUMBER, PESO NUMBER);"
            "CREATE VIEW zepra__v_caixa AS SELECT E.SEQUENCIAL_PRODUTO, P.SEQUENCIAL_LINHA, P.CODIGO_PRODUTO, "
            "  P.DESCRICAO DESCRICAO_PRODUTO, E.PESO FROM zepra_ven__produto P "
            "  JOIN zepra_pcp__lote_entrada E ON E.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO;"
            "INSERT INTO zepra_ven__linha VALUES (1, 10, 'Bovinos'), (2, 20, 'Suínos');"
            // two products of one name, told apart by their numbers
            "INSERT INTO zepra_ven__produto VALUES (7, 1, 700, 'Picanha'), (8, 1, 800, 'Picanha'), "
            "  (9, 2, 900, 'Lombo');"
            "INSERT INTO zepra_pcp__lote_entrada VALUES (1, 7, 10), (2, 8, 5), (3, 7, 2.5), (4, 9, 4), "
            "  (5, 8, 1);");
    // The select list names columns that the shortened GROUP BY no longer holds. SQLite allows
    // this and takes them from a row of the group, which is correct here because they have the
    // same value on each row of it.
    const std::string sql =
        "SELECT TM.CODIGO_LINHA, TM.DESCRICAO_LINHA, TM.CODIGO_PRODUTO, TM.DESCRICAO_PRODUTO, SUM(TM.PESO) P "
        "FROM (SELECT LI.CODIGO_LINHA, LI.DESCRICAO DESCRICAO_LINHA, V.SEQUENCIAL_PRODUTO, V.CODIGO_PRODUTO, "
        "V.DESCRICAO_PRODUTO, V.PESO FROM ZEPRA.V_CAIXA V, ZEPRA_VEN.LINHA LI "
        "WHERE V.SEQUENCIAL_LINHA = LI.SEQUENCIAL_LINHA) TM "
        "GROUP BY TM.CODIGO_LINHA, TM.DESCRICAO_LINHA, TM.SEQUENCIAL_PRODUTO, TM.CODIGO_PRODUTO, "
        "TM.DESCRICAO_PRODUTO ORDER BY TM.CODIGO_PRODUTO";
    const std::string written = zdb::oracle::translate(sql, db.catalog()).statements.front();
    // ORDER BY must follow directly after the one key, so a second key left in the list would fail
    // here. CODIGO_PRODUTO is the one that stays because the statement sorts by it.
    EXPECT_NE(written.find("GROUP BY TM.CODIGO_PRODUTO ORDER BY"), std::string::npos) << written;
    using oracle_test::Row;
    // Product 7 has boxes of 10 and 2.5, product 8 of 5 and 1. Grouping by the name would merge
    // both into one Picanha row of 18.5. The sum with a fraction comes back as a real and the
    // whole ones as integers, hence 12.5 beside 6LL and 4LL.
    const std::vector<Row> expected = {
        {10LL, std::string("Bovinos"), 700LL, std::string("Picanha"), 12.5},
        {10LL, std::string("Bovinos"), 800LL, std::string("Picanha"), 6LL},
        {20LL, std::string("Suínos"), 900LL, std::string("Lombo"), 4LL},
    };
    // The rows are compared in order, which is safe to rely on because the ORDER BY sorts by a
    // unique code.
    EXPECT_EQ(db.run(sql).rows, expected);
}

} // namespace
