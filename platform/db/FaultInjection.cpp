#include "FaultInjection.h"

#include "DbError.h"

namespace zdb::faults {

namespace {
int armedAt = 0;
int actAt = 0;
std::function<void()> action;
int seen = 0;
} // namespace

void failNthOperation(int n) {
    armedAt = n;
    seen = 0;
}

void actAtNthOperation(int n, std::function<void()> a) {
    actAt = n > 0 && a ? n : 0;
    action = actAt ? std::move(a) : nullptr;
    seen = 0;
}

int operationsSeen() { return seen; }

void checkpoint() {
    ++seen;
    if (actAt > 0 && seen == actAt) {
        actAt = 0;
        const std::function<void()> a = std::move(action);
        action = nullptr;
        a();
    }
    if (armedAt > 0 && seen == armedAt) {
        armedAt = 0;
        throw DbError(QStringLiteral("ORA-03113: end-of-file on communication channel"));
    }
}

} // namespace zdb::faults
