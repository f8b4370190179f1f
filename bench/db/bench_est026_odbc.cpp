// The EST026 query with the report's default filters through the engine over psqlODBC (odbc+postgresql:),
// against the same run through the native PostgreSQL backend on the same server, database and indexes: the
// same Oracle text, translated the same way, so the ratio is what the ODBC path costs (driver, binding,
// fetching).
//   bench_est026_odbc [--quick]   1,000,000 boxes (100,000 with --quick)

#include "BenchServerDatabase.h"
#include "Est026EngineRun.h"
#include "OdbcTargets.h"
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
// Reads a steady clock, which system time changes don't move, and keeps fractions: 1,500
// microseconds give 1.5.
double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

} // namespace

// Exits 0 only when both paths agree and the ratio meets the target; a missing prerequisite, an
// exception, differing results or a missed target all give 1. The size switch is read from the
// first argument alone, so anything else there means the full size.
int main(int argc, char** argv) {
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const long long boxes = quick ? 100000 : 1000000;
    const char* cluster = std::getenv("EST_PG_URI");
    // Unset and empty are treated alike.
    if (!cluster || !*cluster) {
        std::fprintf(stderr,
                     "bench_est026_odbc: EST_PG_URI names no cluster (scripts/bench.sh starts one)\n");
        return 1;
    }
    if (odbctest::postgresDriver().empty()) {
        std::fprintf(stderr, "bench_est026_odbc: psqlODBC is not installed (scripts/setup.sh installs it)\n");
        return 1;
    }
    const auto password = suitedb::rolePasswordSetting(suitedb::executableDir());
    if (!password) {
        std::fprintf(stderr, "no role password setting beside the program\n");
        return 1;
    }
    int status = 0;
    try {
        // Built inside the try, so an exception while the database is being set up ends in the
        // message below and status 1.
        const BenchServerDatabase server(cluster, "est_bench_est026_odbc", boxes, *password);
        const std::string& uri = server.uri();
        // Both runs start from the same uri; the prefix is what sends this one through ODBC.
        const QString odbc =
            QString::fromStdString("odbc+postgresql:" + odbctest::postgresConnectionString(uri));
        const int warehouse = 101;
        Result native, viaOdbc;
        // Larger than any real time, so the first round's figure replaces it.
        double nativeMs = 1e300, odbcMs = 1e300;
        // The two paths alternate and each keeps its fastest round, so a slow moment on the server
        // weighs less on the ratio. The results compared below are those of the last round.
        for (int round = 0; round < 3; ++round) {
            auto t = Clock::now();
            native = runEngine(QString::fromStdString(uri), warehouse, QString::fromStdString(*password));
            nativeMs = std::min(nativeMs, msSince(t));
            t = Clock::now();
            viaOdbc = runEngine(odbc, warehouse, QString::fromStdString(*password));
            odbcMs = std::min(odbcMs, msSince(t));
        }
        // Box counts are whole numbers held as doubles, so 0.5 catches a difference of one. The
        // value may differ by a millionth of the native one, but the margin never shrinks below
        // 1e-6: a value of 5,000,000 allows 5, a value of 0.2 allows 0.000001.
        if (native.rows != viaOdbc.rows || std::abs(native.boxes - viaOdbc.boxes) > 0.5 ||
            std::abs(native.value - viaOdbc.value) > 1e-6 * std::max(1.0, std::abs(native.value))) {
            std::fprintf(stderr,
                         "results differ: native %lld rows %.0f boxes %.4f value; odbc %lld rows %.0f boxes "
                         "%.4f value\n",
                         native.rows, native.boxes, native.value, viaOdbc.rows, viaOdbc.boxes, viaOdbc.value);
            status = 1;
        } else {
            const double ratio = odbcMs / nativeMs;
            std::printf(
                "est026_query_psqlodbc boxes=%lld rows=%lld odbc_ms=%.0f native_pg_ms=%.0f (reference: the "
                "native PostgreSQL backend, same query, same server) ratio=%.3f target=1.3\n",
                boxes, viaOdbc.rows, odbcMs, nativeMs, ratio);
            // The figures are printed before this, so a missed target still shows them: 1200 ms
            // against 1000 gives 1.2 and exit 0, 1400 gives 1.4 and exit 1.
            status = ratio <= 1.3 ? 0 : 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_est026_odbc: %s\n", e.what());
        status = 1;
    }
    return status;
}
