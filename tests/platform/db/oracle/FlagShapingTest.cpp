// Flag shaping: what the values of the flags settle, one table per question.

#include "PassSupport.h"

#include "oracle/FlagShaping.h"

#include <gtest/gtest.h>

using namespace pass_test;

namespace {

// A flag bound to NULL. This differs from a flag that is absent from the shape: with NULL, ?1 = 1
// settles to UNKNOWN; with no entry it stays open.
const std::optional<double> kNullValue;

// The resolver is built from the catalog and the names, so it is declared after them.
struct Fixture {
    MapCatalog catalog = suiteCatalog();
    SuiteNames names;
    Resolver resolver{catalog, names};
};

// Keeps apart two answers that are easy to confuse: no value means the flags do not settle the
// condition, while UNKNOWN is a settled result of SQL's three-valued logic.
std::string truthName(std::optional<Truth> t) {
    if (!t) return "depends on the rows";
    return *t == Truth::True ? "TRUE" : *t == Truth::False ? "FALSE" : "UNKNOWN";
}

// One settled side can decide a whole condition. With ?1 = 0, "?1 = 1 AND B.PESO = 2" is FALSE
// whatever the row holds; with ?1 = 1 the answer rests on PESO and stays open.
TEST(FlagShaping, SettlesConditionsByTheFlagsValues) {
    const struct {
        const char* condition;
        // Maps a parameter's number to its value, so {{2, 1.0}} says nothing about ?1.
        BindShape shape;
        const char* expected;
    } cases[] = {
        {"?1 = 1", {{1, 1.0}}, "TRUE"},
        {"?1 = 1", {{1, 0.0}}, "FALSE"},
        {"?1 = 1", {{1, kNullValue}}, "UNKNOWN"},
        {"1 = ?1", {{1, 2.0}}, "FALSE"},
        {"?1 < 1", {{1, 0.0}}, "TRUE"},
        {"1 < ?1", {{1, 0.0}}, "FALSE"}, // written literal first: the sides keep their places
        {"?1 >= -1", {{1, -1.0}}, "TRUE"},
        {"?1 <> 1", {{1, 1.0}}, "FALSE"},
        {"?1 = 1", {{2, 1.0}}, "depends on the rows"}, // a flag the translation is not for
        {"?1 = 'S'", {{1, 1.0}}, "depends on the rows"},
        {"B.PESO = 1", {{1, 1.0}}, "depends on the rows"},
        {"?1 = 1 AND B.PESO = 2", {{1, 0.0}}, "FALSE"},
        {"?1 = 1 AND B.PESO = 2", {{1, 1.0}}, "depends on the rows"},
        {"?1 = 1 OR B.PESO = 2", {{1, 1.0}}, "TRUE"},
        {"?1 = 1 AND ?2 = 1", {{1, kNullValue}, {2, 1.0}}, "UNKNOWN"},
        {"?1 = 1 AND ?2 = 1", {{1, kNullValue}, {2, 0.0}}, "FALSE"},
        {"?1 = 1 OR ?2 = 1", {{1, kNullValue}, {2, 0.0}}, "UNKNOWN"},
        {"NOT ?1 = 1", {{1, 1.0}}, "FALSE"},
        {"NOT ?1 = 1", {{1, kNullValue}}, "UNKNOWN"},
    };
    Fixture f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.condition);
        const Statement st =
            parseOne(std::string("SELECT 1 FROM ZEPRA_PCP.LOTE_ENTRADA B WHERE ") + c.condition);
        const FlagShaping shaping(f.resolver, &c.shape);
        // With ?1 NULL and ?2 = 0, the AND of UNKNOWN and FALSE is FALSE, but the OR of the same
        // two is UNKNOWN.
        EXPECT_EQ(truthName(shaping.truth(*st.query->cores[0]->where)), c.expected);
    }
}

// A null shape turns the shaping off: conditions stay open and no column counts as NULL, not even
// a CASE whose one branch is NULL.
TEST(FlagShaping, SettlesNothingWithoutValues) {
    Fixture f;
    const Statement st = parseOne("SELECT CASE WHEN ?1 = 1 THEN NULL END X FROM DUAL WHERE ?1 = 1");
    const FlagShaping shaping(f.resolver, nullptr);
    EXPECT_FALSE(shaping.active());
    EXPECT_FALSE(shaping.truth(*st.query->cores[0]->where));
    EXPECT_FALSE(shaping.settlesToNull(*st.query->cores[0]->items[0].expr, nullptr));
}

// A branch settled FALSE is dropped. One settled TRUE ends the CASE, and its value becomes the
// tail, which takes the place of the ELSE. In the first row, flag 1 leaves no condition and the
// tail B.PESO; flag 0 leaves the test on TIPO and the tail 3.
TEST(FlagShaping, KeepsTheCaseBranchesThatCanBeTaken) {
    const struct {
        const char* caseExpr;
        double flag;
        std::vector<std::string> open; // the conditions left, in order
        const char* tail;
    } cases[] = {
        {"CASE WHEN ?1 = 1 THEN B.PESO WHEN B.TIPO = 'E' THEN 2 ELSE 3 END", 1, {}, "B.PESO"},
        {"CASE WHEN ?1 = 1 THEN B.PESO WHEN B.TIPO = 'E' THEN 2 ELSE 3 END", 0, {"B.TIPO = 'E'"}, "3"},
        {"CASE WHEN B.TIPO = 'E' THEN 2 WHEN ?1 = 1 THEN B.PESO END", 1, {"B.TIPO = 'E'"}, "B.PESO"},
        {"CASE WHEN B.TIPO = 'E' THEN 2 WHEN ?1 = 1 THEN B.PESO END", 0, {"B.TIPO = 'E'"}, "none"},
        {"CASE WHEN ?1 = 0 THEN 1 END", 1, {}, "none"},
    };
    Fixture f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caseExpr);
        const Statement st =
            parseOne(std::string("SELECT ") + c.caseExpr + " X FROM ZEPRA_PCP.LOTE_ENTRADA B");
        const BindShape shape{{1, c.flag}};
        const Expr& e = *st.query->cores[0]->items[0].expr;
        const FlagShaping::SettledCase settled = FlagShaping(f.resolver, &shape).settleCase(e);
        std::vector<std::string> open;
        // The open entries are positions in the CASE's argument list, so they are turned into text
        // through the expression they came from.
        for (std::size_t i : settled.open)
            open.push_back(describe(e.args[i].get()));
        EXPECT_EQ(open, c.open);
        // Without an ELSE and with no branch settled TRUE there is no tail, and describe writes
        // that as "none".
        EXPECT_EQ(describe(settled.tail), c.tail);
    }
}

// A column counts as NULL only when the flags or a written NULL settle it. With flag 0 the first
// CASE loses its only branch and has no ELSE, so it is NULL. A CASE with an open condition is not
// counted, even if its only value is NULL.
TEST(FlagShaping, TellsTheColumnsThatAreNullOnEveryRow) {
    const struct {
        const char* sql;
        double flag;
        bool null;
    } cases[] = {
        {"SELECT NULL X FROM DUAL", 1, true},
        {"SELECT CASE WHEN ?1 = 1 THEN B.PESO END X FROM ZEPRA_PCP.LOTE_ENTRADA B", 0, true},
        {"SELECT CASE WHEN ?1 = 1 THEN B.PESO END X FROM ZEPRA_PCP.LOTE_ENTRADA B", 1, false},
        {"SELECT CASE WHEN ?1 = 1 THEN B.PESO ELSE NULL END X FROM ZEPRA_PCP.LOTE_ENTRADA B", 0, true},
        {"SELECT CASE WHEN B.TIPO = 'E' THEN NULL END X FROM ZEPRA_PCP.LOTE_ENTRADA B", 0, false},
        // a derived table's column that is NULL there
        {"SELECT T.P X FROM (SELECT CASE WHEN ?1 = 1 THEN PESO END P FROM ZEPRA_PCP.LOTE_ENTRADA) T", 0,
         true},
        {"SELECT T.P X FROM (SELECT CASE WHEN ?1 = 1 THEN PESO END P FROM ZEPRA_PCP.LOTE_ENTRADA) T", 1,
         false},
        {"SELECT B.PESO X FROM ZEPRA_PCP.LOTE_ENTRADA B", 0, false},
    };
    Fixture f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        const Statement st = parseOne(c.sql);
        const BindShape shape{{1, c.flag}};
        const Select& sel = *st.query->cores[0];
        // The scope lets T.P be followed into the derived table, where the CASE behind it is
        // judged with the same flags.
        const Scope sc = f.resolver.scopeOf(sel, nullptr);
        EXPECT_EQ(FlagShaping(f.resolver, &shape).settlesToNull(*sel.items[0].expr, &sc), c.null);
    }
}

} // namespace
