/*
 * Recognises a BETWEEN whose subject is a subtraction and hands back its two sides, provided the
 * resolver says both are dates. An empty result means the condition does not have the wanted
 * shape. The pointers refer into the expression passed in, so that tree must outlive them.
 */
#include "oracle/DayCounts.h"

#include "oracle/SqlText.h"

#include <algorithm>

namespace zdb::oracle::detail {

namespace {

// The "a - b" of "a - b BETWEEN lo AND hi", or null.
const Expr* difference(const Expr& between) {
    if (between.kind != EK::Between) return nullptr;
    const Expr& days = *between.args[0];
    return days.kind == EK::Binary && days.op == "-" ? &days : nullptr;
}

} // namespace

std::optional<TruncatedDayCount> truncatedDayCount(const Expr& between, const Resolver& resolver,
                                                   const Scope* sc) {
    const Expr* days = difference(between);
    if (!days || between.negated) return std::nullopt;
    const Expr& k = *days->args[0];
    const Expr& t = *days->args[1];
    // The argument count is tested before args[0] is read, and a TRUNC with a format is refused
    // because it may cut to something other than the day.
    if (!isBuiltin(t, "TRUNC") || t.args.size() != 1 || t.args[0]->kind != EK::Column ||
        resolver.kindOf(*t.args[0], sc) != ValueKind::Date || resolver.kindOf(k, sc) != ValueKind::Date ||
        !sameOnEveryRow(k))
        return std::nullopt;
    return TruncatedDayCount{&k, t.args[0].get()};
}

std::optional<DayInterval> dayInterval(const Expr& between, const Resolver& resolver, const Scope* sc) {
    const Expr* days = difference(between);
    if (!days) return std::nullopt;
    const Expr& a = *days->args[0];
    const Expr& b = *days->args[1];
    if (resolver.kindOf(a, sc) != ValueKind::Date || resolver.kindOf(b, sc) != ValueKind::Date)
        return std::nullopt;
    return DayInterval{&a, &b};
}

bool sameOnEveryRow(const Expr& e) {
    switch (e.kind) {
    case EK::Sysdate:
    case EK::Param:
    case EK::Number:
        return true;
    case EK::Unary:
    case EK::Binary:
        // The check recurses, so SYSDATE - :1 passes while SYSDATE - QTY fails at the column,
        // which lands in the default case.
        return e.op != "||" &&
               std::all_of(e.args.begin(), e.args.end(), [](const ExprPtr& a) { return sameOnEveryRow(*a); });
    case EK::Func:
        return isBuiltin(e, "TRUNC") &&
               std::all_of(e.args.begin(), e.args.end(), [](const ExprPtr& a) { return sameOnEveryRow(*a); });
    default:
        return false;
    }
}

} // namespace zdb::oracle::detail
