// The stock ageing by line, age bucket and chamber with the report's default filters through the engine (the
// report's query with its sections switched and its values bound, turned into the ageing statement, dialect
// adapter, folded into lines and buckets) against the fastest hand-written plain SQLite query for the same
// groups on the same file and indexes; both results compared group by group.
//   bench_stock_ageing [--quick] [--plans]   1,000,000 boxes (100,000 with --quick); --plans prints the plain
//                                            queries' plans and the engine's SQLite text and plan first

#include "Database.h"
#include "Est026EngineRun.h"
#include "ParamScanner.h"
#include "Query.h"
#include "StockAgeingBuckets.h"
#include "StockAgeingQuery.h"
#include "sqlite/SessionState.h"
#include "oracle/OracleDialect.h"
#include "suitedb/server/ServerRoutines.h"

#include <QDate>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <sqlite3.h>
#include <string>
#include <tuple>

namespace {

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// The plain formulations, each computing boxes, kilograms and value per line, bucket and chamber for the
// warehouse's boxes in stock. ?1..?5 are the day numbers from which a box is at most 30, 60, 90, 180 and 365
// days old; ?6 today's day number; ?7 the warehouse. The cost per box is its product's cost.
//
// By bucket as a group key: the stock index gives the boxes by product and chamber, the bucket is computed.
const char* const kByBucketKey = R"SQL(
WITH S AS (
  SELECT SEQUENCIAL_PRODUTO SP, ID_CAMARA CAM,
         CASE WHEN DATA_PRODUCAO >= ?1 THEN 0 WHEN DATA_PRODUCAO >= ?2 THEN 1 WHEN DATA_PRODUCAO >= ?3 THEN 2
              WHEN DATA_PRODUCAO >= ?4 THEN 3 WHEN DATA_PRODUCAO >= ?5 THEN 4 ELSE 5 END B,
         COUNT(*) C, SUM(IFNULL(PESO, 0)) P
    FROM zepra_pcp__lote_entrada
   WHERE CODIGO_ALMOXARIFADO = ?7 AND EXPEDIDO = 0 AND CANCELADO = 0 AND BLOQUEADO = 0 AND TIPO = 'E'
     AND DATA_PRODUCAO >= ?6 - 9999 AND DATA_PRODUCAO < ?6 + 1
   GROUP BY SEQUENCIAL_PRODUTO, ID_CAMARA, B)
SELECT LI.SEQUENCIAL_LINHA, LI.CODIGO_LINHA, LI.DESCRICAO, S.B, CA.CODIGO_CAMARA, CA.DESCRICAO,
       SUM(S.C), SUM(S.P), SUM(S.P * CU.VALOR_KG)
  FROM S JOIN zepra_ven__produto PR ON PR.SEQUENCIAL_PRODUTO = S.SP
  JOIN zepra_ven__linha LI ON LI.SEQUENCIAL_LINHA = PR.SEQUENCIAL_LINHA
  LEFT JOIN zepra_cst__custo_produto_acabado CU ON CU.SEQUENCIAL_PRODUTO = S.SP
  LEFT JOIN zepra_mat__camara CA ON CA.ID_CAMARA = S.CAM
 WHERE PR.TIPO_CLASSIFICACAO IN ('CCO', 'CSO', 'MIU', 'SUB')
   AND EXISTS (SELECT 1 FROM zepra_mat__almoxarifado A WHERE A.CODIGO_ALMOXARIFADO = ?7 AND A.CODIGO_EMPRESA = 1)
 GROUP BY LI.SEQUENCIAL_LINHA, LI.CODIGO_LINHA, LI.DESCRICAO, S.B, CA.CODIGO_CAMARA, CA.DESCRICAO
)SQL";

// The forms below take one group per product and chamber straight from the stock index's order (no
// sorter), each bucket a pair of FILTERed aggregates (AGGREGATES), unfolded into buckets afterwards.
std::string unfolded(const char* aggregates) {
    return std::string("WITH S AS (\n  SELECT SEQUENCIAL_PRODUTO SP, ID_CAMARA CAM,") + aggregates + R"SQL(
    FROM zepra_pcp__lote_entrada
   WHERE CODIGO_ALMOXARIFADO = ?7 AND EXPEDIDO = 0 AND CANCELADO = 0 AND BLOQUEADO = 0 AND TIPO = 'E'
     AND DATA_PRODUCAO >= ?6 - 9999 AND DATA_PRODUCAO < ?6 + 1
   GROUP BY SEQUENCIAL_PRODUTO, ID_CAMARA)
SELECT LI.SEQUENCIAL_LINHA, LI.CODIGO_LINHA, LI.DESCRICAO, CA.CODIGO_CAMARA, CA.DESCRICAO, CU.VALOR_KG,
       S.C0, S.P0, S.C1, S.P1, S.C2, S.P2, S.C3, S.P3, S.C4, S.P4, S.C5, S.P5
  FROM S JOIN zepra_ven__produto PR ON PR.SEQUENCIAL_PRODUTO = S.SP
  JOIN zepra_ven__linha LI ON LI.SEQUENCIAL_LINHA = PR.SEQUENCIAL_LINHA
  LEFT JOIN zepra_cst__custo_produto_acabado CU ON CU.SEQUENCIAL_PRODUTO = S.SP
  LEFT JOIN zepra_mat__camara CA ON CA.ID_CAMARA = S.CAM
 WHERE PR.TIPO_CLASSIFICACAO IN ('CCO', 'CSO', 'MIU', 'SUB')
   AND EXISTS (SELECT 1 FROM zepra_mat__almoxarifado A WHERE A.CODIGO_ALMOXARIFADO = ?7 AND A.CODIGO_EMPRESA = 1)
)SQL";
}

// By filtered aggregates: each pair counts one bucket.
const std::string kByFilters = unfolded(R"SQL(
         COUNT(*) FILTER (WHERE DATA_PRODUCAO >= ?1) C0, SUM(IFNULL(PESO, 0)) FILTER (WHERE DATA_PRODUCAO >= ?1) P0,
         COUNT(*) FILTER (WHERE DATA_PRODUCAO < ?1 AND DATA_PRODUCAO >= ?2) C1,
         SUM(IFNULL(PESO, 0)) FILTER (WHERE DATA_PRODUCAO < ?1 AND DATA_PRODUCAO >= ?2) P1,
         COUNT(*) FILTER (WHERE DATA_PRODUCAO < ?2 AND DATA_PRODUCAO >= ?3) C2,
         SUM(IFNULL(PESO, 0)) FILTER (WHERE DATA_PRODUCAO < ?2 AND DATA_PRODUCAO >= ?3) P2,
         COUNT(*) FILTER (WHERE DATA_PRODUCAO < ?3 AND DATA_PRODUCAO >= ?4) C3,
         SUM(IFNULL(PESO, 0)) FILTER (WHERE DATA_PRODUCAO < ?3 AND DATA_PRODUCAO >= ?4) P3,
         COUNT(*) FILTER (WHERE DATA_PRODUCAO < ?4 AND DATA_PRODUCAO >= ?5) C4,
         SUM(IFNULL(PESO, 0)) FILTER (WHERE DATA_PRODUCAO < ?4 AND DATA_PRODUCAO >= ?5) P4,
         COUNT(*) FILTER (WHERE DATA_PRODUCAO < ?5) C5, SUM(IFNULL(PESO, 0)) FILTER (WHERE DATA_PRODUCAO < ?5) P5)SQL");

// By cumulative filtered aggregates: each pair counts the buckets up to it together (one comparison per
// aggregate), taken apart afterwards.
const std::string kByCumulative = unfolded(R"SQL(
         COUNT(*) FILTER (WHERE DATA_PRODUCAO >= ?1) C0, SUM(IFNULL(PESO, 0)) FILTER (WHERE DATA_PRODUCAO >= ?1) P0,
         COUNT(*) FILTER (WHERE DATA_PRODUCAO >= ?2) C1, SUM(IFNULL(PESO, 0)) FILTER (WHERE DATA_PRODUCAO >= ?2) P1,
         COUNT(*) FILTER (WHERE DATA_PRODUCAO >= ?3) C2, SUM(IFNULL(PESO, 0)) FILTER (WHERE DATA_PRODUCAO >= ?3) P2,
         COUNT(*) FILTER (WHERE DATA_PRODUCAO >= ?4) C3, SUM(IFNULL(PESO, 0)) FILTER (WHERE DATA_PRODUCAO >= ?4) P3,
         COUNT(*) FILTER (WHERE DATA_PRODUCAO >= ?5) C4, SUM(IFNULL(PESO, 0)) FILTER (WHERE DATA_PRODUCAO >= ?5) P4,
         COUNT(*) C5, SUM(IFNULL(PESO, 0)) P5)SQL");

constexpr int kBuckets = 6;

// How a plain form's rows carry the buckets.
enum class Form { BucketKey, Filters, Cumulative };

// Boxes, kilograms and value per (line code, bucket) and per chamber code (-1: none), as both sides fold
// them.
struct Cell {
    double boxes = 0, kg = 0, value = 0;
};
struct Folded {
    std::map<std::pair<double, int>, Cell> lines;
    std::map<double, Cell> chambers;
    void add(double line, int bucket, double chamber, double boxes, double kg, double value) {
        for (Cell* c : {&lines[{line, bucket}], &chambers[chamber]}) {
            c->boxes += boxes;
            c->kg += kg;
            c->value += value;
        }
    }
};

void bindEdges(sqlite3_stmt* s, double today) {
    const int edges[] = {30, 60, 90, 180, 365};
    for (int i = 0; i < 5; ++i)
        sqlite3_bind_double(s, i + 1, today - edges[i]);
    sqlite3_bind_double(s, 6, today);
    sqlite3_bind_int(s, 7, 101);
}

Folded runPlain(sqlite3* db, const char* sql, Form form, double today) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "plain query: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
    bindEdges(s, today);
    Folded f;
    while (sqlite3_step(s) == SQLITE_ROW) {
        const double line = sqlite3_column_double(s, 1);
        if (form == Form::BucketKey) {
            const double chamber =
                sqlite3_column_type(s, 4) == SQLITE_NULL ? -1 : sqlite3_column_double(s, 4);
            f.add(line, sqlite3_column_int(s, 3), chamber, sqlite3_column_double(s, 6),
                  sqlite3_column_double(s, 7), sqlite3_column_double(s, 8));
            continue;
        }
        const double chamber = sqlite3_column_type(s, 3) == SQLITE_NULL ? -1 : sqlite3_column_double(s, 3);
        const bool costed = sqlite3_column_type(s, 5) != SQLITE_NULL;
        const double cost = sqlite3_column_double(s, 5);
        double boxesBefore = 0, kgBefore = 0;
        for (int b = 0; b < kBuckets; ++b) {
            double boxes = sqlite3_column_double(s, 6 + 2 * b);
            double kg = sqlite3_column_double(s, 7 + 2 * b);
            if (form == Form::Cumulative) {
                std::swap(boxes, boxesBefore);
                std::swap(kg, kgBefore);
                boxes = boxesBefore - boxes;
                kg = kgBefore - kg;
            }
            if (boxes == 0) continue;
            f.add(line, b, chamber, boxes, kg, costed ? kg * cost : 0);
        }
    }
    sqlite3_finalize(s);
    return f;
}

Folded fold(const StockAgeing& a) {
    Folded f;
    for (const StockAgeingLine& l : a.lines)
        for (int b = 0; b < int(l.buckets.size()); ++b)
            if (l.buckets[size_t(b)].boxes > 0) {
                const StockAgeingCell& c = l.buckets[size_t(b)];
                f.lines[{l.code.toDouble(), b}] = {double(c.boxes), c.kg, c.value};
            }
    for (const StockAgeingChamber& c : a.chambers)
        f.chambers[c.code.toDouble()] = {double(c.total.boxes), c.total.kg, c.total.value};
    return f;
}

bool close(double a, double b) {
    return std::fabs(a - b) <= 1e-9 * std::max({1.0, std::fabs(a), std::fabs(b)});
}

std::string difference(const Folded& a, const Folded& b) {
    auto same = [](const Cell& x, const Cell& y) {
        return close(x.boxes, y.boxes) && close(x.kg, y.kg) && close(x.value, y.value);
    };
    if (a.lines.size() != b.lines.size() || a.chambers.size() != b.chambers.size())
        return "groups: " + std::to_string(a.lines.size()) + "/" + std::to_string(a.chambers.size()) +
               " vs " + std::to_string(b.lines.size()) + "/" + std::to_string(b.chambers.size());
    for (const auto& [k, c] : a.lines) {
        const auto it = b.lines.find(k);
        if (it == b.lines.end() || !same(c, it->second))
            return "line " + std::to_string(k.first) + " bucket " + std::to_string(k.second);
    }
    for (const auto& [k, c] : a.chambers) {
        const auto it = b.chambers.find(k);
        if (it == b.chambers.end() || !same(c, it->second)) return "chamber " + std::to_string(k);
    }
    return {};
}

std::string explain(sqlite3* db, const char* sql) {
    sqlite3_stmt* s = nullptr;
    std::string plan;
    if (sqlite3_prepare_v2(db, (std::string("EXPLAIN QUERY PLAN ") + sql).c_str(), -1, &s, nullptr) !=
        SQLITE_OK)
        return sqlite3_errmsg(db);
    while (sqlite3_step(s) == SQLITE_ROW)
        plan += std::string("\n  ") + reinterpret_cast<const char*>(sqlite3_column_text(s, 3));
    sqlite3_finalize(s);
    return plan;
}

// The engine's SQLite text of the ageing statement for the default run, and its plan: what to look at first
// when the ratio misses.
std::string enginePlan(const std::string& file, const zdb::Query& report) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    zdb::sqlite::SessionState session;
    suitedb::installServerRoutines(db, &session);
    zdb::oracle::registerFunctions(db, &session);
    // The engine's clock and user: planning needs them to exist, never calls them.
    for (const char* name : {"zdb_sysdate", "zdb_user"})
        sqlite3_create_function_v2(
            db, name, 0, SQLITE_UTF8, nullptr,
            [](sqlite3_context* c, int, sqlite3_value**) { sqlite3_result_null(c); }, nullptr, nullptr,
            nullptr);
    zdb::oracle::SqliteCatalog catalog(db);
    const zdb::ScannedSql scanned =
        zdb::scanParameters(StockAgeingQuery::statement(report.sql(), 5).join(QLatin1Char('\n')));
    zdb::oracle::BindShape shape;
    for (int i = 0; i < scanned.names.size(); ++i) {
        const QString n = scanned.names[i].toUpper();
        if (n == u"LITAR_FORNECEDOR" || n == u"FILTRA_SIF")
            shape[i + 1] = 0;
        else if (n == u"P_TENDAL" || n == u"P_DESOSSA" || n == u"P_MIUDO" || n == u"P_SUBPRODUTO")
            shape[i + 1] = 1;
    }
    const auto t =
        zdb::oracle::translate(scanned.sql.toStdString(), catalog, zdb::oracle::Target::Sqlite, &shape);
    std::string out = t.statements.empty() ? std::string("no statement") : t.statements.front();
    if (!t.statements.empty()) out += explain(db, t.statements.front().c_str());
    sqlite3_close(db);
    return out;
}

} // namespace

int main(int argc, char** argv) {
    bool quick = false, plans = false;
    for (int i = 1; i < argc; ++i) {
        quick |= std::strcmp(argv[i], "--quick") == 0;
        plans |= std::strcmp(argv[i], "--plans") == 0;
    }
    const long long boxes = quick ? 100000 : 1000000;
    // The same file as the report's own benchmark, made once.
    const std::string file = "est026-" + std::to_string(boxes) + ".db";
    const auto password = rolePasswordBesideProgram();
    if (!password) return 1;
    const QDate today = QDate::currentDate();
    const double todayNumber = todayDayNumber();
    demoFile(file, boxes, 0, todayNumber, *password);

    sqlite3* plain = nullptr;
    sqlite3_open_v2(file.c_str(), &plain, SQLITE_OPEN_READONLY, nullptr);
    if (plans) {
        std::printf("by bucket key:%s\nby filters:%s\nby cumulative filters:%s\n", explain(plain, kByBucketKey).c_str(),
                    explain(plain, kByFilters.c_str()).c_str(), explain(plain, kByCumulative.c_str()).c_str());
    }

    zdb::Database db(QStringLiteral("Data_Base"));
    connectAsHost(db, QString::fromStdString(file), QString::fromStdString(*password));
    zdb::Query report;
    prepareDefaultRun(report, 101);
    if (plans) std::printf("engine:\n%s\n", enginePlan(file, report).c_str());
    const std::vector<int> edges = StockAgeingBuckets::defaultEdges();

    struct Plain {
        const char* name;
        const char* sql;
        Form form;
        Folded result;
        double ms = 1e300;
    };
    Plain forms[] = {{"by bucket key", kByBucketKey, Form::BucketKey, {}},
                     {"by filtered aggregates", kByFilters.c_str(), Form::Filters, {}},
                     {"by cumulative filtered aggregates", kByCumulative.c_str(), Form::Cumulative, {}}};
    Folded engine;
    double engineMs = 1e300;
    // Interleaved rounds, best of each side: all meet the same page cache.
    for (int round = 0; round < 5; ++round) {
        for (Plain& p : forms) {
            const auto t = Clock::now();
            p.result = runPlain(plain, p.sql, p.form, todayNumber);
            p.ms = std::min(p.ms, msSince(t));
        }
        const auto t = Clock::now();
        engine = fold(StockAgeingQuery::run(report, today, edges));
        engineMs = std::min(engineMs, msSince(t));
    }
    sqlite3_close(plain);
    for (const Plain& p : forms)
        if (const std::string d = difference(p.result, engine); !d.empty() || engine.lines.empty()) {
            std::fprintf(stderr, "the plain query %s and the engine differ: %s\n", p.name,
                         engine.lines.empty() ? "no groups" : d.c_str());
            return 1;
        }
    const Plain& fastest = *std::min_element(std::begin(forms), std::end(forms),
                                             [](const Plain& a, const Plain& b) { return a.ms < b.ms; });
    std::string others;
    for (const Plain& p : forms)
        if (&p != &fastest) {
            char figure[96];
            std::snprintf(figure, sizeof figure, "%s%s %.1f ms", others.empty() ? "" : ", ", p.name, p.ms);
            others += figure;
        }
    std::printf("stock_ageing boxes=%lld groups=%zu engine_ms=%.1f plain_ms=%.1f (reference: plain SQLite %s; the "
                "other plain forms: %s) ratio=%.3f target=1.5\n",
                boxes, engine.lines.size(), engineMs, fastest.ms, fastest.name, others.c_str(), engineMs / fastest.ms);
    return 0;
}
