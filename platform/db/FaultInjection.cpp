#include "FaultInjection.h"

#include "DbError.h"

namespace zdb::faults {

namespace {
int armedAt = 0;
int seen = 0;
} // namespace

void failNthOperation(int n) {
    armedAt = n;
    seen = 0;
}

int operationsSeen() { return seen; }

void checkpoint() {
    ++seen;
    if (armedAt > 0 && seen == armedAt) {
        armedAt = 0;
        throw DbError(QStringLiteral("ORA-03113: end-of-file on communication channel"));
    }
}

} // namespace zdb::faults
