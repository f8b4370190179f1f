#pragma once
// A test switch: make the Nth statement operation (prepare, execute or fetch) from now on fail with a
// server-like error, to prove that every caller ends cleanly whatever fails.

namespace zdb::faults {

// N >= 1 arms the switch; 0 disarms it. Counting starts at the call.
void failNthOperation(int n);
// How many operations were counted since the switch was last set (armed or not).
int operationsSeen();
// Called by backends before each prepare, execute and fetch; throws when the armed count is reached.
void checkpoint();

} // namespace zdb::faults
