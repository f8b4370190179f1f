#include "FaultInjection.h"

#include "DbError.h"

#include <mutex>

namespace zdb::faults {

namespace {
// Connections of several threads pass the checkpoints at once: the count is one for the process.
std::mutex lock;
int armedAt = 0;
int actAt = 0;
std::function<void()> action;
int seen = 0;
} // namespace

void failNthOperation(int n) {
    const std::lock_guard<std::mutex> guard(lock);
    armedAt = n;
    seen = 0;
}

void actAtNthOperation(int n, std::function<void()> a) {
    const std::lock_guard<std::mutex> guard(lock);
    actAt = n > 0 && a ? n : 0;
    action = actAt ? std::move(a) : nullptr;
    seen = 0;
}

int operationsSeen() {
    const std::lock_guard<std::mutex> guard(lock);
    return seen;
}

void checkpoint() {
    std::function<void()> act;
    bool fail = false;
    {
        const std::lock_guard<std::mutex> guard(lock);
        ++seen;
        if (actAt > 0 && seen == actAt) {
            actAt = 0;
            act = std::move(action);
            action = nullptr;
        }
        if (armedAt > 0 && seen == armedAt) {
            armedAt = 0;
            fail = true;
        }
    }
    // The action may reach the engine again (it kills the session it tests): never under the lock.
    if (act) act();
    if (fail) throw DbError(QStringLiteral("ORA-03113: end-of-file on communication channel"));
}

} // namespace zdb::faults
