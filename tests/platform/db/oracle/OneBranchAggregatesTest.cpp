// One-branch aggregates: the branch an aggregate reads and the rows that take it.

#include "PassSupport.h"

#include "oracle/OneBranchAggregates.h"

#include <gtest/gtest.h>

using namespace pass_test;

namespace {

// The switch has no default, so a compiler that checks enum switches can point out a test added
// later without a name here.
std::string testName(OneBranch::Test t) {
    switch (t) {
    case OneBranch::Test::Holds:
        return "holds";
    case OneBranch::Test::NotTrue:
        return "not true";
    case OneBranch::Test::IsNull:
        return "is null";
    case OneBranch::Test::IsNotNull:
        return "is not null";
    }
    // Reached only by a value outside the enumerators above.
    return "?";
}

// The other branch has to be NULL, which an aggregate such as SUM skips. ELSE gives "not true" and
// not "false", because ELSE is also taken when the condition is NULL. In DECODE(B.ID_CAMARA, NULL,
// NULL, 1) the NULL rows give NULL, so the value is 1 on the rows that are not NULL.
TEST(OneBranchAggregates, FindTheOneBranchAndItsRows) {
    const struct {
        const char* argument;
        const char* expected; // "value when test condition", or "none"
    } cases[] = {
        {"CASE WHEN B.TIPO = 'E' THEN B.PESO END", "B.PESO when holds B.TIPO = 'E'"},
        {"CASE WHEN B.TIPO = 'E' THEN B.PESO ELSE NULL END", "B.PESO when holds B.TIPO = 'E'"},
        {"CASE WHEN B.TIPO = 'E' THEN NULL ELSE B.PESO END", "B.PESO when not true B.TIPO = 'E'"},
        {"DECODE(B.ID_CAMARA, NULL, B.PESO)", "B.PESO when is null B.ID_CAMARA"},
        {"DECODE(B.ID_CAMARA, NULL, B.PESO, NULL)", "B.PESO when is null B.ID_CAMARA"},
        {"DECODE(B.ID_CAMARA, NULL, NULL, 1)", "1 when is not null B.ID_CAMARA"},
        // both branches, or none, give values; a simple CASE; DECODE on a value; several branches
        {"CASE WHEN B.TIPO = 'E' THEN B.PESO ELSE 0 END", "none"},
        {"CASE WHEN B.TIPO = 'E' THEN NULL END", "none"},
        {"CASE B.TIPO WHEN 'E' THEN B.PESO END", "none"},
        {"DECODE(B.ID_CAMARA, 1, B.PESO)", "none"},
        {"DECODE(B.ID_CAMARA, NULL, B.PESO, 2, 3)", "none"},
        {"CASE WHEN B.TIPO = 'E' THEN B.PESO WHEN B.TIPO = 'S' THEN 1 END", "none"},
        {"B.PESO", "none"},
    };
    MapCatalog catalog = suiteCatalog();
    SuiteNames names;
    Resolver resolver(catalog, names);
    // No bind values are given, so no condition here is settled by a flag.
    const FlagShaping shaping(resolver, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        const Statement st =
            parseOne(std::string("SELECT SUM(") + c.argument + ") S FROM ZEPRA_PCP.LOTE_ENTRADA B");
        // The first argument of the SUM, which is the first select item. The branch found is
        // described while the statement that owns the tree is still alive.
        const auto branch = oneBranch(*st.query->cores[0]->items[0].expr->args[0], shaping);
        EXPECT_EQ(branch ? describe(branch->value) + " when " + testName(branch->test) + " " +
                               describe(branch->condition)
                         : std::string("none"),
                  c.expected);
    }
}

// With ?1 bound to 1 the condition is true on every row, so there is no choice of rows left to
// find. Without bind values the same CASE does have one branch.
TEST(OneBranchAggregates, AFlagSettledConditionIsLeftToFlagShaping) {
    MapCatalog catalog = suiteCatalog();
    SuiteNames names;
    Resolver resolver(catalog, names);
    const Statement st =
        parseOne("SELECT SUM(CASE WHEN ?1 = 1 THEN B.PESO END) S FROM ZEPRA_PCP.LOTE_ENTRADA B");
    const Expr& arg = *st.query->cores[0]->items[0].expr->args[0];
    const BindShape shape{{1, 1.0}};
    EXPECT_FALSE(oneBranch(arg, FlagShaping(resolver, &shape)));
    EXPECT_TRUE(oneBranch(arg, FlagShaping(resolver, nullptr)));
}

// Counting a value that is never NULL is the same as counting rows. False means not proven: NVL(0,
// B.PESO) is expected as false although its first argument is a literal. An empty string is NULL
// in Oracle, and a bind may hold NULL.
TEST(OneBranchAggregates, CountsRowsOfValuesNeverNull) {
    const struct {
        const char* value;
        bool neverNull;
    } cases[] = {
        {"1", true},
        {"'x'", true},
        {"NVL(B.PESO, 0)", true},
        {"COALESCE(B.PESO, B.TIPO, 'x')", true},
        {"''", false},
        {"B.PESO", false},
        {"NVL(B.PESO, NULL)", false},
        {"NULL", false},
        {"?1", false},
        {"NVL(0, B.PESO)", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const Statement st = parseOne(std::string("SELECT ") + c.value + " X FROM ZEPRA_PCP.LOTE_ENTRADA B");
        EXPECT_EQ(neverNull(*st.query->cores[0]->items[0].expr), c.neverNull);
    }
}

} // namespace
