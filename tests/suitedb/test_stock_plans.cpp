// The stock statements' plans on the suite database, as the engine translates them: whatever the form
// switches on, the stock query reads the boxes in stock through the stock index and never walks the whole
// box table (whose size follows the history, not the stock).

#include "TestDirs.h"
#include "SuiteDbFixture.h"

#include "ParamScanner.h"
#include "SqlSections.h"
#include "StockAgeingQuery.h"
#include "oracle/OracleDialect.h"
#include "suitedb/server/Schema.h"
#include "suitedb/server/ServerRoutines.h"

#include <gtest/gtest.h>

#include <QFile>

#include <map>
#include <regex>
#include <set>

using namespace suitedb::test;

namespace {

const QStringList kSections = {"P_LINHA",
                               "P_CONTRATO",
                               "SEM_CONTRATO",
                               "P_CAMARA",
                               "P_SEM_CAMARA",
                               "P_DATA",
                               "P_CODIGO_EMPRESA",
                               "P_ALMOXARIFADO",
                               "P_ESPECIE_MOVIMENTO",
                               "P_MIX_PRODUTO",
                               "P_DATA_BASE",
                               "P_ID_TIPO_CONSERVACAO",
                               "P_DISPONIVEL_VENDA",
                               "P_BLOQUEADO",
                               "P_EXPEDIDO"};

QString qLinhaText() {
    QFile f(testdirs::sourceDir() + "/plugin/reports/stock_valued/Q_Linha.sql");
    if (!f.open(QIODevice::ReadOnly)) ADD_FAILURE() << "cannot read the stock query";
    return QString::fromUtf8(f.readAll());
}

// The query text as the form's before-open handler leaves it for one combination of sections.
QString switched(const QString& text, const QStringList& on) {
    QString s = AlternaSecoesTexto(text, kSections, false);
    for (const QString& n : on)
        s = AlternaSecoesTexto(s, {n}, true);
    return s;
}

// A connection prepared as the embedded engine prepares one, on the demo plant.
class Plans : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        conn = new Connection(demoFile());
        zdb::oracle::registerFunctions(conn->db(), &conn->session());
        suitedb::createSessionTables(conn->db());
        // The engine's own clock and user functions; plans only need them to exist, never call them.
        for (const auto& [name, args] : {std::pair{"zdb_sysdate", 0}, {"zdb_user", 0}})
            sqlite3_create_function_v2(conn->db(), name, args, SQLITE_UTF8, nullptr, &unreachable, nullptr,
                                       nullptr, nullptr);
        catalog = new zdb::oracle::SqliteCatalog(conn->db());
        boxTableRoot =
            conn->integer("SELECT rootpage FROM sqlite_schema WHERE name = 'zepra_pcp__lote_entrada'");
        stockIndexRoot = conn->integer(
            "SELECT rootpage FROM sqlite_schema WHERE name = 'zepra_pcp__lote_entrada_estoque'");
    }
    static void unreachable(sqlite3_context* ctx, int, sqlite3_value**) {
        sqlite3_result_error(ctx, "not called while planning", -1);
    }
    static void TearDownTestSuite() {
        delete catalog;
        delete conn;
    }

    // The engine's SQLite text for an Oracle statement with named parameters; with FLAGS, the text the engine
    // runs when those parameters are bound to those numbers.
    static std::string translated(const QString& oracle, const std::map<QString, double>& flags = {}) {
        const zdb::ScannedSql scanned = zdb::scanParameters(oracle);
        zdb::oracle::BindShape shape;
        for (int i = 0; i < scanned.names.size(); ++i) {
            const auto f = flags.find(scanned.names[i].toUpper());
            if (f != flags.end()) shape[i + 1] = f->second;
        }
        const auto t =
            zdb::oracle::translate(scanned.sql.toStdString(), *catalog, zdb::oracle::Target::Sqlite, &shape);
        EXPECT_EQ(t.statements.size(), 1u);
        return t.statements.empty() ? std::string() : t.statements.front();
    }

    // The b-trees the statement opens for reading, by root page.
    static std::set<long long> openedRoots(const std::string& sql) {
        std::set<long long> roots;
        for (const auto& row : conn->rows("EXPLAIN " + sql))
            if (std::get<std::string>(row[1]) == "OpenRead") roots.insert(std::get<long long>(row[3]));
        return roots;
    }

    static std::vector<std::string> planLines(const std::string& sql) {
        std::vector<std::string> lines;
        for (const auto& row : conn->rows("EXPLAIN QUERY PLAN " + sql))
            lines.push_back(std::get<std::string>(row[3]));
        return lines;
    }

    static std::string joined(const std::vector<std::string>& lines) {
        std::string s;
        for (const auto& l : lines)
            s += "\n  " + l;
        return s;
    }

    static inline Connection* conn = nullptr;
    static inline zdb::oracle::SqliteCatalog* catalog = nullptr;
    static inline long long boxTableRoot = 0, stockIndexRoot = 0;
};

// Every combination of sections the before-open handler can produce: company, line, contract (one of two),
// chamber (one of two), period, species, mix, warehouse, conservation, available for sale, blocked, and the
// stock or base-date position.
std::vector<QStringList> formCombinations() {
    std::vector<QStringList> all{{}};
    const auto multiply = [&all](const std::vector<QStringList>& choices) {
        std::vector<QStringList> next;
        for (const QStringList& base : all)
            for (const QStringList& c : choices)
                next.push_back(base + c);
        all = std::move(next);
    };
    for (const char* n : {"P_CODIGO_EMPRESA", "P_LINHA", "P_DATA", "P_ESPECIE_MOVIMENTO", "P_MIX_PRODUTO",
                          "P_ALMOXARIFADO", "P_ID_TIPO_CONSERVACAO", "P_DISPONIVEL_VENDA", "P_BLOQUEADO"})
        multiply({{}, {QString::fromLatin1(n)}});
    multiply({{}, {"P_CONTRATO"}, {"SEM_CONTRATO"}});
    multiply({{}, {"P_CAMARA"}, {"P_SEM_CAMARA"}});
    multiply({{"P_CANCELADO", "P_EXPEDIDO"}, {"P_DATA_BASE"}});
    return all;
}

// The tables only the listing by supplier reads; the synthetic listing (the default) never opens them.
const char* const kSupplierTables[] = {"zepra_ven__item_recepcao_produto", "zepra_ven__recepcao_produto",
                                       "zepra_ven__entidade", "zepra_pcp__tabela_pcp"};

// The synthetic listing and the one by supplier, each its own run: every combination, as the engine runs it.
class StockPlans : public Plans, public ::testing::WithParamInterface<bool> {};

TEST_P(StockPlans, StockQueryNeverWalksTheBoxTable) {
    ASSERT_GT(stockIndexRoot, 0) << "the stock index is missing";
    const QString text = qLinhaText();
    const std::regex scanOfBoxes("^SCAN E( |$)");
    const double bySupplier = GetParam() ? 1.0 : 0.0;
    for (const QStringList& on : formCombinations()) {
        const bool baseDate = on.contains(QStringLiteral("P_DATA_BASE"));
        // as the form binds its flags: every classification, no SIF list, with or without suppliers
        const std::string sql = translated(switched(text, on), {{"LITAR_FORNECEDOR", bySupplier},
                                                                {"FILTRA_SIF", 0},
                                                                {"P_TENDAL", 1},
                                                                {"P_DESOSSA", 1},
                                                                {"P_MIUDO", 1},
                                                                {"P_SUBPRODUTO", 1}});
        const auto roots = openedRoots(sql);
        const auto plan = planLines(sql);
        const std::string where =
            on.join(QLatin1Char(' ')).toStdString() + (bySupplier ? " by supplier" : "") + joined(plan);
        // The box cost comes with its product (a join), not from a call per box.
        EXPECT_EQ(sql.find("valor_produto_acabado_kg_cx"), std::string::npos) << where;
        if (!bySupplier) {
            for (const char* table : kSupplierTables)
                EXPECT_EQ(sql.find(table), std::string::npos) << table << ": " << where;
        }
        if (!baseDate) {
            // The stock is read from the stock index alone.
            EXPECT_EQ(roots.count(boxTableRoot), 0u) << "box table read: " << where;
            EXPECT_EQ(roots.count(stockIndexRoot), 1u) << "stock index unused: " << where;
        } else {
            // The base-date position drives: each of its boxes is one look-up by number.
            bool byNumber = false;
            for (const auto& l : plan)
                byNumber |= l.find("zepra_pcp__lote_entrada_pk (NUMERO_CAIXA=?)") != std::string::npos;
            EXPECT_TRUE(byNumber) << "boxes not looked up by number: " << where;
        }
        for (const auto& l : plan)
            EXPECT_FALSE(std::regex_search(l, scanOfBoxes)) << "full scan: " << where;
        if (HasFailure()) return; // one combination's plan tells the story
    }
}

INSTANTIATE_TEST_SUITE_P(Listings, StockPlans, ::testing::Bool(), [](const auto& info) {
    return std::string(info.param ? "BySupplier" : "Synthetic");
});

// The stock's ageing over the same selection, for every combination: through the stock index, never the box
// table; and with a warehouse chosen (as by default) and no line, its groups close as the index gives the
// boxes, with no sort of the boxes. (A chosen line's products come by the line's index, and its few boxes
// are sorted.)
TEST_F(Plans, StockAgeingReadsTheStockIndexAndSortsNoBox) {
    const QString text = qLinhaText();
    const std::regex scanOfBoxes("^SCAN E( |$)");
    int ordered = 0;
    for (const QStringList& on : formCombinations()) {
        const bool baseDate = on.contains(QStringLiteral("P_DATA_BASE"));
        const QStringList ageing = StockAgeingQuery::statement(switched(text, on).split(u'\n'), 5);
        // as the ageing binds its flags: the supplier columns never read
        const std::string sql = translated(ageing.join(u'\n'), {{"LITAR_FORNECEDOR", 0},
                                                                  {"FILTRA_SIF", 0},
                                                                  {"P_TENDAL", 1},
                                                                  {"P_DESOSSA", 1},
                                                                  {"P_MIUDO", 1},
                                                                  {"P_SUBPRODUTO", 1}});
        const auto roots = openedRoots(sql);
        const auto plan = planLines(sql);
        const std::string where = on.join(QLatin1Char(' ')).toStdString() + joined(plan);
        EXPECT_EQ(sql.find("valor_produto_acabado_kg_cx"), std::string::npos) << where;
        for (const char* table : kSupplierTables) EXPECT_EQ(sql.find(table), std::string::npos) << table << ": " << where;
        if (!baseDate) {
            EXPECT_EQ(roots.count(boxTableRoot), 0u) << "box table read: " << where;
            EXPECT_EQ(roots.count(stockIndexRoot), 1u) << "stock index unused: " << where;
        }
        for (const auto& l : plan) EXPECT_FALSE(std::regex_search(l, scanOfBoxes)) << "full scan: " << where;
        if (!baseDate && on.contains(QStringLiteral("P_ALMOXARIFADO")) && !on.contains(QStringLiteral("P_LINHA"))) {
            for (const auto& l : plan)
                EXPECT_EQ(l.find("TEMP B-TREE FOR GROUP BY"), std::string::npos) << "boxes sorted: " << where;
            ++ordered;
        }
        if (HasFailure()) return; // one combination's plan tells the story
    }
    EXPECT_GT(ordered, 0);
}

// The look-up the form runs before the base-date position: it must stay on the exit-date index.
TEST_F(Plans, BaseDateCheckUsesTheExitDateIndex) {
    const QString check = QStringLiteral(
        " select 1 existe\n  from zepra_pcp.lote_entrada l\n      ,zepra_mat.almoxarifado a\n"
        " where nvl(l.expedido,0)+nvl(l.cancelado,0) > 0\n   and l.data_movimentacao_saida is null\n"
        "   and l.data_producao >= sysdate-100\n   and a.codigo_almoxarifado = l.codigo_almoxarifado\n"
        "   and a.codigo_almoxarifado = "
        "decode(:codigo_almoxarifado,0,a.codigo_almoxarifado,:codigo_almoxarifado)\n"
        "   order by nvl(l.expedido,0)+nvl(l.cancelado,0), l.data_movimentacao_saida");
    const auto plan = planLines(translated(check));
    bool exitIndex = false;
    for (const auto& l : plan) {
        exitIndex |= l.find("SEARCH l USING INDEX zepra_pcp__lote_entrada_i3") != std::string::npos;
        EXPECT_EQ(l.rfind("SCAN l", 0), std::string::npos) << joined(plan);
    }
    EXPECT_TRUE(exitIndex) << joined(plan);
}

// The base-date position is filled through the stock index, the index of boxes whose flags were never written
// and the exit-date index: for one warehouse or all, never through the whole box table or a warehouse's
// history.
TEST_F(Plans, BaseDatePositionFillReadsTheStockAndTheExitsOnly) {
    for (const bool allWarehouses : {false, true}) {
        const auto plan = planLines(suitedb::baseDatePositionSql(allWarehouses));
        std::set<std::string> used;
        for (const auto& l : plan) {
            if (l.find("zepra_pcp__lote_entrada") == std::string::npos) continue;
            bool known = false;
            for (const char* index : {"zepra_pcp__lote_entrada_estoque", "zepra_pcp__lote_entrada_sem_marca",
                                      "zepra_pcp__lote_entrada_i3 (DATA_MOVIMENTACAO_SAIDA>?)"})
                if (l.find(index) != std::string::npos) {
                    used.insert(index);
                    known = true;
                }
            EXPECT_TRUE(known) << "reads the history: " << l << joined(plan);
        }
        EXPECT_EQ(used.size(), 3u) << (allWarehouses ? "all warehouses" : "one warehouse") << joined(plan);
    }
}

} // namespace
