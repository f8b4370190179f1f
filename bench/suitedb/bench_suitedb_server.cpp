// The demo plant loaded into a PostgreSQL server (COPY), on the cluster EST_PG_URI names (scripts/bench.sh
// starts a throwaway one).
//   bench_suitedb_server [--quick]   1,000,000 boxes (100,000 with --quick)

#include "suitedb/demo/RolePassword.h"
#include "suitedb/demo/ServerDemoDatabase.h"
#include "libpq/PgLink.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

// Creates a scratch database on the cluster, times the demo load into it, drops it and prints the
// time against the target. The exit code is 0 only when the load finished within that target.
int main(int argc, char** argv) {
    const bool quick = argc > 1 && std::string(argv[1]) == "--quick";
    const long long boxes = quick ? 100000 : 1000000;
    const char* uri = std::getenv("EST_PG_URI");
    if (!uri || !*uri) {
        std::fprintf(stderr, "bench_suitedb_server: EST_PG_URI names no cluster (scripts/bench.sh starts one)\n");
        return 1;
    }
    try {
        zdb::libpq::PgLink admin(uri);
        const std::string db = "est_bench_create_" + std::to_string(::getpid());
        // PostgreSQL accepts an encoding or locale unlike the template's only when copying
        // template0; the process id in the name keeps concurrent runs apart.
        admin.exec("CREATE DATABASE " + db + " TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C'");
        // The same server, the named database: the URI's path is the database.
        std::string target = uri;
        const auto scheme = target.find("://");
        const auto slash = target.find('/', scheme + 3);
        const auto mark = target.find('?', scheme + 3);
        target = target.substr(0, slash + 1) + db + (mark == std::string::npos ? "" : target.substr(mark));
        suitedb::DemoOptions o;
        o.boxes = boxes;
        const auto start = std::chrono::steady_clock::now();
        suitedb::createServerDemoDatabase(target, o, "BENCHPASSWORD");
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        // FORCE ends sessions still connected to the database, which would otherwise make the drop
        // fail.
        admin.exec("DROP DATABASE " + db + " WITH (FORCE)");
        std::printf("suitedb create %lld boxes on PostgreSQL (COPY, indexes, statistics): ms=%.0f target=%d\n", boxes, ms,
                    quick ? 6000 : 60000);
        return ms <= (quick ? 6000 : 60000) ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_suitedb_server: %s\n", e.what());
        return 1;
    }
}
