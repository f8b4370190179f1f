#pragma once
// Day counts between bounds (internal to the adapter): "a - b BETWEEN lo AND hi" of two dates, the number of
// days between them, compared without reckoning that number on every row.

#include "oracle/Ast.h"
#include "oracle/Resolver.h"

#include <optional>

namespace zdb::oracle::detail {

// "K - TRUNC(d) BETWEEN lo AND hi" (not negated), with K a date the same on every row and d a date column.
// Where days are numbers (SQLite) it holds exactly when d >= CEIL(K - hi) and d < FLOOR(K - lo) + 1, two
// comparisons of the column instead of a call per row.
struct TruncatedDayCount {
    const Expr* first = nullptr;  // K
    const Expr* column = nullptr; // d
};
std::optional<TruncatedDayCount> truncatedDayCount(const Expr& between, const Resolver& resolver,
                                                   const Scope* sc);

// "a - b [NOT] BETWEEN lo AND hi" of two dates: where date subtraction gives an interval (PostgreSQL) the
// interval is compared with lo and hi days, and a side the same on every row is reckoned once.
struct DayInterval {
    const Expr* later = nullptr;   // a
    const Expr* earlier = nullptr; // b
};
std::optional<DayInterval> dayInterval(const Expr& between, const Resolver& resolver, const Scope* sc);

// E is built from SYSDATE, bound values and literals by arithmetic and TRUNC only.
bool sameOnEveryRow(const Expr& e);

} // namespace zdb::oracle::detail
