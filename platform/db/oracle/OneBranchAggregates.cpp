/*
 * Reduces a one-WHEN CASE and a DECODE on NULL to the same three pointers, then picks branch and
 * test by which side is NULL. The pointers lead into the caller's expression, which must outlive
 * the result.
 */
#include "oracle/OneBranchAggregates.h"

#include "oracle/SqlText.h"

namespace zdb::oracle::detail {

std::optional<OneBranch> oneBranch(const Expr& a, const FlagShaping& shaping) {
    const Expr *condition = nullptr, *then = nullptr, *otherwise = nullptr;
    bool isCase = false;
    if (a.kind == EK::Case && !a.hasOperand && a.args.size() == (a.hasElse ? 3u : 2u) &&
        !shaping.truth(*a.args[0])) {
        isCase = true;
        condition = a.args[0].get();
        then = a.args[1].get();
        otherwise = a.hasElse ? a.args[2].get() : nullptr;
    } else if (isBuiltin(a, "DECODE") && (a.args.size() == 3 || a.args.size() == 4) &&
               a.args[1]->kind == EK::Null) {
        condition = a.args[0].get();
        then = a.args[2].get();
        otherwise = a.args.size() == 4 ? a.args[3].get() : nullptr;
    } else {
        return std::nullopt;
    }
    if (then->kind != EK::Null && (!otherwise || otherwise->kind == EK::Null))
        return OneBranch{then, condition, isCase ? OneBranch::Test::Holds : OneBranch::Test::IsNull};
    // The mirrored case: CASE WHEN c THEN NULL ELSE x END gives x with NotTrue, DECODE(s, NULL,
    // NULL, x) gives x with IsNotNull.
    if (then->kind == EK::Null && otherwise && otherwise->kind != EK::Null)
        return OneBranch{otherwise, condition,
                         isCase ? OneBranch::Test::NotTrue : OneBranch::Test::IsNotNull};
    return std::nullopt;
}

bool neverNull(const Expr& e) {
    if (e.kind == EK::Number || e.kind == EK::Star) return true;
    if (e.kind == EK::String) return !e.text.empty();
    // The last argument decides, as it is the fallback: NVL(a, NVL(b, 0)) recurses down to 0 and
    // is true.
    if ((isBuiltin(e, "NVL") || isBuiltin(e, "COALESCE")) && !e.args.empty())
        return neverNull(*e.args.back());
    return false;
}

} // namespace zdb::oracle::detail
