// The EST026 query with the report's default filters through the engine (Oracle text, sections
// switched, dialect adapter, fields fetched as the report reads them) against a hand-written plain
// SQLite query computing the same rows on the same file.
//   bench_est026_query [--quick]   1,000,000 boxes (100,000 with --quick)

#include "suitedb/compose/SuiteBackends.h"
#include "Est026EngineRun.h"
#include "Database.h"
#include "Query.h"
#include "QLinhaText.h"
#include "SqlSections.h"
#include "suitedb/demo/DemoGenerator.h"
#include "suitedb/demo/RolePassword.h"
#include "suitedb/server/ServerRoutines.h"

#include <QDateTime>
#include <QFileInfo>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <sqlite3.h>

namespace {

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

const char* const kPlain = R"SQL(
SELECT SEQUENCIAL_LINHA, CODIGO_LINHA, CODIGO_LINHA || ' ' || DESCRICAO_LINHA, DESCRICAO_LINHA, SEQUENCIAL_PRODUTO,
       CODIGO_FORNECEDOR, RAZAO_SOCIAL, DOCUMENTO, DATA_ENTRADA, CODIGO_PRODUTO, DESCRICAO_PRODUTO,
       COUNT(CASE WHEN ID_CAMARA IS NULL THEN IFNULL(PESO,0) END), SUM(CASE WHEN ID_CAMARA IS NULL THEN IFNULL(PESO,0) END),
       COUNT(CASE WHEN ID_CAMARA IS NOT NULL THEN IFNULL(PESO,0) END), SUM(CASE WHEN ID_CAMARA IS NOT NULL THEN IFNULL(PESO,0) END),
       COUNT(IFNULL(PESO,0)), SUM(IFNULL(PESO,0)), SUM(IFNULL(PESO,0)) * 1.0 / COUNT(IFNULL(PESO,0)),
       SUM(CASE WHEN ID_CAMARA IS NOT NULL THEN IFNULL(QUANTIDADE,0) END), SUM(CASE WHEN ID_CAMARA IS NULL THEN IFNULL(QUANTIDADE,0) END),
       SUM(IFNULL(PESO,0) * VALOR_UNITARIO) / SUM(IFNULL(PESO,0)), SUM(QUANTIDADE), SUM(IFNULL(PESO,0) * VALOR_UNITARIO),
       (SELECT '(' || printf('%02d', CODIGO_EMPRESA) || ') - ' || RAZAO_SOCIAL FROM zepra_fis__empresa WHERE CODIGO_EMPRESA = 1)
FROM (SELECT V.ID_CAMARA, V.SEQUENCIAL_LINHA, V.SEQUENCIAL_PRODUTO, V.CODIGO_PRODUTO, V.DESCRICAO_PRODUTO, V.PESO,
             LI.CODIGO_LINHA, LI.DESCRICAO DESCRICAO_LINHA, V.QUANTIDADE,
             zepra_cst__pkg_industrializado__valor_produto_acabado_kg_cx(V.NUMERO_CAIXA) VALOR_UNITARIO,
             CASE WHEN ?1 = 1 THEN E.CODIGO_ENTIDADE END CODIGO_FORNECEDOR,
             CASE WHEN ?1 = 1 THEN E.NOME END RAZAO_SOCIAL,
             CASE WHEN ?1 = 1 AND RP.NUMERO_NOTA_ENTRADA IS NOT NULL THEN RP.NUMERO_NOTA_ENTRADA || ' (NF)'
                  WHEN ?1 = 1 AND T.OPERACAO <> 'R' THEN V.ID_TABELA_PCP || ' (OP)'
                  WHEN ?1 = 1 AND T.OPERACAO = 'R' THEN V.ID_TABELA_PCP || ' (RP)' END DOCUMENTO,
             CASE WHEN ?1 = 1 AND RP.NUMERO_NOTA_ENTRADA IS NOT NULL THEN RP.DATA_RECEPCAO
                  WHEN ?1 = 1 THEN T.DATA_ENCERRAMENTO END DATA_ENTRADA
      FROM zepra__v_posicao_etiqueta V
      JOIN zepra_mat__almoxarifado A ON V.CODIGO_ALMOXARIFADO = A.CODIGO_ALMOXARIFADO
      JOIN zepra_ven__linha LI ON V.SEQUENCIAL_LINHA = LI.SEQUENCIAL_LINHA
      LEFT JOIN zepra_mat__camara CA ON V.ID_CAMARA = CA.ID_CAMARA
      LEFT JOIN zepra_ven__item_recepcao_produto IRP ON V.ID_ITEM_RECEPCAO_PRODUTO = IRP.ID_ITEM_RECEPCAO_PRODUTO
      LEFT JOIN zepra_ven__recepcao_produto RP ON IRP.ID_RECEPCAO_PRODUTO = RP.ID_RECEPCAO_PRODUTO
      LEFT JOIN zepra_ven__entidade E ON RP.ID_ENTIDADE = E.ID_ENTIDADE
      LEFT JOIN zepra_pcp__tabela_pcp T ON V.ID_TABELA_PCP = T.ID_TABELA_PCP
      WHERE V.CANCELADO = 0 AND V.EXPEDIDO = 0 AND V.TIPO = 'E'
        AND V.TIPO_CLASSIFICACAO IN ('CCO', 'CSO', 'MIU', 'SUB')
        AND (floor(?2) - floor(V.DATA_PRODUCAO)) BETWEEN 0 AND 9999
        AND A.CODIGO_EMPRESA = 1 AND V.CODIGO_ALMOXARIFADO = ?3 AND V.BLOQUEADO = 0) TM
GROUP BY SEQUENCIAL_LINHA, CODIGO_LINHA, DESCRICAO_LINHA, SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO_PRODUTO,
         CODIGO_FORNECEDOR, RAZAO_SOCIAL, DOCUMENTO, DATA_ENTRADA
ORDER BY CODIGO_LINHA, CODIGO_PRODUTO, DESCRICAO_PRODUTO, RAZAO_SOCIAL, DATA_ENTRADA, DOCUMENTO
)SQL";


Result runPlain(const std::string& file, double today, int warehouse) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    zdb::embedded::SessionState state;
    suitedb::installServerRoutines(db, &state);
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, kPlain, -1, &s, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "plain query: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
    sqlite3_bind_int(s, 1, 0);
    sqlite3_bind_double(s, 2, today);
    sqlite3_bind_int(s, 3, warehouse);
    Result r;
    while (sqlite3_step(s) == SQLITE_ROW) {
        ++r.rows;
        r.boxes += sqlite3_column_double(s, 15);
        r.value += sqlite3_column_double(s, 22);
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    return r;
}

} // namespace

int main(int argc, char** argv) {
    suitedb::registerBackends();
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const long long boxes = quick ? 100000 : 1000000;
    const std::string file = "est026-" + std::to_string(boxes) + ".db";
    const auto password = suitedb::rolePasswordSetting(suitedb::executableDir());
    if (!password) {
        std::fprintf(stderr, "no role password setting beside the program\n");
        return 1;
    }
    // The demo's production dates end today, so every box is within 0 to 9999 days.
    const QDate today = QDate::currentDate();
    const double todayNumber = QDate(1899, 12, 30).daysTo(today);
    if (!QFileInfo::exists(QString::fromStdString(file))) {
        suitedb::DemoOptions o;
        o.boxes = boxes;
        o.today = todayNumber;
        suitedb::createDemoDatabase(file, o, *password);
    }
    const int warehouse = 101;
    Result plain, engine;
    double plainMs = 1e300, engineMs = 1e300;
    for (int round = 0; round < 3; ++round) {
        auto t = Clock::now();
        plain = runPlain(file, todayNumber, warehouse);
        plainMs = std::min(plainMs, msSince(t));
        t = Clock::now();
        engine = runEngine(QString::fromStdString(file), warehouse, QString::fromStdString(*password));
        engineMs = std::min(engineMs, msSince(t));
    }
    if (plain.rows != engine.rows || std::abs(plain.boxes - engine.boxes) > 0.5 ||
        std::abs(plain.value - engine.value) > 1e-6 * std::max(1.0, std::abs(plain.value))) {
        std::fprintf(stderr, "results differ: plain %lld rows %.0f boxes %.4f value; engine %lld rows %.0f boxes %.4f value\n",
                     plain.rows, plain.boxes, plain.value, engine.rows, engine.boxes, engine.value);
        return 1;
    }
    std::printf("est026_query boxes=%lld rows=%lld engine_ms=%.0f plain_sqlite_ms=%.0f (reference: hand-written plain "
                "SQLite query, same rows) ratio=%.3f target=1.15\n",
                boxes, engine.rows, engineMs, plainMs, engineMs / plainMs);
    return 0;
}
