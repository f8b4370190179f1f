/*
 * Walks a query's rows for a report; a query that is not active reads as already ended.
 */
#include "QueryPipeline.h"

#include "Query.h"

void QueryPipeline::first() {
    if (q_.active()) q_.first();
}

bool QueryPipeline::eof() const { return !q_.active() || q_.eof(); }

void QueryPipeline::next() {
    if (q_.active()) q_.next();
}

QVariant QueryPipeline::value(const QString& field) const { return q_.fieldByName(field).value(); }
