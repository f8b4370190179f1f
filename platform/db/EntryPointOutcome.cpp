/*
 * Keeps one process-wide outcome behind a mutex: begun() clears it, failed() fills it, and the two
 * readers copy parts of it out.
 */
#include "EntryPointOutcome.h"

#include <mutex>

namespace zdb::entrypoint {
namespace {

struct Outcome {
    std::mutex lock;
    bool failed = false;
    QString message;
};

Outcome& outcome() {
    // Built on first use, so callers need no set-up order.
    static Outcome o;
    return o;
}

} // namespace

void begun() {
    Outcome& o = outcome();
    const std::lock_guard<std::mutex> guard(o.lock);
    o.failed = false;
    o.message.clear();
}

void failed(const QString& shown) {
    Outcome& o = outcome();
    const std::lock_guard<std::mutex> guard(o.lock);
    o.failed = true;
    o.message = shown;
}

bool lastFailed() {
    Outcome& o = outcome();
    const std::lock_guard<std::mutex> guard(o.lock);
    return o.failed;
}

QString lastMessage() {
    // The flag and the message are read under separate locks, so a new call may begin between the
    // two reads.
    Outcome& o = outcome();
    const std::lock_guard<std::mutex> guard(o.lock);
    return o.message;
}

} // namespace zdb::entrypoint
