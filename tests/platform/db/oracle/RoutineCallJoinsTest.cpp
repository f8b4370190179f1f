// Routine joins: which calls read through a join, the joins written, and what each call then reads.

#include "PassSupport.h"

#include "oracle/RoutineCallJoins.h"

#include <gtest/gtest.h>

using namespace pass_test;

namespace {

const char* const kCost = "ZEPRA_CST.PKG_CUSTO.VALOR_KG";

struct Fixture {
    MapCatalog catalog = suiteCatalog();
    SuiteNames names;
    Resolver resolver{catalog, names};
    Fixture() {
        // the cost of a box is its product's row of the cost table
        catalog.joins[routineJoinKey(kCost, "ZEPRA_PCP.LOTE_ENTRADA", "NUMERO_CAIXA")] = RoutineJoin{
            "ZEPRA_CST.CUSTO_PRODUTO_ACABADO", "SEQUENCIAL_PRODUTO", "SEQUENCIAL_PRODUTO", "VALOR_KG"};
        // the product's line is a column of the product itself
        catalog
            .joins[routineJoinKey("ZEPRA_VEN.PKG_PRODUTO.LINHA", "ZEPRA_VEN.PRODUTO", "SEQUENCIAL_PRODUTO")] =
            RoutineJoin{"", "", "", "SEQUENCIAL_LINHA"};
        // a join to a table without that key: a call stays a call
        catalog.joins[routineJoinKey("ZEPRA_VEN.PKG_PRODUTO.DESCRICAO", "ZEPRA_PCP.LOTE_ENTRADA",
                                     "NUMERO_CAIXA")] =
            RoutineJoin{"ZEPRA_VEN.PRODUTO", "CODIGO_PRODUTO", "SEQUENCIAL_PRODUTO", "DESCRICAO"};
    }
};

TEST(RoutineCallJoins, CallsReadThroughAJoinOnTheKey) {
    const struct {
        const char* sql;
        std::vector<std::string> joins;  // object alias ON key = source.key
        std::vector<std::string> values; // per call of the select list: what gives its value, "call" for none
    } cases[] = {
        {"SELECT ZEPRA_CST.PKG_CUSTO.VALOR_KG(B.NUMERO_CAIXA) V FROM ZEPRA_PCP.LOTE_ENTRADA B",
         {"zepra_cst__custo_produto_acabado zdb_rj1 SEQUENCIAL_PRODUTO = B.SEQUENCIAL_PRODUTO"},
         {"zdb_rj1.VALOR_KG"}},
        // two calls on the same row share one join
        {"SELECT ZEPRA_CST.PKG_CUSTO.VALOR_KG(B.NUMERO_CAIXA) V, B.PESO * "
         "ZEPRA_CST.PKG_CUSTO.VALOR_KG(NUMERO_CAIXA) W "
         "FROM ZEPRA_PCP.LOTE_ENTRADA B",
         {"zepra_cst__custo_produto_acabado zdb_rj1 SEQUENCIAL_PRODUTO = B.SEQUENCIAL_PRODUTO"},
         {"zdb_rj1.VALOR_KG", "zdb_rj1.VALOR_KG"}},
        // two boxes, two joins
        {"SELECT ZEPRA_CST.PKG_CUSTO.VALOR_KG(A.NUMERO_CAIXA) V, "
         "ZEPRA_CST.PKG_CUSTO.VALOR_KG(B.NUMERO_CAIXA) W "
         "FROM ZEPRA_PCP.LOTE_ENTRADA A, ZEPRA_PCP.LOTE_ENTRADA B",
         {"zepra_cst__custo_produto_acabado zdb_rj1 SEQUENCIAL_PRODUTO = A.SEQUENCIAL_PRODUTO",
          "zepra_cst__custo_produto_acabado zdb_rj2 SEQUENCIAL_PRODUTO = B.SEQUENCIAL_PRODUTO"},
         {"zdb_rj1.VALOR_KG", "zdb_rj2.VALOR_KG"}},
        // the value kept on the source's own row
        {"SELECT ZEPRA_VEN.PKG_PRODUTO.LINHA(P.SEQUENCIAL_PRODUTO) L FROM ZEPRA_VEN.PRODUTO P",
         {},
         {"P.SEQUENCIAL_LINHA"}},
        {"SELECT ZEPRA_VEN.PKG_PRODUTO.DESCRICAO(B.NUMERO_CAIXA) D FROM ZEPRA_PCP.LOTE_ENTRADA B",
         {},
         {"call"}},
        // a routine the catalog knows nothing of, and one on a table it was not declared for
        {"SELECT ZEPRA_CST.PKG_CUSTO.OUTRO(B.NUMERO_CAIXA) V FROM ZEPRA_PCP.LOTE_ENTRADA B", {}, {"call"}},
        {"SELECT ZEPRA_CST.PKG_CUSTO.VALOR_KG(P.SEQUENCIAL_PRODUTO) V FROM ZEPRA_VEN.PRODUTO P",
         {},
         {"call"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        Fixture f;
        RoutineCallJoins pass(f.resolver);
        const Statement st = parseOne(c.sql);
        const Select& sel = *st.query->cores[0];
        const Scope sc = f.resolver.scopeOf(sel, nullptr);
        std::vector<std::string> joins;
        for (const RoutineCallJoins::Join& j : pass.plan(sel, sc, nullptr))
            joins.push_back(j.object + " " + j.alias + " " + j.joinKey + " = " + j.source.key() + "." +
                            j.sourceKey);
        EXPECT_EQ(joins, c.joins);
        std::vector<std::string> values;
        for (const SelectItem& it : sel.items) {
            const Expr* call = it.expr.get();
            if (call->kind == EK::Binary) call = call->args[1].get();
            const RoutineCallJoins::Value* v = pass.valueOf(*call);
            values.push_back(!v ? "call" : (v->table ? v->table->key() : v->alias) + "." + v->column);
        }
        EXPECT_EQ(values, c.values);
    }
}

} // namespace
