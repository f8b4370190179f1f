/*
 * Clears the process's dumpable flag unless the environment variable is exactly "1"; "yes" or "01"
 * still clears it.
 */
#include "secrets/CoreDumps.h"

#include <cstdlib>
#include <cstring>
#include <sys/prctl.h>

namespace zdb::secrets {

void keepOutOfCoreDumps() {
    const char* asked = std::getenv("EST026_CORE_DUMPS");
    if (asked && std::strcmp(asked, "1") == 0) return;
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

} // namespace zdb::secrets
