#pragma once
// Oracle SQL of the suite -> statements of a target dialect (SQLite or PostgreSQL).

#include "oracle/Catalog.h"
#include "oracle/Target.h"
#include "oracle/Translation.h"

#include <string_view>

namespace zdb::oracle {

// Translates one statement. Input: the suite's Oracle SQL after the engine's parameter scan: every named parameter
// is already a positional placeholder ?N (N from 1; the same N may occur several times), doubled colons are already
// single colons, comments are still present. Throws TranslationError for anything outside the supported dialect.
// The SQLite statements call functions that registerFunctions() and the engine install on the connection; the
// PostgreSQL ones call the engine's functions in schema zdb (see postgres/EngineObjects.h) and placeholders are $N.
// With SHAPE (values of some of the translation's shapeParams), the text is written for those values only: the
// conditions they settle are settled, and outer joins nothing then reads are left out.
Translation translate(std::string_view oracleSql, const Catalog& catalog, Target target = Target::Sqlite,
                      const BindShape* shape = nullptr);

} // namespace zdb::oracle
