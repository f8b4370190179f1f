/*
 * Spells names and literals as SQL text and answers small questions about parsed expressions, with
 * no state but a constant set of schema names. The refusals (unsupported, requireDayTruncation,
 * arity) throw TranslationError, so a caller that gets control back can go on. What isAtomic
 * accepts is written by operandOf without parentheses, so its list must agree with how the
 * emitters spell each kind.
 */
#include "oracle/SqlText.h"

#include "oracle/Lexer.h"
#include "oracle/Translation.h"

#include <charconv>
#include <set>

namespace zdb::oracle::detail {

namespace {

const std::set<std::string> kSuiteSchemas = {"ZEPRA",     "ZEPRA_FIS", "ZEPRA_VEN",
                                             "ZEPRA_MAT", "ZEPRA_PCP", "ZEPRA_CST"};

} // namespace

bool isSuiteSchema(const Ident& id) {
    // A quoted name never counts as a suite schema, even when its text matches.
    return !id.quoted && kSuiteSchemas.count(upper(id.text)) > 0;
}

void unsupported(const std::string& what) {
    throw TranslationError("unsupported Oracle construct: " + what);
}

std::string quoted(const std::string& s) {
    std::string r = "\"";
    for (char c : s) {
        if (c == '"') r += '"';
        r += c;
    }
    return r + "\"";
}

std::string literal(const std::string& s) {
    std::string r = "'";
    for (char c : s) {
        if (c == '\'') r += '\'';
        r += c;
    }
    return r + "'";
}

bool isAtomic(const Expr& e) {
    switch (e.kind) {
    case EK::Number:
    case EK::String:
    case EK::Null:
    case EK::Param:
    case EK::Column:
    case EK::Func:
    case EK::Subquery:
    case EK::Case:
    case EK::Sysdate:
    case EK::User:
    case EK::Star:
        return true;
    case EK::Binary:
        // As an operand, a / b stays as it is, while a + b becomes (a + b) and keeps its grouping.
        return e.op == "||" || e.op == "/"; // emitted as function calls
    default:
        return false;
    }
}

std::string operandOf(const std::string& text, const Expr& e) {
    return isAtomic(e) ? text : "(" + text + ")";
}

bool isBuiltin(const Expr& e, const char* name) {
    return e.kind == EK::Func && e.names.size() == 1 && upper(e.names[0].text) == name;
}

bool isAggregateName(const std::string& f) {
    return f == "COUNT" || f == "SUM" || f == "MIN" || f == "MAX" || f == "AVG";
}

std::optional<double> numberLiteral(const Expr& e) {
    // Only one sign directly before a number is taken: -5 gives -5, but a sign on an already
    // signed number falls through to nullopt.
    if (e.kind == EK::Unary && (e.op == "-" || e.op == "+") && e.args[0]->kind == EK::Number) {
        const auto v = numberLiteral(*e.args[0]);
        return v && e.op == "-" ? std::optional<double>(-*v) : v;
    }
    if (e.kind != EK::Number) return std::nullopt;
    double v = 0;
    const char* end = e.text.data() + e.text.size();
    const auto r = std::from_chars(e.text.data(), end, v);
    // Text that is only partly a number, or out of range for a double, counts as no literal.
    if (r.ec != std::errc() || r.ptr != end) return std::nullopt;
    return v;
}

bool looksLikeDateFormat(const std::string& f) {
    const std::string u = upper(f);
    for (const char* k : {"YY", "MM", "DD", "HH", "MI", "SS", "MON", "RR"})
        if (u.find(k) != std::string::npos) return true;
    return false;
}

void requireDayTruncation(const Expr& trunc) {
    if (trunc.args.size() < 2) return;
    const Expr& fmt = *trunc.args[1];
    // A format that is not a string literal becomes "" here and is refused, since its value is
    // unknown during translation. Leaving the format out is accepted above.
    const std::string u = fmt.kind == EK::String ? upper(fmt.text) : "";
    if (u != "DD" && u != "DDD" && u != "J") unsupported("TRUNC of a date with a format");
}

void arity(const Expr& e, std::size_t lo, std::size_t hi) {
    if (e.args.size() < lo || e.args.size() > hi)
        throw TranslationError("wrong number of arguments to " + upper(e.names[0].text));
}

void flattenAnd(const Expr* e, std::vector<const Expr*>& out) {
    if (!e) return;
    if (e->kind == EK::And) {
        // Nested ANDs are opened left to right, so a AND (b AND c) yields a, b, c in that order;
        // an OR stays one conjunct.
        for (const auto& a : e->args)
            flattenAnd(a.get(), out);
    } else {
        out.push_back(e);
    }
}

} // namespace zdb::oracle::detail
