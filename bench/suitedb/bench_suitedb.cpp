// Demo plant creation time and the stock query over the views, the box cost by the routine's join, against a
// hand-written plain query computing the same rows from the base tables.
//   bench_suitedb [BOXES | --quick]   (default 1000000; --quick 100000)

#include "suitedb/demo/DemoGenerator.h"
#include "suitedb/server/ServerRoutines.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Default filters of the report (company 1, its default warehouse, boxes in stock, production not
// blocked, all product types, 0 to 9999 days, synthetic), written as the dialect adapter produces it for
// those flags: the listing by supplier's columns settled to NULL and its outer joins left out, the box cost
// read through the join the suite database declares for its routine.
const char* const kReport = R"SQL(
SELECT SEQUENCIAL_LINHA, CODIGO_LINHA, DESCRICAO_LINHA, SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO_PRODUTO,
       COUNT(IFNULL(PESO,0)) CAIXAS, SUM(IFNULL(PESO,0)) PESO,
       SUM(IFNULL(PESO,0) * VALOR_UNITARIO) / SUM(IFNULL(PESO,0)) VALOR_UNITARIO,
       SUM(IFNULL(PESO,0) * VALOR_UNITARIO) VALOR_TOTAL
FROM (SELECT V.ID_CAMARA, V.SEQUENCIAL_LINHA, V.SEQUENCIAL_PRODUTO, V.CODIGO_PRODUTO, V.DESCRICAO_PRODUTO, V.PESO,
             LI.CODIGO_LINHA, LI.DESCRICAO DESCRICAO_LINHA, V.QUANTIDADE, zdb_rj1.VALOR_KG VALOR_UNITARIO,
             NULL CODIGO_FORNECEDOR, NULL RAZAO_SOCIAL, NULL DOCUMENTO, NULL DATA_ENTRADA
      FROM zepra__v_posicao_etiqueta V
      JOIN zepra_mat__almoxarifado A ON V.CODIGO_ALMOXARIFADO = A.CODIGO_ALMOXARIFADO
      JOIN zepra_ven__linha LI ON V.SEQUENCIAL_LINHA = LI.SEQUENCIAL_LINHA
      LEFT JOIN zepra_cst__custo_produto_acabado zdb_rj1 ON zdb_rj1.SEQUENCIAL_PRODUTO = V.SEQUENCIAL_PRODUTO
      WHERE V.CANCELADO = 0 AND V.EXPEDIDO = 0 AND V.TIPO = 'E'
        AND V.TIPO_CLASSIFICACAO IN ('CCO', 'CSO', 'MIU', 'SUB')
        AND (floor(?2) - floor(V.DATA_PRODUCAO)) BETWEEN 0 AND 9999
        AND A.CODIGO_EMPRESA = 1 AND V.CODIGO_ALMOXARIFADO = 101 AND V.BLOQUEADO = 0) TM
GROUP BY SEQUENCIAL_LINHA, CODIGO_LINHA, DESCRICAO_LINHA, SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO_PRODUTO,
         CODIGO_FORNECEDOR, RAZAO_SOCIAL, DOCUMENTO, DATA_ENTRADA
ORDER BY CODIGO_LINHA, CODIGO_PRODUTO, DESCRICAO_PRODUTO
)SQL";

// The same rows from the base tables, the cost joined directly.
const char* const kPlain = R"SQL(
SELECT P.SEQUENCIAL_LINHA, LI.CODIGO_LINHA, LI.DESCRICAO, P.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO, P.DESCRICAO,
       COUNT(*) CAIXAS, SUM(IFNULL(B.PESO,0)) PESO,
       SUM(IFNULL(B.PESO,0) * C.VALOR_KG) / SUM(IFNULL(B.PESO,0)) VALOR_UNITARIO,
       SUM(IFNULL(B.PESO,0) * C.VALOR_KG) VALOR_TOTAL
FROM zepra_pcp__lote_entrada B
JOIN zepra_ven__produto P ON P.SEQUENCIAL_PRODUTO = B.SEQUENCIAL_PRODUTO
JOIN zepra_ven__linha LI ON LI.SEQUENCIAL_LINHA = P.SEQUENCIAL_LINHA
JOIN zepra_mat__almoxarifado A ON A.CODIGO_ALMOXARIFADO = B.CODIGO_ALMOXARIFADO
LEFT JOIN zepra_cst__custo_produto_acabado C ON C.SEQUENCIAL_PRODUTO = B.SEQUENCIAL_PRODUTO
WHERE B.CANCELADO = 0 AND B.EXPEDIDO = 0 AND B.TIPO = 'E' AND B.BLOQUEADO = 0 AND A.CODIGO_EMPRESA = 1
  AND B.CODIGO_ALMOXARIFADO = 101 AND ?1 = 0 AND (floor(?2) - floor(B.DATA_PRODUCAO)) BETWEEN 0 AND 9999
GROUP BY P.SEQUENCIAL_LINHA, LI.CODIGO_LINHA, LI.DESCRICAO, P.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO, P.DESCRICAO
ORDER BY LI.CODIGO_LINHA, P.CODIGO_PRODUTO, P.DESCRICAO
)SQL";

// Runs sql once; returns seconds and the sum of the last column, to check both agree.
double run(sqlite3* db, const char* sql, double& checksum) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
    sqlite3_bind_int(s, 1, 0);
    sqlite3_bind_double(s, 2, suitedb::defaultDemoToday());
    const auto start = std::chrono::steady_clock::now();
    checksum = 0;
    while (sqlite3_step(s) == SQLITE_ROW) checksum += sqlite3_column_double(s, sqlite3_column_count(s) - 1);
    const double t = seconds(start);
    sqlite3_finalize(s);
    return t;
}

} // namespace

int main(int argc, char** argv) {
    const std::string arg = argc > 1 ? argv[1] : "";
    const long long boxes = arg == "--quick" ? 100000 : !arg.empty() ? std::atoll(arg.c_str()) : 1000000;
    const auto dir = std::filesystem::temp_directory_path() / ("suitedb-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "bench.db").string();
    suitedb::DemoOptions o;
    o.boxes = boxes;
    auto start = std::chrono::steady_clock::now();
    suitedb::createDemoDatabase(file, o, "BENCHPASSWORD");
    const double create = seconds(start);
    std::printf("suitedb create %lld boxes: ms=%.0f target=60000\n", boxes, create * 1000);

    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    zdb::sqlite::SessionState session;
    suitedb::installServerRoutines(db, &session);
    double a = 0, b = 0, best = 1e9, bestPlain = 1e9;
    run(db, kReport, a); // warms the page cache
    run(db, kPlain, b);
    for (int i = 0; i < 3; ++i) {
        best = std::min(best, run(db, kReport, a));
        bestPlain = std::min(bestPlain, run(db, kPlain, b));
    }
    std::printf("stock query over views, %lld boxes: %.0f ms, plain %.0f ms, totals %.2f / %.2f ratio=%.3f target=1.15\n",
                boxes, best * 1000, bestPlain * 1000, a, b, best / bestPlain);
    sqlite3_close(db);
    std::filesystem::remove_all(dir);
    return 0;
}
