#include "SessionEnd.h"

#include <libpq-fe.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace pgtest {

bool endOtherSessions(const std::string& adminUri) {
    static const std::string others = "FROM pg_stat_activity WHERE datname = current_database() AND pid <> "
                                      "pg_backend_pid() AND backend_type = 'client backend'";
    PGconn* c = PQconnectdb(adminUri.c_str());
    const bool connected = PQstatus(c) == CONNECTION_OK;
    if (connected) {
        PQsetNoticeProcessor(
            c, [](void*, const char*) {}, nullptr);
        PQclear(PQexec(c, ("SELECT pg_terminate_backend(pid) " + others).c_str()));
        // The signal is sent at once; the backend is gone a moment later.
        for (int i = 0; i < 500; ++i) {
            PGresult* r = PQexec(c, ("SELECT count(*) " + others).c_str());
            const bool gone = PQresultStatus(r) == PGRES_TUPLES_OK && std::string(PQgetvalue(r, 0, 0)) == "0";
            PQclear(r);
            if (gone) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    PQfinish(c);
    return connected;
}

int sweepStride() {
    const char* v = std::getenv("EST_SWEEP_STRIDE");
    const int stride = v ? std::atoi(v) : 1;
    return stride > 0 ? stride : 1;
}

} // namespace pgtest
