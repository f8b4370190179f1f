// The EST026 query with the report's default filters through the engine (Oracle text, sections
// switched, dialect adapter, fields fetched as the report reads them) against a hand-written plain
// SQLite query computing the same rows on the same file; every cell of both results compared.
//   bench_est026_query [--quick]            1,000,000 boxes (100,000 with --quick)
//   bench_est026_query --growth [--quick]   the same stock with nine times as many shipped boxes besides, in
//                                           $TMPDIR/est026-growth (the larger file is some gigabytes)

#include "Est026EngineRun.h"
#include "Query.h"
#include "suitedb/server/ServerRoutines.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// The fastest plain SQLite formulation for the same rows: the warehouse's boxes in stock aggregated per
// product first (from the stock index), then joined to product, line and cost; no join whose columns the
// synthetic listing leaves empty. The cost per box is its product's cost, so the value is cost times weight.
const char* const kPlain = R"SQL(
WITH S AS (
  SELECT SEQUENCIAL_PRODUTO SP,
         COUNT(*) FILTER (WHERE ID_CAMARA IS NULL) CNE,
         SUM(IFNULL(PESO, 0)) FILTER (WHERE ID_CAMARA IS NULL) PNE,
         COUNT(*) FILTER (WHERE ID_CAMARA IS NOT NULL) CE,
         SUM(IFNULL(PESO, 0)) FILTER (WHERE ID_CAMARA IS NOT NULL) PE,
         COUNT(*) C, SUM(IFNULL(PESO, 0)) P,
         SUM(IFNULL(QUANTIDADE, 0)) FILTER (WHERE ID_CAMARA IS NOT NULL) QE,
         SUM(IFNULL(QUANTIDADE, 0)) FILTER (WHERE ID_CAMARA IS NULL) QNE,
         SUM(QUANTIDADE) Q
    FROM zepra_pcp__lote_entrada
   WHERE CODIGO_ALMOXARIFADO = ?3 AND EXPEDIDO = 0 AND CANCELADO = 0 AND BLOQUEADO = 0 AND TIPO = 'E'
     AND DATA_PRODUCAO >= ?2 - 9999 AND DATA_PRODUCAO < ?2 + 1
   GROUP BY SEQUENCIAL_PRODUTO)
SELECT LI.SEQUENCIAL_LINHA, LI.CODIGO_LINHA, LI.CODIGO_LINHA || ' ' || LI.DESCRICAO, LI.DESCRICAO, S.SP,
       NULL, NULL, NULL, NULL, PR.CODIGO_PRODUTO, PR.DESCRICAO, S.CNE, S.PNE, S.CE, S.PE, S.C, S.P, S.P / S.C,
       S.QE, S.QNE, S.P * CU.VALOR_KG / S.P, S.Q, S.P * CU.VALOR_KG,
       (SELECT '(' || printf('%3s', printf('%02d', CODIGO_EMPRESA)) || ') - ' || RAZAO_SOCIAL
          FROM zepra_fis__empresa WHERE CODIGO_EMPRESA = 1)
  FROM S JOIN zepra_ven__produto PR ON PR.SEQUENCIAL_PRODUTO = S.SP
  JOIN zepra_ven__linha LI ON LI.SEQUENCIAL_LINHA = PR.SEQUENCIAL_LINHA
  LEFT JOIN zepra_cst__custo_produto_acabado CU ON CU.SEQUENCIAL_PRODUTO = S.SP
 WHERE PR.TIPO_CLASSIFICACAO IN ('CCO', 'CSO', 'MIU', 'SUB')
   AND EXISTS (SELECT 1 FROM zepra_mat__almoxarifado A WHERE A.CODIGO_ALMOXARIFADO = ?3 AND A.CODIGO_EMPRESA = 1)
 ORDER BY LI.CODIGO_LINHA, PR.CODIGO_PRODUTO, PR.DESCRICAO
)SQL";

constexpr int kColumns = 24; // the listed columns, up to the company heading

struct Cell {
    bool null = true, number = false;
    double d = 0;
    std::string s;
};
using Rows = std::vector<std::vector<Cell>>;

Rows runPlain(const std::string& file, double today, int warehouse) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, kPlain, -1, &s, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "plain query: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
    sqlite3_bind_double(s, 2, today);
    sqlite3_bind_int(s, 3, warehouse);
    Rows rows;
    while (sqlite3_step(s) == SQLITE_ROW) {
        auto& row = rows.emplace_back(kColumns);
        for (int i = 0; i < kColumns; ++i) {
            Cell& c = row[size_t(i)];
            const int type = sqlite3_column_type(s, i);
            c.null = type == SQLITE_NULL;
            c.number = type == SQLITE_INTEGER || type == SQLITE_FLOAT;
            if (c.number) c.d = sqlite3_column_double(s, i);
            else if (!c.null) c.s = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
        }
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    return rows;
}

// Both sides' rows, cell by cell: texts byte for byte, numbers to 1e-9 relative.
std::string difference(const Rows& plain, const Rows& engine) {
    if (plain.size() != engine.size())
        return "rows: plain " + std::to_string(plain.size()) + ", engine " + std::to_string(engine.size());
    for (size_t r = 0; r < plain.size(); ++r)
        for (size_t i = 0; i < size_t(kColumns); ++i) {
            const Cell &a = plain[r][i], &b = engine[r][i];
            const bool same = a.null == b.null &&
                              (a.null || (a.number ? b.number && std::abs(a.d - b.d) <= 1e-9 * std::max(1.0, std::abs(a.d))
                                                   : !b.number && a.s == b.s));
            if (!same)
                return "row " + std::to_string(r + 1) + " column " + std::to_string(i + 1) + ": plain '" +
                       (a.number ? std::to_string(a.d) : a.s) + "', engine '" + (b.number ? std::to_string(b.d) : b.s) + "'";
        }
    return {};
}

Rows engineRows(const QString& file, int warehouse, const QString& rolePassword) {
    Rows rows;
    runEngineRows(file, warehouse, rolePassword, [&](zdb::Query& q) {
        auto& row = rows.emplace_back(kColumns);
        for (int i = 0; i < q.fieldCount(); ++i) {
            const QVariant v = q.field(i).value(); // as the report reads every field
            if (i >= kColumns) continue;
            Cell& c = row[size_t(i)];
            c.null = v.isNull();
            c.number = !c.null && v.typeId() != QMetaType::QString;
            if (c.number) c.d = v.toDouble();
            else if (!c.null) c.s = v.toString().toStdString();
        }
    });
    return rows;
}

// The demo file of `boxes` boxes plus `history` shipped ones, made once.
// The same stock on hand with ten times the history: the engine's default run on both files.
int growth(long long boxes, double today, const std::string& password) {
    const char* tmp = std::getenv("TMPDIR");
    const std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/est026-growth";
    std::filesystem::create_directories(dir);
    const std::string small = demoFile(dir + "/boxes-" + std::to_string(boxes) + ".db", boxes, 0, today, password);
    const std::string large = demoFile(dir + "/boxes-" + std::to_string(boxes) + "-history-" + std::to_string(9 * boxes) + ".db",
                                       boxes, 9 * boxes, today, password);
    Rows a, b;
    double aMs = 1e300, bMs = 1e300;
    for (int round = 0; round < 5; ++round) {
        auto t = Clock::now();
        a = engineRows(QString::fromStdString(small), 101, QString::fromStdString(password));
        aMs = std::min(aMs, msSince(t));
        t = Clock::now();
        b = engineRows(QString::fromStdString(large), 101, QString::fromStdString(password));
        bMs = std::min(bMs, msSince(t));
    }
    if (const std::string d = difference(a, b); !d.empty() || a.empty()) {
        std::fprintf(stderr, "the same stock gives different rows: %s\n", a.empty() ? "no rows" : d.c_str());
        return 1;
    }
    std::printf("est026_growth stock_boxes=%lld history_boxes=%lld engine_10x_ms=%.1f engine_1x_ms=%.1f (reference: the "
                "engine on the same stock with a tenth of the history) ratio=%.3f target=1.3\n",
                boxes, 9 * boxes, bMs, aMs, bMs / aMs);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    bool quick = false, grow = false;
    for (int i = 1; i < argc; ++i) {
        quick |= std::strcmp(argv[i], "--quick") == 0;
        grow |= std::strcmp(argv[i], "--growth") == 0;
    }
    const long long boxes = quick ? 100000 : 1000000;
    const std::string file = "est026-" + std::to_string(boxes) + ".db";
    const auto password = rolePasswordBesideProgram();
    if (!password) return 1;
    const double todayNumber = todayDayNumber();
    if (grow) return growth(boxes, todayNumber, *password);
    demoFile(file, boxes, 0, todayNumber, *password);
    const int warehouse = 101;
    Rows plain, engine;
    double plainMs = 1e300, engineMs = 1e300;
    // Interleaved rounds, best of each side: both meet the same page cache.
    for (int round = 0; round < 5; ++round) {
        auto t = Clock::now();
        plain = runPlain(file, todayNumber, warehouse);
        plainMs = std::min(plainMs, msSince(t));
        t = Clock::now();
        engine = engineRows(QString::fromStdString(file), warehouse, QString::fromStdString(*password));
        engineMs = std::min(engineMs, msSince(t));
    }
    if (const std::string d = difference(plain, engine); !d.empty() || plain.empty()) {
        std::fprintf(stderr, "results differ: %s\n", plain.empty() ? "no rows" : d.c_str());
        return 1;
    }
    std::printf("est026_query boxes=%lld rows=%zu engine_ms=%.1f plain_sqlite_ms=%.1f (reference: plain SQLite, "
                "stock aggregated per product first, same file and indexes, no mmap on either) ratio=%.3f target=1.5\n",
                boxes, plain.size(), engineMs, plainMs, engineMs / plainMs);
    return 0;
}
