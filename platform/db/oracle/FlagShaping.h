#pragma once
// Flag shaping (internal to the adapter): with the values of the placeholders compared with number literals
// (":FLAG = 1") known, the conditions they settle are settled, a CASE keeps only the branches that can be
// taken, a column that is NULL whatever the data groups and sorts nothing, and an outer join that nothing
// reads any more is left out.

#include "oracle/Ast.h"
#include "oracle/Resolver.h"
#include "oracle/Translation.h"

#include <map>
#include <optional>
#include <set>
#include <vector>

namespace zdb::oracle::detail {

// Oracle's three truth values.
enum class Truth { True, False, Unknown };

class FlagShaping {
public:
    // SHAPE: the placeholders' values this translation is for; null for any values (nothing is settled).
    FlagShaping(const Resolver& resolver, const BindShape* shape) : resolver_(resolver), shape_(shape) {}

    bool active() const { return shape_ != nullptr; }

    // A placeholder compared with a number literal: one whose value can decide the statement's shape. Sets
    // PARAM and NUMBER to its two sides.
    static bool isShapeComparison(const Expr& e, const Expr** param, const Expr** number);

    // The value of condition E under the bound values (Oracle's three-valued logic); nullopt when it depends
    // on the rows.
    std::optional<Truth> truth(const Expr& e) const;
    bool isTrue(const Expr& e) const { return truth(e) == std::optional<Truth>(Truth::True); }

    // True when E is NULL on every row whatever the data, under the bound values: a NULL, a searched CASE
    // they settle on a NULL branch, or a column of a derived table (one select) whose item is such.
    bool settlesToNull(const Expr& e, const Scope* sc) const;

    // A searched CASE under the bound values: the WHEN branches (indices into its args) still open, in order,
    // and what is left after them: the ELSE, or the result of a branch always taken (null: no ELSE).
    struct SettledCase {
        std::vector<std::size_t> open;
        const Expr* tail = nullptr;
    };
    SettledCase settleCase(const Expr& e) const;

    // Outer-joined tables (+) of SEL, by index into SC, that add no row and no value: joined on a unique key
    // (ON gives each one's conditions), so at most one row matches, and read nowhere in REST (the WHERE
    // conditions left), the select list, GROUP BY, HAVING, ORDER BY or another join's conditions. Settled in
    // rounds, as leaving one out may leave its own join's table unread.
    std::set<int> unreadOuterJoins(const Select& sel, const Scope& sc,
                                   const std::map<int, std::vector<const Expr*>>& on,
                                   const std::vector<const Expr*>& rest,
                                   const std::vector<OrderItem>* orderBy) const;

    // Whether E, as the translation will write it, reads a column of source IDX of SC: qualified by its
    // name, or unqualified and a column of it (counted even where an inner table would shadow it).
    bool readsSource(const Expr& e, int idx, const Scope& sc) const;

private:
    bool queryReadsSource(const Query& q, int idx, const Scope& sc) const;
    bool joinsOnUniqueKey(int idx, const std::vector<const Expr*>& conds, const Scope& sc) const;

    const Resolver& resolver_;
    const BindShape* shape_;
};

} // namespace zdb::oracle::detail
