/*
 * Rewrites (+) marks into an ordered FROM plan. planFrom() sorts the WHERE conjuncts into those
 * that mark a table and the rest, drops the joins that flag shaping reports as unread, then places
 * the unmarked tables in their written order and each marked one once the tables it depends on are
 * in. Tables are known by source index, which skips DUAL, so srcOf translates from FROM positions.
 */
#include "oracle/OuterJoins.h"

#include "oracle/SqlText.h"
#include "oracle/Translation.h"

#include <algorithm>
#include <map>
#include <set>

namespace zdb::oracle::detail {

void columnsOf(const Expr& e, std::vector<const Expr*>& out, bool markedOnly, bool underOr,
               bool* markUnderOr) {
    if (e.kind == EK::Column) {
        if (!markedOnly || e.outer) out.push_back(&e);
        if (e.outer && underOr && markUnderOr) *markUnderOr = true;
        return;
    }
    // The flag is passed down and never cleared, so a mark at any depth below an OR or NOT is
    // noticed.
    const bool orHere = underOr || e.kind == EK::Or || e.kind == EK::Not;
    for (const auto& a : e.args)
        if (a) columnsOf(*a, out, markedOnly, orHere, markUnderOr);
}

FromPlan planFrom(const Select& sel, const Scope& sc, std::vector<const Expr*>& where,
                  const Resolver& resolver, const FlagShaping& shaping,
                  const std::vector<OrderItem>* orderBy) {
    FromPlan plan;
    std::vector<const FromItem*> items;
    for (const FromItem& f : sel.from)
        if (!(f.isDual() && sel.from.size() == 1)) items.push_back(&f);
    if (items.empty()) return plan;

    // indices of sc.sources follow the non-DUAL items; DUAL among other tables stays as "dual"
    std::vector<int> srcOf(items.size(), -1);
    {
        int k = 0;
        for (std::size_t i = 0; i < items.size(); ++i)
            if (!items[i]->isDual()) srcOf[i] = k++;
    }
    std::map<int, std::vector<const Expr*>> on; // source index -> conditions
    std::vector<const Expr*> rest;
    for (const Expr* c : where) {
        std::vector<const Expr*> marks;
        bool underOr = false;
        columnsOf(*c, marks, true, false, &underOr);
        if (marks.empty()) {
            rest.push_back(c);
            continue;
        }
        if (underOr) unsupported("(+) inside OR or NOT");
        int target = -1;
        // Several marks in one condition are fine while they name one table, as in b.x(+) =
        // b.y(+).
        for (const Expr* m : marks) {
            const int idx = resolver.sourceIndex(*m, sc);
            if (idx < 0) throw TranslationError("outer join (+) on a column of no table in FROM");
            if (target >= 0 && idx != target) unsupported("(+) on two tables in one condition");
            target = idx;
        }
        on[target].push_back(c);
    }
    if (!on.empty()) {
        for (const FromItem* f : items)
            if (f->join != JoinKind::Comma) unsupported("(+) mixed with JOIN syntax");
    }
    where = rest;

    if (on.empty()) {
        for (const FromItem* f : items)
            plan.items.push_back({f, {}, false});
        return plan;
    }
    plan.marked = true;

    // These tables enter neither the order nor the plan, and their conditions have already left
    // WHERE. None may be named by a condition that stays in the map: that join would wait for a
    // table that is never placed.
    const std::set<int> unread = shaping.unreadOuterJoins(sel, sc, on, rest, orderBy);
    for (int idx : unread)
        on.erase(idx);

    std::map<int, std::set<int>> deps;
    for (const auto& [idx, conds] : on) {
        for (const Expr* c : conds) {
            std::vector<const Expr*> cols;
            columnsOf(*c, cols, false, false, nullptr);
            for (const Expr* col : cols) {
                const int d = resolver.sourceIndex(*col, sc);
                // A table's own columns are no dependency, and neither are columns that resolve to
                // no source of this select.
                if (d >= 0 && d != idx) deps[idx].insert(d);
            }
        }
    }
    std::set<int> placed;
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (srcOf[i] >= 0 && (on.count(srcOf[i]) || unread.count(srcOf[i]))) continue;
        order.push_back(i);
        if (srcOf[i] >= 0) placed.insert(srcOf[i]);
    }
    std::vector<std::size_t> pending;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (srcOf[i] >= 0 && on.count(srcOf[i])) pending.push_back(i);
    // For FROM c, b, a WHERE a.x = b.x(+) AND b.y = c.y(+), a is placed first; c must wait for b,
    // so b goes in, then c. The scan restarts after each placement because erase() invalidates the
    // iterator. A pass that places nothing means the remaining joins wait on each other.
    while (!pending.empty()) {
        bool progress = false;
        for (auto it = pending.begin(); it != pending.end(); ++it) {
            const int idx = srcOf[*it];
            const auto& d = deps[idx];
            if (std::all_of(d.begin(), d.end(), [&](int x) { return placed.count(x) > 0; })) {
                order.push_back(*it);
                placed.insert(idx);
                pending.erase(it);
                progress = true;
                break;
            }
        }
        if (!progress) unsupported("circular outer join");
    }
    for (std::size_t i : order) {
        const int idx = srcOf[i];
        const bool outer = idx >= 0 && on.count(idx);
        plan.items.push_back({items[i], outer ? on[idx] : std::vector<const Expr*>{}, outer});
    }
    return plan;
}

} // namespace zdb::oracle::detail
