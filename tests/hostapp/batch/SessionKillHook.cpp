// Linked into a test copy of est026-batch only (est026-batch-session-kills). With EST_KILL_AT=N and
// EST_KILL_ADMIN=<libpq connection string of an administrator on the run's database>, the run's Nth statement
// operation (prepare, execute or fetch, counted by the engine's fault seam) first has the server end every
// other client session of that database, and then goes ahead, so it meets a session that is really over.
// EST_KILL_MARK=FILE: FILE is written when the kill happened, so a sweep knows when N went past the run's
// last operation.
#include "FaultInjection.h"
#include "SessionEnd.h"

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

struct ArmFromEnvironment {
    ArmFromEnvironment() {
        const char* at = std::getenv("EST_KILL_AT");
        const char* admin = std::getenv("EST_KILL_ADMIN");
        if (!at || !admin) return;
        const char* mark = std::getenv("EST_KILL_MARK");
        zdb::faults::actAtNthOperation(
            std::atoi(at), [adminUri = std::string(admin), markFile = std::string(mark ? mark : "")] {
                pgtest::endOtherSessions(adminUri);
                if (!markFile.empty()) std::ofstream(markFile) << "killed\n";
            });
    }
} armed;

} // namespace
