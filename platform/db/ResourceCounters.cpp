/*
 * Keeps two process-wide atomic counts that threads may change at once; each created or opened
 * call needs exactly one matching counterpart.
 */
#include "ResourceCounters.h"

#include <atomic>

namespace zdb::counters {

namespace {
std::atomic<int> queries{0};
std::atomic<int> statements{0};
} // namespace

int liveQueries() { return queries.load(); }
int openStatements() { return statements.load(); }
void queryCreated() { ++queries; }
void queryDestroyed() { --queries; }
void statementOpened() { ++statements; }
void statementClosed() { --statements; }

} // namespace zdb::counters
