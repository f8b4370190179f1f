#pragma once
// Recursive-descent parser of the supported Oracle subset (internal to the adapter).

#include "oracle/Ast.h"
#include "oracle/Lexer.h"

#include <vector>

namespace zdb::oracle::detail {

// One SQL statement (query or DML), or the statements of an anonymous block (procedure calls and DML).
// isBlock tells which. Throws TranslationError naming the construct it cannot accept.
struct Parsed {
    bool isBlock = false;
    std::vector<Statement> statements;
};
Parsed parse(const std::vector<Token>& tokens);

} // namespace zdb::oracle::detail
