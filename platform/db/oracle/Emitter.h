#pragma once
// Writes the SQLite form of a parsed statement (internal to the adapter).

#include "oracle/Ast.h"
#include "oracle/Catalog.h"
#include "oracle/Translation.h"

#include <string>

namespace zdb::oracle::detail {

// SQLite text of ST; fills TR's bindKinds and, for the outermost query, resultKinds.
std::string emitStatement(const Statement& st, const Catalog& catalog, Translation& tr);

} // namespace zdb::oracle::detail
