#pragma once
// A test switch: make the Nth statement operation (prepare, execute or fetch) from now on fail with a
// server-like error, to prove that every caller ends cleanly whatever fails.

#include <functional>

namespace zdb::faults {

// N >= 1 arms the switch; 0 disarms it. Counting starts at the call.
void failNthOperation(int n);
// N >= 1: runs ACTION at the Nth operation from now on, and then lets that operation go ahead (a test ends
// the server's session there, so the operation meets a session that is really gone); 0 disarms it.
void actAtNthOperation(int n, std::function<void()> action);
// How many operations were counted since the switch was last set (armed or not).
int operationsSeen();
// Called by backends before each prepare, execute and fetch; throws when the armed count is reached.
void checkpoint();

} // namespace zdb::faults
