#pragma once
// Spelling shared by the adapter's passes and emitters: quoted names and literals, the suite's schemas, and
// small questions about the shape of an expression.

#include "oracle/Ast.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace zdb::oracle::detail {

// An unquoted name of one of the suite's schemas (ZEPRA, ZEPRA_FIS, ...), any letter case.
bool isSuiteSchema(const Ident& id);

// Throws TranslationError "unsupported Oracle construct: WHAT".
[[noreturn]] void unsupported(const std::string& what);

// S between double quotes, inner quotes doubled.
std::string quoted(const std::string& s);
// S as an SQL text literal, inner apostrophes doubled.
std::string literal(const std::string& s);

// True when E, as the emitters write it, needs no parentheses as an operand (a name, a literal, a call; a
// concatenation or a division, which both dialects write as calls).
bool isAtomic(const Expr& e);
// TEXT, the written form of E, in parentheses unless E is atomic.
std::string operandOf(const std::string& text, const Expr& e);

// E is a call of the built-in function NAME (upper case).
bool isBuiltin(const Expr& e, const char* name);
// F (a built-in's name, upper case) is one of the aggregates the dialect supports: COUNT, SUM, MIN, MAX, AVG.
bool isAggregateName(const std::string& f);
// The value of a number literal, signed or not; nullopt for anything else.
std::optional<double> numberLiteral(const Expr& e);
// F holds a date format element (YY, MM, DD, ...), so TO_CHAR with it formats a date.
bool looksLikeDateFormat(const std::string& f);
// TRUNC of a date is only supported to the day, whatever format names it; throws otherwise.
void requireDayTruncation(const Expr& trunc);
// Throws "wrong number of arguments to F" unless built-in call E has LO to HI arguments.
void arity(const Expr& e, std::size_t lo, std::size_t hi);

// The conjuncts of E (E itself unless it is an AND), appended to OUT; nothing for a null E.
void flattenAnd(const Expr* e, std::vector<const Expr*>& out);

} // namespace zdb::oracle::detail
