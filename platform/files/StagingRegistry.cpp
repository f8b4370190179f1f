/*
 * Keeps a fixed table of path slots that ordinary code fills and a signal handler walks to unlink
 * staged files. A slot goes from free to claimed to live, and only live ones are unlinked. While a
 * Deferral exists the handler merely records the signal; the last Deferral to go does the cleanup
 * and raises the signal again.
 */
#include "files/StagingRegistry.h"

#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace files {
namespace {

constexpr int kSlots = 64;

enum : int { kFree, kClaimed, kLive };

struct Slot {
    std::atomic<int> state{kFree};
    char path[PATH_MAX];
};

Slot stagedSlots[kSlots];
std::atomic<int> committing{0};
std::atomic<int> pending{0};

void removeAll() {
    for (Slot& s : stagedSlots)
        if (s.state.load(std::memory_order_acquire) == kLive) ::unlink(s.path);
}

void onSignal(int sig) {
    if (committing.load() > 0) {
        pending.store(sig);
        return;
    }
    removeAll();
    std::signal(sig, SIG_DFL);
    ::raise(sig); // delivered on return, with the default action
}

} // namespace

int StagingRegistry::add(const QByteArray& path) {
    if (path.size() >= PATH_MAX) return -1;
    for (int i = 0; i < kSlots; ++i) {
        Slot& s = stagedSlots[i];
        int expected = kFree;
        // The claim comes before the copy, so a handler that interrupts the copy skips the
        // half-written path.
        if (!s.state.compare_exchange_strong(expected, kClaimed, std::memory_order_acq_rel)) continue;
        std::memcpy(s.path, path.constData(), size_t(path.size()) + 1);
        s.state.store(kLive, std::memory_order_release);
        return i;
    }
    return -1;
}

void StagingRegistry::remove(int slot) {
    if (slot >= 0 && slot < kSlots) stagedSlots[slot].state.store(kFree, std::memory_order_release);
}

StagingRegistry::Deferral::Deferral() {
    committing.fetch_add(1);
}

int StagingRegistry::pendingSignal() {
    return pending.load();
}

StagingRegistry::Deferral::~Deferral() {
    // With nested deferrals, only the one that takes the count from 1 to 0 acts on the signal.
    if (committing.fetch_sub(1) != 1) return;
    const int sig = pending.exchange(0);
    if (sig == 0) return;
    removeAll();
    std::signal(sig, SIG_DFL);
    ::raise(sig);
}

void StagingRegistry::removeStagedFilesOnSignals() {
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    // While the handler runs, all three signals are blocked in its thread.
    for (const int sig : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&sa.sa_mask, sig);
    for (const int sig : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(sig, &sa, nullptr);
}

} // namespace files
