#pragma once
// Writes the SQLite or PostgreSQL form of a parsed statement (internal to the adapter).

#include "oracle/Ast.h"
#include "oracle/Catalog.h"
#include "oracle/Target.h"
#include "oracle/Translation.h"

#include <string>

namespace zdb::oracle::detail {

// Text of ST in TARGET's dialect; fills TR's bindKinds, shapeParams and, for the outermost query, resultKinds.
// With SHAPE, conditions its values settle are settled in the text.
std::string emitStatement(const Statement& st, const Catalog& catalog, Translation& tr, Target target = Target::Sqlite,
                          const BindShape* shape = nullptr);

} // namespace zdb::oracle::detail
