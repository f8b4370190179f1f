#include "SessionEnd.h"

#include "libpq/PgLink.h"

#include <chrono>
#include <cstdlib>
#include <thread>

namespace pgtest {

bool endOtherSessions(const std::string& adminUri) {
    static const std::string others = "FROM pg_stat_activity WHERE datname = current_database() AND pid <> "
                                      "pg_backend_pid() AND backend_type = 'client backend'";
    try {
        zdb::libpq::PgLink c(adminUri);
        c.exec("SELECT pg_terminate_backend(pid) " + others);
        // The signal is sent at once; the backend is gone a moment later.
        for (int i = 0; i < 500; ++i) {
            if (c.query("SELECT count(*) " + others)[0][0] == "0") break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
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
