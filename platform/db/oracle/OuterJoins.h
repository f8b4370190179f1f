#pragma once
// Oracle's outer-join marks (internal to the adapter): comma-joined tables that WHERE conditions mark with
// (+) become LEFT JOINs placed after every table their conditions name; those conditions move from WHERE to
// the join's ON. A marked table joined on a unique key that nothing reads (under the flags' values, when the
// translation is for them) is left out: it adds no row and no value.

#include "oracle/Ast.h"
#include "oracle/FlagShaping.h"
#include "oracle/Resolver.h"

#include <vector>

namespace zdb::oracle::detail {

// The FROM list of one select, in the order it is written.
struct FromPlan {
    struct Item {
        const FromItem* from = nullptr;
        std::vector<const Expr*> on; // the conditions of a table made a LEFT JOIN (empty for the others)
        bool outer = false;
    };
    bool marked = false; // the select marks outer joins with (+): the items are reordered, JOIN syntax unused
    std::vector<Item> items; // empty: no FROM (DUAL alone)
};

// Plans SEL's FROM list; WHERE (its conjuncts) loses the conditions that move to a join's ON. Throws for a
// mark the dialect cannot express: (+) under OR or NOT, on two tables in one condition, mixed with JOIN
// syntax, on a column of no table, or joins that wait on each other.
FromPlan planFrom(const Select& sel, const Scope& sc, std::vector<const Expr*>& where,
                  const Resolver& resolver, const FlagShaping& shaping,
                  const std::vector<OrderItem>* orderBy);

// Columns of E outside subqueries; MARKED_ONLY keeps those written with (+). Sets *MARK_UNDER_OR when a
// marked one stands under OR or NOT.
void columnsOf(const Expr& e, std::vector<const Expr*>& out, bool markedOnly, bool underOr,
               bool* markUnderOr);

} // namespace zdb::oracle::detail
