// The server routines as the report calls them, on raw connections with the routines installed.

#include "SuiteDbFixture.h"

#include "suitedb/server/DayNumber.h"
#include "suitedb/server/Schema.h"
#include "suitedb/server/ServerRoutines.h"

#include <gtest/gtest.h>

using namespace suitedb;
using namespace suitedb::test;
using Cell = Connection::Cell;
using Rows = std::vector<std::vector<Cell>>;

namespace {

// Drives the routines through plain SQL: the company a session has set, the cost per kilo behind a
// box, and the stock as it stood on a past day. The tests of company and formats run on the demo
// database, while those that depend on particular boxes build a small one, where the fixture makes
// the tables and three products and each test adds its boxes. Arguments are pasted in as SQL text,
// so numbers, quoted strings and NULL can all be tried. Several routines leave state that a later
// statement reads back, so the order of calls within a test matters.
std::string num(double d) {
    char buf[64];
    // Ten decimals keep the time of day held in a date's fraction; std::to_string would stop at
    // six.
    std::snprintf(buf, sizeof buf, "%.10f", d);
    return buf;
}

// A plant of a handful of boxes whose dates and flags each test controls.
class SmallPlant : public ::testing::Test {
protected:
    void SetUp() override {
        file = (dir.path() / "small.db").string();
        // The connection opens while the file still has no tables, so its routines start without
        // change triggers. CostChanges relies on this order for its run without them.
        conn = std::make_unique<Connection>(file);
        conn->exec("PRAGMA synchronous = OFF");
        createSchema(conn->db());
        createIndexes(conn->db());
        // Three cost situations: product 10 has a cost, product 11 has no cost row, and product 12
        // has a row whose cost is NULL.
        conn->exec("INSERT INTO zepra_ven__linha VALUES (107, 1, 'LINHA');"
                   "INSERT INTO zepra_ven__produto VALUES (10, 100, 'COM CUSTO', 107, 1, 'CSO');"
                   "INSERT INTO zepra_ven__produto VALUES (11, 101, 'SEM CUSTO', 107, 1, 'CSO');"
                   "INSERT INTO zepra_ven__produto VALUES (12, 102, 'CUSTO NULO', 107, 1, 'MIU');"
                   "INSERT INTO zepra_cst__custo_produto_acabado VALUES (10, 20.5);"
                   "INSERT INTO zepra_cst__custo_produto_acabado VALUES (12, NULL);");
    }
    // A box of product 10 in warehouse 101 unless told otherwise.
    void box(long long number, double produced, int shipped = 0, int cancelled = 0, double exit = 0,
             long long warehouse = 101, long long product = 10, int blocked = 0) {
        // An exit of 0 is written as NULL, so shipped = 1 with the default exit makes a box that
        // left on no known date.
        conn->exec("INSERT INTO zepra_pcp__lote_entrada (NUMERO_CAIXA, SEQUENCIAL_PRODUTO, CODIGO_ALMOXARIFADO, "
                   "PESO, QUANTIDADE, DATA_PRODUCAO, TIPO, CANCELADO, EXPEDIDO, BLOQUEADO, DATA_MOVIMENTACAO_SAIDA) "
                   "VALUES (" + std::to_string(number) + ", " + std::to_string(product) + ", " +
                   std::to_string(warehouse) + ", 10, 1, " + num(produced) + ", 'E', " + std::to_string(cancelled) +
                   ", " + std::to_string(shipped) + ", " + std::to_string(blocked) + ", " +
                   (exit > 0 ? num(exit) : std::string("NULL")) + ")");
    }
    // The date is SQL text and not a number, so a caller can pass a day number or a quoted date.
    // Rows come back ordered by box number, which lets a test compare them with a fixed list.
    Rows generated(long long warehouse, const std::string& date) {
        conn->exec("SELECT zepra_pcp__pkg_lote_entrada_dtbase__gerar_estoque_data_base(" + std::to_string(warehouse) +
                   ", " + date + ")");
        return conn->rows("SELECT NUMERO_CAIXA, CANCELADO, EXPEDIDO FROM zepra__v_posicao_etiqueta_dbase ORDER BY 1");
    }
    // Members are destroyed in reverse order, so conn goes before the directory that holds its
    // file. Keep dir declared first.
    TempDir dir;
    std::string file;
    std::unique_ptr<Connection> conn;
};

} // namespace

TEST(ServerRoutines, SetEmpresaReadsNumbersAsTheServerDoes) {
    Connection c(demoFile());
    // Needed for the '2,5' case: the comma is the decimal separator only after this call.
    c.exec("SELECT zepra__set_nls_parameters()");
    struct Case {
        const char* argument;
        Cell expected;
    };
    // Text is trimmed and converted, 1.0 comes back as the integer 1, and the empty string counts
    // as NULL, as in Oracle. 0 stays 0 and is not taken for a missing company.
    const Case cases[] = {
        {"1", Cell(1LL)}, {"1.0", Cell(1LL)}, {"'4'", Cell(4LL)}, {"' 3 '", Cell(3LL)}, {"'2,5'", Cell(2.5)},
        {"0", Cell(0LL)}, {"NULL", Cell()},   {"''", Cell()},
    };
    for (const Case& k : cases) {
        // Sets a company that no case expects, so a call that left the old value in place would
        // show up as 9, above all in the NULL cases.
        c.exec("SELECT zepra__pkg_zepra__set_empresa(9)");
        c.exec(std::string("SELECT zepra__pkg_zepra__set_empresa(") + k.argument + ")");
        EXPECT_EQ(c.value("SELECT zepra__pkg_zepra__get_empresa()"), k.expected) << k.argument;
    }
    // A known company goes in first, to show that the failing call below leaves it as it was.
    c.exec("SELECT zepra__pkg_zepra__set_empresa(1)");
    const auto e = c.error("SELECT zepra__pkg_zepra__set_empresa('abc')");
    ASSERT_TRUE(e);
    EXPECT_NE(e->find("ORA-01722"), std::string::npos) << *e;
    EXPECT_EQ(c.value("SELECT zepra__pkg_zepra__get_empresa()"), Cell(1LL));
}

TEST(ServerRoutines, NlsParametersBecomeTheSuitesFormats) {
    Connection c(demoFile());
    // Checks the starting separator, so that the comma seen later is known to come from the
    // routine.
    ASSERT_EQ(c.session().decimalSeparator, '.');
    EXPECT_TRUE(isNull(c.value("SELECT zepra__set_nls_parameters()")));
    EXPECT_EQ(c.session().decimalSeparator, ',');
    EXPECT_EQ(c.session().groupSeparator, '.');
    EXPECT_EQ(c.session().dateFormat, "DD/MM/YYYY");
}

TEST_F(SmallPlant, CostPerBoxComesFromItsProduct) {
    box(1, 45000);
    box(2, 45000, 0, 0, 0, 101, 11);
    box(3, 45000, 0, 0, 0, 101, 12);
    // Out of stock: shipped, cancelled, and with flags never set.
    box(6, 45000, 1, 0, 45001);
    box(7, 45000, 0, 1, 45001);
    // CANCELADO and EXPEDIDO are left out of the column list, so this box carries no value for
    // them.
    conn->exec("INSERT INTO zepra_pcp__lote_entrada (NUMERO_CAIXA, SEQUENCIAL_PRODUTO, CODIGO_ALMOXARIFADO) "
               "VALUES (8, 10, 101)");
    struct Case {
        const char* box;
        Cell expected;
    };
    // Box 4 is never inserted and 1.5 matches no box, and both give NULL, not an error. Boxes 6 to
    // 8 still have their product's cost, since the look-up does not depend on a box being in
    // stock.
    const Case cases[] = {
        {"1", Cell(20.5)}, {"1.0", Cell(20.5)}, {"'1'", Cell(20.5)}, {"2", Cell()},
        {"3", Cell()},     {"4", Cell()},       {"NULL", Cell()},    {"1.5", Cell()},
        {"6", Cell(20.5)}, {"7", Cell(20.5)},   {"8", Cell(20.5)},
    };
    for (const Case& k : cases)
        EXPECT_EQ(conn->value(std::string("SELECT zepra_cst__pkg_industrializado__valor_produto_acabado_kg_cx(") + k.box + ")"),
                  k.expected)
            << k.box;
    // Text that is no number is an error, unlike a number that matches no box.
    const auto e = conn->error("SELECT zepra_cst__pkg_industrializado__valor_produto_acabado_kg_cx('x1')");
    ASSERT_TRUE(e);
    EXPECT_NE(e->find("ORA-01722"), std::string::npos);
}

// Asked as the report asks: inside a statement that reads the boxes.
std::string costOf(long long box) {
    return "SELECT zepra_cst__pkg_industrializado__valor_produto_acabado_kg_cx(NUMERO_CAIXA) "
           "FROM zepra_pcp__lote_entrada WHERE NUMERO_CAIXA = " + std::to_string(box);
}

// With the change triggers (routines installed on a database that has its tables) and without them
// (installed before the tables existed), the values follow every change.
class CostChanges : public SmallPlant, public ::testing::WithParamInterface<bool> {};

TEST_P(CostChanges, CostFollowsChangesOfThisAndOtherConnections) {
    // The tables exist by now, so this second installation can add the triggers that the one in
    // SetUp could not.
    if (GetParam()) installServerRoutines(conn->db(), &conn->session());
    // Temporary triggers are listed in sqlite_temp_master and belong to this connection alone.
    EXPECT_EQ(conn->integer("SELECT count(*) FROM sqlite_temp_master WHERE type = 'trigger'"), GetParam() ? 5 : 0);
    const std::string cost = costOf(1);
    box(1, 45000);
    EXPECT_EQ(conn->value(cost), Cell(20.5));
    conn->exec("UPDATE zepra_cst__custo_produto_acabado SET VALOR_KG = 30 WHERE SEQUENCIAL_PRODUTO = 10");
    EXPECT_EQ(conn->value(cost), Cell(30.0));
    // Moves the box to product 11, which has no cost yet: the value must drop from 30 to NULL,
    // then become 7.25 once the cost row is inserted.
    conn->exec("UPDATE zepra_pcp__lote_entrada SET SEQUENCIAL_PRODUTO = 11 WHERE NUMERO_CAIXA = 1");
    EXPECT_EQ(conn->value(cost), Cell());
    conn->exec("INSERT INTO zepra_cst__custo_produto_acabado VALUES (11, 7.25)");
    EXPECT_EQ(conn->value(cost), Cell(7.25));
    // A box added after costs have already been asked for must be found too; it gets product 10's
    // updated 30, not the original 20.5.
    box(5, 45000, 0, 0, 0, 101, 10);
    EXPECT_EQ(conn->value(costOf(5)), Cell(30.0));
    // Writes elsewhere (the IN-clause table) change nothing.
    conn->exec("INSERT INTO zepra__clausula_in (CHAVE, NUMERO) VALUES (2, 1234)");
    EXPECT_EQ(conn->value(cost), Cell(7.25));
    // Inside an open transaction too.
    conn->exec("BEGIN; UPDATE zepra_cst__custo_produto_acabado SET VALOR_KG = 8 WHERE SEQUENCIAL_PRODUTO = 11");
    EXPECT_EQ(conn->value(cost), Cell(8.0));
    // Must come before the other connection writes, because SQLite allows one writer at a time.
    conn->exec("COMMIT");

    // Writes made here fire none of conn's temporary triggers, so conn has to notice them by other
    // means in both variants.
    Connection other(file);
    other.exec("DELETE FROM zepra_cst__custo_produto_acabado WHERE SEQUENCIAL_PRODUTO = 11");
    EXPECT_EQ(conn->value(cost), Cell());
    other.exec("INSERT INTO zepra_pcp__lote_entrada (NUMERO_CAIXA, SEQUENCIAL_PRODUTO, CODIGO_ALMOXARIFADO) "
               "VALUES (900000000, 10, 101)");
    EXPECT_EQ(conn->value(costOf(900000000)), Cell(30.0));
    // The same box asked by a literal number, in a statement that reads no box table itself.
    EXPECT_EQ(conn->value("SELECT zepra_cst__pkg_industrializado__valor_produto_acabado_kg_cx(900000000)"), Cell(30.0));
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutTriggers, CostChanges, ::testing::Bool());

TEST(ServerRoutines, InstallingTwiceOnOneConnectionKeepsEverythingWorking) {
    Connection c(demoFile());
    installServerRoutines(c.db(), &c.session());
    c.exec("SELECT zepra__pkg_zepra__set_empresa(2)");
    EXPECT_EQ(c.value("SELECT zepra__pkg_zepra__get_empresa()"), Cell(2LL));
    EXPECT_FALSE(isNull(c.value("SELECT zepra_cst__pkg_industrializado__valor_produto_acabado_kg_cx(10000001)")));
}

TEST(ServerRoutines, RoutinesInstallOnAnEmptyDatabase) {
    TempDir dir;
    Connection c((dir.path() / "empty.db").string());
    c.exec("SELECT zepra__pkg_zepra__set_empresa(1)");
    EXPECT_EQ(c.value("SELECT zepra__pkg_zepra__get_empresa()"), Cell(1LL));
    // Missing tables are reported when the routine is called, not when it is installed.
    const auto e = c.error("SELECT zepra_cst__pkg_industrializado__valor_produto_acabado_kg_cx(1)");
    ASSERT_TRUE(e);
    EXPECT_NE(e->find("no such table"), std::string::npos) << *e;
}

TEST_F(SmallPlant, BaseDatePositionShowsTheBoxesAsTheyStoodAtTheEndOfTheDay) {
    // The whole part is the day and the fraction the time: base + 0.9 is 21:36 on the base day,
    // base + 1.4 is 09:36 on the next.
    const double base = dayNumber(2025, 3, 10);
    box(1, base - 5);                              // in stock all along
    box(2, base + 1.4);                            // produced after the base day
    box(3, base - 5, 1, 0, base + 3);              // shipped after: was in stock
    box(4, base - 5, 1, 0, base - 1);              // shipped before
    box(5, base - 5, 0, 1, base + 2);              // cancelled after: was in stock
    box(6, base - 5, 0, 0, 0, 202);                // another warehouse
    box(7, base + 0.9);                            // produced late on the base day
    box(8, base - 5, 1, 0, base + 0.5);            // shipped later on the base day
    box(9, base - 5, 1, 0);                        // shipped, exit never dated
    // Flags never written count as 0.
    auto unmarked = [&](int number, const char* cancelled, const char* shipped, double exit) {
        conn->exec("INSERT INTO zepra_pcp__lote_entrada (NUMERO_CAIXA, SEQUENCIAL_PRODUTO, CODIGO_ALMOXARIFADO, PESO, "
                   "DATA_PRODUCAO, TIPO, CANCELADO, EXPEDIDO, DATA_MOVIMENTACAO_SAIDA) VALUES (" +
                   std::to_string(number) + ", 10, 101, 10, " + num(base - 5) + ", 'E', " + cancelled + ", " + shipped +
                   ", " + (exit > 0 ? num(exit) : std::string("NULL")) + ")");
    };
    unmarked(10, "NULL", "NULL", 0);      // in stock all along
    unmarked(11, "NULL", "1", base + 3);  // shipped after: was in stock
    unmarked(12, "1", "NULL", base - 1);  // cancelled before
    unmarked(13, "NULL", "0", 0);         // in stock all along
    // Boxes 3, 5 and 11 show flags of 0 although they have since left, because the position gives
    // their state on that day. Box 9 stays out: without an exit date it can't be placed after the
    // base day.
    EXPECT_EQ(generated(101, num(base)), (Rows{{1LL, 0LL, 0LL}, {3LL, 0LL, 0LL}, {5LL, 0LL, 0LL}, {7LL, 0LL, 0LL},
                                               {10LL, 0LL, 0LL}, {11LL, 0LL, 0LL}, {13LL, 0LL, 0LL}}));
    // Warehouse 0 means all of them, which adds box 6. The time in the date is ignored: box 7,
    // produced at 0.9, counts even though 0.75 was asked.
    EXPECT_EQ(generated(0, num(base + 0.75)),
              (Rows{{1LL, 0LL, 0LL}, {3LL, 0LL, 0LL}, {5LL, 0LL, 0LL}, {6LL, 0LL, 0LL}, {7LL, 0LL, 0LL},
                    {10LL, 0LL, 0LL}, {11LL, 0LL, 0LL}, {13LL, 0LL, 0LL}}));
    // The text is read day first, as the DATA_BASE check confirms. Each call replaces the previous
    // position, so only box 6 is left.
    EXPECT_EQ(generated(202, "'10/03/2025'"), (Rows{{6LL, 0LL, 0LL}}));
    EXPECT_EQ(conn->real("SELECT DATA_BASE FROM zepra__v_posicao_etiqueta_dbase"), base);
    // The current position still shows the boxes' present state.
    EXPECT_EQ(conn->integer("SELECT EXPEDIDO FROM zepra__v_posicao_etiqueta WHERE NUMERO_CAIXA = 3"), 1);
}

TEST_F(SmallPlant, BaseDateWithoutDateOrWarehouseFailsAndKeepsThePreviousPosition) {
    const double base = dayNumber(2025, 3, 10);
    box(1, base - 5);
    // Fills a position of one box, which the count at the end expects to find untouched.
    ASSERT_EQ(generated(0, num(base)).size(), 1u);
    struct Case {
        const char* args;
        const char* code;
    };
    // A missing date and a missing warehouse have their own codes, while unreadable text gives
    // Oracle's usual conversion errors.
    const Case cases[] = {{"0, NULL", "ORA-20001"}, {"NULL, 45000", "ORA-20002"}, {"0, 'ontem'", "ORA-01858"},
                          {"'x', 45000", "ORA-01722"}};
    for (const Case& k : cases) {
        const auto e =
            conn->error(std::string("SELECT zepra_pcp__pkg_lote_entrada_dtbase__gerar_estoque_data_base(") + k.args + ")");
        ASSERT_TRUE(e) << k.args;
        EXPECT_NE(e->find(k.code), std::string::npos) << *e;
    }
    EXPECT_EQ(conn->integer("SELECT count(*) FROM zepra__v_posicao_etiqueta_dbase"), 1);
}

