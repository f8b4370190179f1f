// The EST026 query with the report's default filters through the engine on a PostgreSQL server, against a
// hand-written PostgreSQL query computing the same rows on the same server, data and indexes (aggregate the
// boxes first, then the cost per kilogram by product). The cluster is the one EST_PG_URI names
// (scripts/bench.sh).
//   bench_est026_pg [--quick]   1,000,000 boxes (100,000 with --quick)

#include "BenchServerDatabase.h"
#include "Est026EngineRun.h"
#include "suitedb/demo/RolePassword.h"
#include "suitedb/demo/ServerDemoDatabase.h"

#include <QDate>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <libpq-fe.h>
#include <string>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
// Fractional milliseconds since T. The ratio in main uses them unrounded, though the report prints
// whole ones.
double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// Grouping comes before the joins to line and cost, so those are looked up per product group and
// not per box. That relies on one cost row per product, as a second would repeat the product's row
// and count its boxes twice. The cost join is a left join: a product without a cost stays in the
// listing with a null total. The date window runs from midnight 9999 days ago up to, but not
// including, tomorrow's midnight, so a box produced at any hour today counts. A group has at least
// one box, so the division by caixas can't meet zero. runPlain reads columns by position, so a
// change to the select list must be carried over there.
const char* const kPlain = R"SQL(
WITH boxes AS (
  SELECT v.sequencial_linha, v.sequencial_produto, v.codigo_produto, v.descricao_produto,
         count(*) FILTER (WHERE v.id_camara IS NULL) caixas_sem_camara,
         sum(coalesce(v.peso, 0)) FILTER (WHERE v.id_camara IS NULL) peso_sem_camara,
         count(*) FILTER (WHERE v.id_camara IS NOT NULL) caixas_camara,
         sum(coalesce(v.peso, 0)) FILTER (WHERE v.id_camara IS NOT NULL) peso_camara,
         count(*) caixas, sum(coalesce(v.peso, 0)) peso,
         sum(coalesce(v.quantidade, 0)) FILTER (WHERE v.id_camara IS NOT NULL) quantidade_camara,
         sum(coalesce(v.quantidade, 0)) FILTER (WHERE v.id_camara IS NULL) quantidade_sem_camara,
         sum(v.quantidade) quantidade
    FROM zepra.v_posicao_etiqueta v
    JOIN zepra_mat.almoxarifado a ON a.codigo_almoxarifado = v.codigo_almoxarifado
   WHERE v.cancelado = 0 AND v.expedido = 0 AND v.tipo = 'E' AND v.bloqueado = 0
     AND v.tipo_classificacao IN ('CCO', 'CSO', 'MIU', 'SUB')
     AND v.data_producao < date_trunc('day', localtimestamp) + interval '1 day'
     AND v.data_producao >= date_trunc('day', localtimestamp) - interval '9999 days'
     AND a.codigo_empresa = 1 AND v.codigo_almoxarifado = $1
   GROUP BY v.sequencial_linha, v.sequencial_produto, v.codigo_produto, v.descricao_produto)
SELECT li.sequencial_linha, li.codigo_linha, li.codigo_linha || ' ' || li.descricao, li.descricao,
       b.sequencial_produto, b.codigo_produto, b.descricao_produto,
       b.caixas_sem_camara, b.peso_sem_camara, b.caixas_camara, b.peso_camara, b.caixas, b.peso,
       b.peso / b.caixas, b.quantidade_camara, b.quantidade_sem_camara, c.valor_kg, b.quantidade,
       b.peso * c.valor_kg valor_total,
       (SELECT '(' || to_char(codigo_empresa, '09') || ') - ' || razao_social FROM zepra_fis.empresa
         WHERE codigo_empresa = 1)
  FROM boxes b
  JOIN zepra_ven.linha li ON li.sequencial_linha = b.sequencial_linha
  LEFT JOIN zepra_cst.custo_produto_acabado c ON c.sequencial_produto = b.sequencial_produto
 ORDER BY li.codigo_linha, b.codigo_produto, b.descricao_produto
)SQL";

// Opens its own connection, runs the query, adds up the totals and closes again, so main's timing
// covers the connection and the fetching besides the query itself.
Result runPlain(const std::string& uri, int warehouse) {
    PGconn* c = PQconnectdb(uri.c_str());
    // Sent as text with no type given, so the server infers the type of $1 from the column it is
    // compared with. W must outlive the call because VALUES only points into it.
    const std::string w = std::to_string(warehouse);
    const char* values[] = {w.c_str()};
    // The last 0 asks for results in text format, which is why the loop below parses them with
    // strtod.
    PGresult* r = PQexecParams(c, kPlain, 1, nullptr, values, nullptr, nullptr, 0);
    Result out;
    // A failed connection ends up here too: libpq then returns a null result, whose status reads
    // as a fatal error.
    if (PQresultStatus(r) != PGRES_TUPLES_OK) {
        std::fprintf(stderr, "plain query: %s\n", PQresultErrorMessage(r));
        std::exit(1);
    }
    out.rows = PQntuples(r);
    for (int i = 0; i < out.rows; ++i) {
        // Counting from 0, column 11 is caixas, all boxes of the group with or without a chamber,
        // and column 18 is valor_total.
        out.boxes += std::strtod(PQgetvalue(r, i, 11), nullptr);
        // A product without a cost has a null total and adds nothing to the value, while its boxes
        // are still counted.
        if (!PQgetisnull(r, i, 18)) out.value += std::strtod(PQgetvalue(r, i, 18), nullptr);
    }
    // The values read above point into the result's memory, so it is cleared only after the loop.
    PQclear(r);
    PQfinish(c);
    return out;
}

} // namespace

// Runs the hand-written query and the engine in turn on one database, and returns 0 only when
// their totals agree and the engine stays within the target ratio.
int main(int argc, char** argv) {
    // Recognised only as the first argument.
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const long long boxes = quick ? 100000 : 1000000;
    const char* cluster = std::getenv("EST_PG_URI");
    if (!cluster || !*cluster) {
        std::fprintf(stderr, "bench_est026_pg: EST_PG_URI names no cluster (scripts/bench.sh starts one)\n");
        return 1;
    }
    const auto password = suitedb::rolePasswordSetting(suitedb::executableDir());
    if (!password) {
        std::fprintf(stderr, "no role password setting beside the program\n");
        return 1;
    }
    int status = 0;
    try {
        // The database name differs from the one the ODBC benchmark uses, so the two don't share a
        // database on the cluster.
        const BenchServerDatabase server(cluster, "est_bench_est026", boxes, *password);
        const std::string& uri = server.uri();
        const int warehouse = 101;
        Result plain, engine;
        double plainMs = 1e300, engineMs = 1e300;
        // The hand-written query goes first in each round, so it alone meets the database before
        // any other query of this program; taking the best of three keeps that first round from
        // deciding the ratio.
        for (int round = 0; round < 3; ++round) {
            auto t = Clock::now();
            plain = runPlain(uri, warehouse);
            plainMs = std::min(plainMs, msSince(t));
            t = Clock::now();
            engine = runEngine(QString::fromStdString(uri), warehouse, QString::fromStdString(*password));
            engineMs = std::min(engineMs, msSince(t));
        }
        // Compares totals, not single cells: rows exactly, boxes to within half a box, value to a
        // millionth of the plain one. For a value of 2,000,000 a difference of up to 2 passes,
        // which leaves room for sums rounded differently on the two sides.
        if (plain.rows != engine.rows || std::abs(plain.boxes - engine.boxes) > 0.5 ||
            std::abs(plain.value - engine.value) > 1e-6 * std::max(1.0, std::abs(plain.value))) {
            std::fprintf(stderr,
                         "results differ: plain %lld rows %.0f boxes %.4f value; engine %lld rows %.0f boxes "
                         "%.4f value\n",
                         plain.rows, plain.boxes, plain.value, engine.rows, engine.boxes, engine.value);
            // Differing results print no ratio, since times for different answers can't be
            // compared.
            status = 1;
        } else {
            const double ratio = engineMs / plainMs;
            std::printf(
                "est026_query_postgresql boxes=%lld rows=%lld engine_ms=%.0f plain_pg_ms=%.0f (reference: "
                "hand-written PostgreSQL query, same rows, same server) ratio=%.3f target=1.5\n",
                boxes, engine.rows, engineMs, plainMs, ratio);
            // The limit itself passes: 1500 ms against 1000 gives 1.5 and exit 0. The printed
            // target is plain text in the format above, so a new limit has to be changed in both
            // places.
            status = ratio <= 1.5 ? 0 : 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_est026_pg: %s\n", e.what());
        status = 1;
    }
    return status;
}
