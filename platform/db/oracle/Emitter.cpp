/*
 * Runs one statement through a temporary emitter for its dialect, SQLite unless the target is
 * Postgres, so emitter state ends with the statement.
 */
#include "oracle/Emitter.h"

#include "oracle/PostgresEmitter.h"
#include "oracle/SqliteEmitter.h"

namespace zdb::oracle::detail {

std::string emitStatement(const Statement& st, const Catalog& catalog, Translation& tr, Target target,
                          const BindShape* shape) {
    if (target == Target::Postgres) return PostgresEmitter(catalog, tr, shape).statement(st);
    return SqliteEmitter(catalog, tr, shape).statement(st);
}

} // namespace zdb::oracle::detail
