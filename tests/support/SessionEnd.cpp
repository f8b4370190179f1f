#include "SessionEnd.h"

#include "libpq/PgLink.h"

#include <cstdlib>

namespace pgtest {

bool endOtherSessions(const std::string& adminUri) {
    static const std::string others = "FROM pg_stat_activity WHERE datname = current_database() AND pid <> "
                                      "pg_backend_pid() AND backend_type = 'client backend'";
    try {
        zdb::libpq::PgLink c(adminUri);
        // With a timeout the server waits until each backend has really gone (or 5 s have passed).
        c.exec("SELECT pg_terminate_backend(pid, 5000) " + others);
        return true;
    } catch (const zdb::libpq::PgError&) {
        return false;
    }
}

int sweepStride() {
    const char* v = std::getenv("EST_SWEEP_STRIDE");
    const int stride = v ? std::atoi(v) : 1;
    return stride > 0 ? stride : 1;
}

} // namespace pgtest
