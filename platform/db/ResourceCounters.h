#pragma once
// What the engine holds at this moment, for tests and soak runs that prove nothing is left behind after
// a run, a failure or a closed window.

namespace zdb::counters {

// Query objects alive in the process.
int liveQueries();
// Prepared statements a backend still holds on its server (an open cursor is one).
int openStatements();

// Kept by the engine and the backends.
void queryCreated();
void queryDestroyed();
void statementOpened();
void statementClosed();

} // namespace zdb::counters
