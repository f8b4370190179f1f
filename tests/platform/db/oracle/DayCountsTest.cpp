// Day counts between bounds: the forms each dialect writes without a day count per row.

#include "PassSupport.h"

#include "oracle/DayCounts.h"

#include <gtest/gtest.h>

using namespace pass_test;

namespace {

// Members are built in the order they are declared, so the resolver, which is made from the other
// two, has to stay last.
struct Fixture {
    MapCatalog catalog = suiteCatalog();
    SuiteNames names;
    Resolver resolver{catalog, names};
};

// Each condition is put to both recognisers. truncatedDayCount wants a TRUNC around the column and
// a first date that is the same on every row; dayInterval takes differences of two dates more
// widely, and still refuses a number such as PESO or a bound value.
TEST(DayCounts, RecogniseTheFormsOfADayCountBetweenBounds) {
    const struct {
        const char* condition;
        const char* truncated; // "K d" of K - TRUNC(d), or "none"
        const char* interval;  // "a b" of a - b, or "none"
    } cases[] = {
        {"TRUNC(SYSDATE) - TRUNC(B.DATA_PRODUCAO) BETWEEN 0 AND 30", "TRUNC(...) B.DATA_PRODUCAO",
         "TRUNC(...) TRUNC(...)"},
        {"?1 - TRUNC(B.DATA_PRODUCAO) BETWEEN ?2 AND ?3", "none",
         "none"}, // a bound value's kind is not known
        {"SYSDATE - TRUNC(DATA_PRODUCAO) BETWEEN 1 AND 2", "SYSDATE DATA_PRODUCAO", "SYSDATE TRUNC(...)"},
        {"SYSDATE - B.DATA_PRODUCAO BETWEEN 1 AND 2", "none", "SYSDATE B.DATA_PRODUCAO"},
        {"SYSDATE - TRUNC(B.DATA_PRODUCAO) NOT BETWEEN 1 AND 2", "none", "SYSDATE TRUNC(...)"},
        // the first date varies by row: a range of the column would not be one
        {"B.DATA_PRODUCAO - TRUNC(B.DATA_PRODUCAO) BETWEEN 0 AND 1", "none", "B.DATA_PRODUCAO TRUNC(...)"},
        {"B.PESO - 1 BETWEEN 0 AND 1", "none", "none"},
        {"B.PESO BETWEEN 0 AND 1", "none", "none"},
        {"SYSDATE - 1 BETWEEN 0 AND 1", "none", "none"},
    };
    Fixture f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.condition);
        const Statement st =
            parseOne(std::string("SELECT 1 FROM ZEPRA_PCP.LOTE_ENTRADA B WHERE ") + c.condition);
        // The scope ties B and the bare DATA_PRODUCAO to the table, whose catalog entry tells a
        // date column from a number.
        const Scope sc = f.resolver.scopeOf(*st.query->cores[0], nullptr);
        const Expr& between = *st.query->cores[0]->where;
        const auto t = truncatedDayCount(between, f.resolver, &sc);
        // For SYSDATE - TRUNC(DATA_PRODUCAO) the first form gives the column inside the TRUNC,
        // while the interval below keeps the whole call as its earlier side.
        EXPECT_EQ(t ? describe(t->first) + " " + describe(t->column) : std::string("none"), c.truncated);
        const auto i = dayInterval(between, f.resolver, &sc);
        EXPECT_EQ(i ? describe(i->later) + " " + describe(i->earlier) : std::string("none"), c.interval);
    }
}

// False means "not recognised", not "varies": NVL(?1, SYSDATE) has one value for the whole
// statement and is still refused. Callers can therefore rely on true alone.
TEST(DayCounts, TellWhatIsTheSameOnEveryRow) {
    const struct {
        const char* value;
        bool same;
    } cases[] = {
        {"SYSDATE", true},
        {"?1", true},
        {"TRUNC(SYSDATE) - 1", true},
        {"-?1 + 2 * 3", true},
        {"TRUNC(?1)", true},
        {"TRUNC(?1, 'DD')", false},
        {"B.DATA_PRODUCAO", false},
        {"SYSDATE - B.PESO", false},
        {"?1 || 'x'", false},
        {"NVL(?1, SYSDATE)", false},
        {"(SELECT SYSDATE FROM DUAL)", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const Statement st = parseOne(std::string("SELECT ") + c.value + " X FROM ZEPRA_PCP.LOTE_ENTRADA B");
        // The parsed statement owns the expression, so it has to outlive the call.
        EXPECT_EQ(sameOnEveryRow(*st.query->cores[0]->items[0].expr), c.same);
    }
}

} // namespace
