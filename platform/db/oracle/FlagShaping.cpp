/*
 * Evaluates conditions under one set of placeholder values and uses the answers to simplify a
 * select. truth() is the base: it gives a condition's three-valued result, or nullopt when the
 * rows or an unlisted placeholder must decide. settleCase() and settlesToNull() build on it to
 * prune CASE branches and to find expressions that are NULL on each row. unreadOuterJoins()
 * combines the catalog's unique keys with readsSource(), which skips what truth() has settled, to
 * find joins that can go. All methods are const and share only the resolver and the shape, so
 * without a shape nothing is settled.
 */
#include "oracle/FlagShaping.h"

#include "oracle/SqlText.h"

#include <algorithm>

namespace zdb::oracle::detail {

bool FlagShaping::isShapeComparison(const Expr& e, const Expr** param, const Expr** number) {
    if (e.kind != EK::Compare) return false;
    const Expr* a = e.args[0].get();
    const Expr* b = e.args[1].get();
    // The placeholder may stand on either side. Two placeholders fail the literal test below, and
    // the out parameters are set only on success.
    if (a->kind != EK::Param) std::swap(a, b);
    if (a->kind != EK::Param || !numberLiteral(*b)) return false;
    *param = a;
    *number = b;
    return true;
}

std::optional<Truth> FlagShaping::truth(const Expr& e) const {
    switch (e.kind) {
    case EK::Compare: {
        const Expr *param = nullptr, *number = nullptr;
        if (!shape_ || !isShapeComparison(e, &param, &number)) return std::nullopt;
        const auto it = shape_->find(param->param);
        if (it == shape_->end()) return std::nullopt;
        // A placeholder bound to NULL makes the comparison UNKNOWN whatever the operator, = and <>
        // included.
        if (!it->second) return Truth::Unknown;
        double a = *it->second, b = *numberLiteral(*number);
        // Restores the written order, which matters for < and >: for 1 < :F with :F = 3, the
        // values start as a = 3, b = 1 and are swapped to test 1 < 3, which is TRUE.
        if (param != e.args[0].get()) std::swap(a, b); // written as literal OP placeholder
        const std::string& op = e.op;
        if (op == "=") return a == b ? Truth::True : Truth::False;
        if (op == "<>") return a != b ? Truth::True : Truth::False;
        if (op == "<") return a < b ? Truth::True : Truth::False;
        if (op == ">") return a > b ? Truth::True : Truth::False;
        if (op == "<=") return a <= b ? Truth::True : Truth::False;
        if (op == ">=") return a >= b ? Truth::True : Truth::False;
        return std::nullopt;
    }
    case EK::And:
    case EK::Or: {
        // AND: one FALSE decides; OR: one TRUE decides; otherwise UNKNOWN wins over the neutral value
        const Truth decisive = e.kind == EK::And ? Truth::False : Truth::True;
        bool open = false, unknown = false;
        for (const auto& a : e.args) {
            const auto t = truth(*a);
            if (!t)
                open = true;
            else if (*t == decisive)
                return decisive;
            else if (*t == Truth::Unknown)
                unknown = true;
        }
        // With an operand still open the result is not known even if another is UNKNOWN: x > 0 AND
        // UNKNOWN is FALSE on some rows and UNKNOWN on others. Only a decisive operand, which
        // returned above, overrides an open one.
        if (open) return std::nullopt;
        if (unknown) return Truth::Unknown;
        return e.kind == EK::And ? Truth::True : Truth::False;
    }
    case EK::Not: {
        const auto t = truth(*e.args[0]);
        // NOT of UNKNOWN stays UNKNOWN, and an undecided operand stays undecided.
        if (!t || *t == Truth::Unknown) return t;
        return *t == Truth::True ? Truth::False : Truth::True;
    }
    default:
        return std::nullopt;
    }
}

bool FlagShaping::settlesToNull(const Expr& e, const Scope* sc) const {
    // Without a shape even a literal NULL answers false, so a translation for any values is left
    // as it stands.
    if (!shape_) return false;
    switch (e.kind) {
    case EK::Null:
        return true;
    case EK::Case: {
        // In a CASE with an operand the WHEN parts are values, not conditions, so truth() has
        // nothing to say about them.
        if (e.hasOperand) return false;
        // args holds WHEN and THEN in pairs, with the ELSE as one extra last entry that the loop
        // must not take for a WHEN.
        const std::size_t end = e.args.size() - (e.hasElse ? 1 : 0);
        for (std::size_t i = 0; i + 1 < end; i += 2) {
            const auto t = truth(*e.args[i]);
            // An open condition ends the search, even if its branch and the others would all be
            // NULL.
            if (!t) return false;
            if (*t == Truth::True) return settlesToNull(*e.args[i + 1], sc);
        }
        // No branch was taken, so the ELSE gives the result, and a CASE without one yields NULL.
        return !e.hasElse || settlesToNull(*e.args.back(), sc);
    }
    case EK::Column: {
        if (!sc || resolver_.isRoutineName(e, sc) || resolver_.isDualDummy(e, sc)) return false;
        const int idx = resolver_.sourceIndex(e, *sc);
        if (idx < 0) return false;
        const Source& src = sc->sources[std::size_t(idx)];
        // With several cores, another one could supply a value in the same column, so only a
        // single select is looked into.
        if (!src.derived || src.derived->cores.size() != 1) return false;
        const Select& core = *src.derived->cores.front();
        // The item's expression uses names from inside the derived table, so the recursion needs
        // that table's scope and not the outer one.
        const Scope inner = resolver_.scopeOf(core, src.derivedParent);
        for (const SelectItem& it : core.items) {
            // The column may come from the star, whose columns are not listed here, so no item can
            // be picked with certainty.
            if (it.star) return false;
            if (Resolver::outputName(it) == e.names.back().key()) return settlesToNull(*it.expr, &inner);
        }
        return false;
    }
    default:
        return false;
    }
}

FlagShaping::SettledCase FlagShaping::settleCase(const Expr& e) const {
    SettledCase r;
    r.tail = e.hasElse ? e.args.back().get() : nullptr;
    const std::size_t end = e.args.size() - (e.hasElse ? 1 : 0);
    for (std::size_t i = 0; i + 1 < end; i += 2) {
        const auto t = truth(*e.args[i]);
        // FALSE and UNKNOWN both drop the branch, as CASE takes a branch only on TRUE.
        if (t && *t != Truth::True) continue;
        if (t) {
            // A branch that is always taken replaces the ELSE and hides whatever follows. With :F
            // = 2, CASE WHEN :F = 1 THEN a WHEN x > 0 THEN b WHEN :F = 2 THEN c ELSE d END gives
            // open = {2} and tail = c.
            r.tail = e.args[i + 1].get();
            break;
        }
        r.open.push_back(i);
    }
    return r;
}

std::set<int> FlagShaping::unreadOuterJoins(const Select& sel, const Scope& sc,
                                            const std::map<int, std::vector<const Expr*>>& on,
                                            const std::vector<const Expr*>& rest,
                                            const std::vector<OrderItem>* orderBy) const {
    std::set<int> unread;
    // Repeats until a round drops nothing. If source 2 is joined on a column of source 1, round
    // one keeps 1 because 2's conditions read it, then drops 2; round two can drop 1 as well.
    for (bool again = true; again;) {
        again = false;
        for (const auto& [idx, conds] : on) {
            if (unread.count(idx)) continue;
            const Source& src = sc.sources[std::size_t(idx)];
            // Only a named table has a key in the catalog. Without a proven key the join could
            // multiply rows, so it stays even when unread.
            if (src.derived || src.object.empty() || !joinsOnUniqueKey(idx, conds, sc)) continue;
            const int source = idx; // clang before 16 cannot capture a structured binding in a lambda
            auto reads = [&](const Expr* e) { return e && readsSource(*e, source, sc); };
            bool read = std::any_of(rest.begin(), rest.end(), reads) ||
                        std::any_of(sel.groupBy.begin(), sel.groupBy.end(),
                                    [&](const ExprPtr& e) { return reads(e.get()); }) ||
                        reads(sel.having.get());
            for (const SelectItem& it : sel.items)
                read = read || it.star || reads(it.expr.get());
            if (orderBy)
                for (const OrderItem& o : *orderBy)
                    read = read || reads(o.expr.get());
            // A join's own conditions do not count as reads, and neither do those of joins already
            // dropped, since they disappear with them.
            for (const auto& [other, otherConds] : on)
                if (other != idx && !unread.count(other))
                    read = read || std::any_of(otherConds.begin(), otherConds.end(), reads);
            if (read) continue;
            unread.insert(idx);
            again = true;
        }
    }
    return unread;
}

// Every condition is T.column(+) = an expression of other tables, and those columns hold a key of T.
bool FlagShaping::joinsOnUniqueKey(int idx, const std::vector<const Expr*>& conds, const Scope& sc) const {
    std::vector<std::string> columns;
    for (const Expr* c : conds) {
        // Any operator but = could match several rows even on key columns.
        if (c->kind != EK::Compare || c->op != "=") return false;
        const Expr* mine = c->args[0].get();
        const Expr* other = c->args[1].get();
        if (!(mine->kind == EK::Column && mine->outer)) std::swap(mine, other);
        if (!(mine->kind == EK::Column && mine->outer) || resolver_.sourceIndex(*mine, sc) != idx)
            return false;
        // If the other side depended on the same table, the key would not be compared with one
        // fixed value per outer row, and several rows could match.
        if (readsSource(*other, idx, sc)) return false;
        columns.push_back(mine->names.back().key());
    }
    return resolver_.catalog().isUniqueKey(sc.sources[std::size_t(idx)].object, columns);
}

bool FlagShaping::readsSource(const Expr& e, int idx, const Scope& sc) const {
    // A condition already settled is not written out, so the columns in it are not read.
    if (truth(e)) return false;
    const Source& src = sc.sources[std::size_t(idx)];
    if (e.kind == EK::Column) {
        if (e.names.size() == 2) return e.names[0].key() == src.key;
        return e.names.size() == 1 &&
               resolver_.catalog().columnKind(src.object, e.names[0].key()).has_value();
    }
    if (e.kind == EK::Case && !e.hasOperand) {
        const std::size_t end = e.args.size() - (e.hasElse ? 1 : 0);
        for (std::size_t i = 0; i + 1 < end; i += 2) {
            const auto t = truth(*e.args[i]);
            if (t && *t != Truth::True) continue; // a branch never taken
            if (readsSource(*e.args[i], idx, sc) || readsSource(*e.args[i + 1], idx, sc)) return true;
            if (t) return false; // taken always: nothing after it is
        }
        return e.hasElse && readsSource(*e.args.back(), idx, sc);
    }
    for (const auto& a : e.args)
        if (a && readsSource(*a, idx, sc)) return true;
    // A subquery can refer to the outer tables, so its text is searched too.
    return e.sub && queryReadsSource(*e.sub, idx, sc);
}

// Searches each clause of the subquery with the outer scope. A name that really belongs to an
// inner table may count as a read, which at worst keeps a join that could have gone.
bool FlagShaping::queryReadsSource(const Query& q, int idx, const Scope& sc) const {
    auto reads = [&](const Expr* e) { return e && readsSource(*e, idx, sc); };
    for (const WithItem& w : q.with)
        if (queryReadsSource(*w.query, idx, sc)) return true;
    for (const auto& core : q.cores) {
        for (const SelectItem& it : core->items)
            if (reads(it.expr.get())) return true;
        for (const FromItem& f : core->from)
            if (reads(f.on.get()) || (f.sub && queryReadsSource(*f.sub, idx, sc))) return true;
        if (reads(core->where.get()) || reads(core->having.get())) return true;
        for (const ExprPtr& g : core->groupBy)
            if (reads(g.get())) return true;
    }
    for (const OrderItem& o : q.orderBy)
        if (reads(o.expr.get())) return true;
    return false;
}

} // namespace zdb::oracle::detail
