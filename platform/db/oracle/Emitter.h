#pragma once
// Writes the SQLite or PostgreSQL form of a parsed statement (internal to the adapter).

#include "oracle/Ast.h"
#include "oracle/Catalog.h"
#include "oracle/Target.h"
#include "oracle/Translation.h"

#include <string>

namespace zdb::oracle::detail {

// Text of ST in TARGET's dialect; fills TR's bindKinds and, for the outermost query, resultKinds.
std::string emitStatement(const Statement& st, const Catalog& catalog, Translation& tr, Target target = Target::Sqlite);

} // namespace zdb::oracle::detail
