// Outer-join marks: which tables become LEFT JOINs, in what order, with which conditions.

#include "PassSupport.h"

#include "oracle/FlagShaping.h"
#include "oracle/OuterJoins.h"
#include "oracle/Translation.h"

#include <gtest/gtest.h>

using namespace pass_test;

namespace {

struct Fixture {
    MapCatalog catalog = suiteCatalog();
    SuiteNames names;
    Resolver resolver{catalog, names};
};

std::vector<const Expr*> conjuncts(const Expr* where) {
    std::vector<const Expr*> out;
    if (!where) return out;
    if (where->kind != EK::And) return {where};
    for (const auto& a : where->args)
        out.push_back(a.get());
    return out;
}

// The plan as text: each table by its alias, "+" for a LEFT JOIN with its number of ON conditions; then the
// conditions left in WHERE.
std::string planText(const char* sql, const BindShape* shape) {
    Fixture f;
    const Statement st = parseOne(sql);
    const Select& sel = *st.query->cores[0];
    const Scope sc = f.resolver.scopeOf(sel, nullptr);
    std::vector<const Expr*> where = conjuncts(sel.where.get());
    const FromPlan plan = planFrom(sel, sc, where, f.resolver, FlagShaping(f.resolver, shape), nullptr);
    std::string s = plan.marked ? "marked:" : "plain:";
    for (const FromPlan::Item& it : plan.items) {
        s += " " + (it.from->alias ? it.from->alias->key() : it.from->tableName.back().key());
        if (it.outer) s += "+" + std::to_string(it.on.size());
    }
    return s + " where=" + std::to_string(where.size());
}

TEST(OuterJoins, MarkedTablesJoinAfterTheTablesTheyRead) {
    const struct {
        const char* sql;
        const char* plan;
    } cases[] = {
        {"SELECT 1 FROM ZEPRA_PCP.LOTE_ENTRADA B, ZEPRA_VEN.PRODUTO P WHERE P.SEQUENCIAL_PRODUTO = "
         "B.SEQUENCIAL_PRODUTO",
         "plain: B P where=1"},
        {"SELECT P.DESCRICAO FROM ZEPRA_PCP.LOTE_ENTRADA B, ZEPRA_VEN.PRODUTO P "
         "WHERE P.SEQUENCIAL_PRODUTO(+) = B.SEQUENCIAL_PRODUTO",
         "marked: B P+1 where=0"},
        // joined on its key and read nowhere: it adds no row and no value
        {"SELECT B.PESO FROM ZEPRA_PCP.LOTE_ENTRADA B, ZEPRA_VEN.PRODUTO P WHERE P.SEQUENCIAL_PRODUTO(+) = "
         "B.SEQUENCIAL_PRODUTO",
         "marked: B where=0"},
        // on a column that is no key it may add rows
        {"SELECT B.PESO FROM ZEPRA_PCP.LOTE_ENTRADA B, ZEPRA_VEN.PRODUTO P WHERE P.CODIGO_PRODUTO(+) = "
         "B.SEQUENCIAL_PRODUTO",
         "marked: B P+1 where=0"},
        // the marked table comes first in FROM: it still joins after the one it reads
        {"SELECT P.DESCRICAO FROM ZEPRA_VEN.PRODUTO P, ZEPRA_PCP.LOTE_ENTRADA B "
         "WHERE P.SEQUENCIAL_PRODUTO(+) = B.SEQUENCIAL_PRODUTO AND B.PESO > 0",
         "marked: B P+1 where=1"},
        // a chain: the line joins after the product it reads
        {"SELECT L.DESCRICAO FROM ZEPRA_VEN.LINHA L, ZEPRA_VEN.PRODUTO P, ZEPRA_PCP.LOTE_ENTRADA B "
         "WHERE L.SEQUENCIAL_LINHA(+) = P.SEQUENCIAL_LINHA AND P.SEQUENCIAL_PRODUTO(+) = "
         "B.SEQUENCIAL_PRODUTO",
         "marked: B P+1 L+1 where=0"},
        // two conditions on one table go to the same ON
        {"SELECT 1 FROM ZEPRA_PCP.LOTE_ENTRADA B, ZEPRA_VEN.PRODUTO P WHERE P.SEQUENCIAL_PRODUTO(+) = "
         "B.SEQUENCIAL_PRODUTO "
         "AND P.CODIGO_PRODUTO(+) > 10",
         "marked: B P+2 where=0"},
        {"SELECT 1 FROM DUAL", "plain: where=0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(planText(c.sql, nullptr), c.plan);
    }
}

TEST(OuterJoins, AJoinOnlyAColumnTheFlagsSwitchOffReadsIsLeftOut) {
    // the product is joined on its key and read only in a column the flag switches off
    const char* sql =
        "SELECT CASE WHEN ?1 = 1 THEN P.DESCRICAO END D FROM ZEPRA_PCP.LOTE_ENTRADA B, ZEPRA_VEN.PRODUTO P "
        "WHERE P.SEQUENCIAL_PRODUTO(+) = B.SEQUENCIAL_PRODUTO";
    const BindShape off{{1, 0.0}}, on{{1, 1.0}};
    EXPECT_EQ(planText(sql, &off), "marked: B where=0");
    EXPECT_EQ(planText(sql, &on), "marked: B P+1 where=0");
    EXPECT_EQ(planText(sql, nullptr), "marked: B P+1 where=0");
    // joined on a column that is no key: it may add rows, so it stays
    const char* noKey =
        "SELECT CASE WHEN ?1 = 1 THEN P.DESCRICAO END D FROM ZEPRA_PCP.LOTE_ENTRADA B, ZEPRA_VEN.PRODUTO P "
        "WHERE P.CODIGO_PRODUTO(+) = B.SEQUENCIAL_PRODUTO";
    EXPECT_EQ(planText(noKey, &off), "marked: B P+1 where=0");
}

TEST(OuterJoins, RefusesMarksItCannotWrite) {
    const struct {
        const char* sql;
        const char* message;
    } cases[] = {
        {"SELECT 1 FROM ZEPRA_PCP.LOTE_ENTRADA B, ZEPRA_VEN.PRODUTO P WHERE P.SEQUENCIAL_PRODUTO(+) = "
         "B.SEQUENCIAL_PRODUTO "
         "OR B.PESO > 0",
         "unsupported Oracle construct: (+) inside OR or NOT"},
        {"SELECT 1 FROM ZEPRA_PCP.LOTE_ENTRADA B, ZEPRA_VEN.PRODUTO P WHERE P.SEQUENCIAL_PRODUTO(+) = "
         "B.SEQUENCIAL_PRODUTO(+)",
         "unsupported Oracle construct: (+) on two tables in one condition"},
        {"SELECT 1 FROM ZEPRA_PCP.LOTE_ENTRADA B JOIN ZEPRA_VEN.LINHA L ON 1 = 1, ZEPRA_VEN.PRODUTO P "
         "WHERE P.SEQUENCIAL_PRODUTO(+) = B.SEQUENCIAL_PRODUTO",
         "unsupported Oracle construct: (+) mixed with JOIN syntax"},
        {"SELECT 1 FROM ZEPRA_PCP.LOTE_ENTRADA B WHERE X.Y(+) = B.PESO",
         "outer join (+) on a column of no table in FROM"},
        {"SELECT 1 FROM ZEPRA_VEN.PRODUTO P, ZEPRA_VEN.LINHA L WHERE P.SEQUENCIAL_LINHA(+) = "
         "L.SEQUENCIAL_LINHA "
         "AND L.SEQUENCIAL_LINHA(+) = P.SEQUENCIAL_LINHA",
         "unsupported Oracle construct: circular outer join"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        try {
            planText(c.sql, nullptr);
            ADD_FAILURE() << "no error";
        } catch (const TranslationError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

} // namespace
