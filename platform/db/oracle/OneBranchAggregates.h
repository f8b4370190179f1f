#pragma once
// One-branch aggregates (internal to the adapter): an aggregate of a CASE (or a DECODE on NULL) that is NULL
// on every branch but one aggregates that branch over the rows that take it, written with FILTER: the other
// rows never reach the aggregate, which on a stock listing is most of the work per box. COUNT of a value that
// is never NULL counts rows.

#include "oracle/Ast.h"
#include "oracle/FlagShaping.h"

#include <optional>

namespace zdb::oracle::detail {

// The branch an aggregate reads and the rows that take it.
struct OneBranch {
    enum class Test {
        Holds,     // CONDITION is true
        NotTrue,   // CONDITION is false or unknown (the ELSE of a CASE is taken then)
        IsNull,    // CONDITION, DECODE's subject, is NULL
        IsNotNull, // it is not
    };
    const Expr* value = nullptr;
    const Expr* condition = nullptr;
    Test test = Test::Holds;
};

// For ARG, the argument of an aggregate: CASE WHEN c THEN x [ELSE y] END or DECODE(s, NULL, x[, y]) where
// exactly one of x and y is not NULL (a missing y is NULL). nullopt for any other argument, and for a CASE
// whose condition the bound values settle (flag shaping writes that one).
std::optional<OneBranch> oneBranch(const Expr& arg, const FlagShaping& shaping);

// A literal other than '' (NULL in Oracle), a star, or NVL or COALESCE ending in one: COUNT of it counts
// rows.
bool neverNull(const Expr& e);

} // namespace zdb::oracle::detail
