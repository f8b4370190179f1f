/*
 * Supplies the SQLite spelling for the hooks of EmitterBase: names, conversions, arithmetic, day
 * ranges and built-in functions. Many operations become calls of zdb_ functions, which must be
 * registered on the connection that runs the text. The kind that kindOf reports for an expression
 * decides whether it is converted and by which function. Schemas and built-ins outside the
 * supported set end in a TranslationError.
 */
#include "oracle/SqliteEmitter.h"

#include "oracle/DayCounts.h"
#include "oracle/Lexer.h"
#include "oracle/SqlText.h"

#include <sqlite3.h>

namespace zdb::oracle::detail {

namespace {

// NAME as SQLite reads it: bare when it is a plain name there, quoted otherwise (Oracle lets '#' and any
// quoted character into a name; SQLite does not read them bare).
std::string sqliteName(const std::string& name) {
    bool bare = !name.empty() && !(name[0] >= '0' && name[0] <= '9') &&
                !sqlite3_keyword_check(name.data(), int(name.size()));
    for (const char c : name) {
        // Where char is signed, bytes above 0x7F are negative; the cast lets the last test accept
        // them, so UTF-8 letters stay bare.
        const auto u = static_cast<unsigned char>(c);
        bare = bare && ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' ||
                        u == '$' || u >= 0x80);
    }
    return bare ? name : quoted(name);
}

} // namespace

std::string SqliteEmitter::objectName(const std::vector<Ident>& name) const {
    if (name.size() == 2) {
        if (!isSuiteSchema(name[0])) throw TranslationError("unsupported schema: " + name[0].key());
        // Schema and object are joined before the check for a bare name, so an object called ORDER
        // needs no quotes: zepra__order is no keyword.
        return sqliteName(lower(name[0].text) + "__" + lower(name[1].text));
    }
    return sqliteName(name[0].quoted ? name[0].text : lower(name[0].text));
}

// Quoted names keep their case; unquoted ones that SQLite reserves get quoted in upper case (SQLite compares
// identifiers without regard to ASCII case).
std::string SqliteEmitter::ident(const Ident& id) const {
    if (id.quoted) return quoted(id.text);
    if (sqlite3_keyword_check(id.text.data(), int(id.text.size())) || id.text.find('#') != std::string::npos)
        return quoted(upper(id.text));
    return id.text;
}

std::string SqliteEmitter::itemName(const SelectItem& it, bool) const {
    return quoted(Resolver::outputName(it));
}

// NULL carries no type in SQLite, so the kind is not needed.
std::string SqliteEmitter::typedNull(ValueKind) const {
    return "NULL";
}

std::string SqliteEmitter::orderKey(const Query& q, const Expr& e, const Scope* sc, bool) {
    // A one-part name that equals an output column is written as that name, so the sort uses the
    // select's result. The first core is searched because it names the columns of a compound
    // query. Star items are passed over, and whatever finds no match is written as a full
    // expression.
    if (e.kind == EK::Column && e.names.size() == 1)
        for (const SelectItem& it : q.cores.front()->items)
            if (!it.star && Resolver::outputName(it) == e.names[0].key()) return ident(e.names[0]);
    return expr(e, sc);
}

// A SELECT without FROM is valid in SQLite, so DUAL needs no table.
std::string SqliteEmitter::dualTable(const FromItem&) {
    return "";
}
// SQLite accepts a subquery in FROM without an alias.
std::string SqliteEmitter::derivedAlias() {
    return "";
}
std::string SqliteEmitter::commaBeforeJoins() const {
    return ", ";
}
std::string SqliteEmitter::placeholder(const Expr& param) const {
    return param.text;
}
std::string SqliteEmitter::sysdate() const {
    return "zdb_sysdate()";
}
std::string SqliteEmitter::user() const {
    return "zdb_user()";
}

std::string SqliteEmitter::numberOf(const Expr& e, const Scope* sc) {
    return "zdb_to_number(" + expr(e, sc) + ")";
}

std::string SqliteEmitter::asText(const Expr& e, const Scope* sc) {
    switch (kindOf(e, sc)) {
    case ValueKind::Number:
        return "zdb_to_char(" + expr(e, sc) + ")";
    case ValueKind::Date:
        return "zdb_date_to_char(" + expr(e, sc) + ")";
    // Text and expressions of unknown kind pass through unconverted.
    default:
        return expr(e, sc);
    }
}

std::string SqliteEmitter::toNumber(const Expr& e, const Scope* sc) {
    // NULL and expressions already known to be numbers need no conversion; the rest, unknown kinds
    // included, go through zdb_to_number.
    if (e.kind == EK::Null) return "NULL";
    if (e.kind == EK::Number || kindOf(e, sc) == ValueKind::Number) return expr(e, sc);
    return numberOf(e, sc);
}

std::string SqliteEmitter::concat(const std::vector<const Expr*>& parts, const Scope* sc) {
    std::string s = "zdb_concat(";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // a date in text takes the session's date format, as on the server
        const bool date = kindOf(*parts[i], sc) == ValueKind::Date;
        s += (i ? ", " : "") + (date ? "zdb_date_to_char(" + expr(*parts[i], sc) + ")" : expr(*parts[i], sc));
    }
    return s + ")";
}

// Dates are day numbers, so day arithmetic is plain arithmetic; only division needs a call.
std::string SqliteEmitter::arithmetic(const Expr& e, const Scope* sc) {
    // The operands are separate arguments here and need no parentheses. The other operators are
    // written infix, so operand() has to protect the grouping.
    if (e.op == "/") return "zdb_div(" + expr(*e.args[0], sc) + ", " + expr(*e.args[1], sc) + ")";
    return operand(*e.args[0], sc) + " " + e.op + " " + operand(*e.args[1], sc);
}

std::string SqliteEmitter::likeSide(const Expr& e, const Scope* sc) {
    return operand(e, sc);
}

// In SQLite IS compares any two values and is true for two NULLs, where = would give NULL.
std::string SqliteEmitter::nullSafeEquals() const {
    return " IS ";
}

// "K - TRUNC(d) BETWEEN lo AND hi" as a range of d: TRUNC(d) >= c exactly when d >= CEIL(c), TRUNC(d) <= c
// when d < FLOOR(c) + 1.
std::string SqliteEmitter::dayCount(const Expr& e, const Scope* sc) {
    const auto count = truncatedDayCount(e, resolver_, sc);
    // Empty text tells the caller that the expression does not have this form.
    if (!count) return "";
    const Expr& days = *e.args[0];
    const std::string d = expr(*count->column, sc);
    const std::string first = "(" + expr(*count->first, sc) + ")";
    const std::string lo = "(" + compared(*e.args[1], days, sc) + ")";
    const std::string hi = "(" + compared(*e.args[2], days, sc) + ")";
    // The lower bound gets its CEIL by truncating the negated difference and negating again. With
    // K = 100, lo = 5 and hi = 30 it is -trunc(-70) = 70 and the upper bound is trunc(95) + 1 =
    // 96, so d = 95.9 still counts as 5 days and d = 96 does not. The column stands outside any
    // call, so an index on it can serve the range.
    return "(" + d + " >= -zdb_trunc_date(" + hi + " - " + first + ") AND " + d + " < zdb_trunc_date(" +
           first + " - " + lo + ") + 1)";
}

// PKG.FUNC of schema S is the function s__pkg__func registered on the connection.
std::string SqliteEmitter::routineName(const std::vector<Ident>& names) const {
    std::string s;
    for (std::size_t i = 0; i < names.size(); ++i)
        s += (i == 0 ? "" : "__") + lower(names[i].text);
    return s;
}

// Expects f in upper case and compares it exactly. Each branch checks the argument count before it
// writes the call, so a wrong count fails during translation and not in the database.
std::string SqliteEmitter::builtin(const Expr& e, const std::string& f, const Scope* sc) {
    auto call = [&](const std::string& name) { return name + "(" + list(e.args, 0, sc) + ")"; };
    if (f == "NVL") {
        arity(e, 2, 2);
        return call("IFNULL");
    }
    if (f == "COALESCE") {
        arity(e, 2, 255);
        return call("COALESCE");
    }
    if (f == "NULLIF") {
        arity(e, 2, 2);
        return call("NULLIF");
    }
    if (isAggregateName(f))
        return aggregate(f, e, sc, [&](const Expr& x) { return expr(x, sc); });
    if (f == "TO_NUMBER") {
        // Tested before arity so that a format is reported as unsupported and not as a wrong
        // argument count.
        if (e.args.size() > 1) unsupported("TO_NUMBER with a format");
        arity(e, 1, 1);
        return toNumber(*e.args[0], sc);
    }
    if (f == "TO_CHAR") {
        arity(e, 1, 2);
        bool date = kindOf(*e.args[0], sc) == ValueKind::Date;
        // A literal date format settles the matter when the argument's kind is unknown: TO_CHAR(x,
        // 'DD/MM/YY') is formatted as a date, while '999.99' leaves the choice to the kind. A
        // format that is not a literal has no say.
        if (e.args.size() == 2 && e.args[1]->kind == EK::String && looksLikeDateFormat(e.args[1]->text))
            date = true;
        return call(date ? "zdb_date_to_char" : "zdb_to_char");
    }
    if (f == "TRUNC") {
        arity(e, 1, 2);
        if (kindOf(*e.args[0], sc) == ValueKind::Date) {
            requireDayTruncation(e);
            // The format has been checked to mean the day, so it is left out of the call. An
            // argument not known to be a date takes the numeric path below, where the second
            // argument is passed on.
            return "zdb_trunc_date(" + expr(*e.args[0], sc) + ")";
        }
        return call("zdb_trunc");
    }
    if (f == "SUBSTR") {
        arity(e, 2, 3);
        return call("zdb_substr");
    }
    if (f == "UPPER" || f == "LOWER") {
        arity(e, 1, 1);
        return call(f == "UPPER" ? "zdb_upper" : "zdb_lower");
    }
    if (f == "ABS" || f == "LENGTH") {
        arity(e, 1, 1);
        // These two keep their names and use SQLite's own functions.
        return call(f);
    }
    if (f == "ROUND") {
        arity(e, 1, 2);
        return call("zdb_round");
    }
    if (f == "TRIM") {
        arity(e, 1, 1);
        return call("zdb_trim");
    }
    if (f == "LTRIM" || f == "RTRIM") {
        arity(e, 1, 2);
        return call(f == "LTRIM" ? "zdb_ltrim" : "zdb_rtrim");
    }
    if (f == "REPLACE") {
        arity(e, 2, 3);
        return call("zdb_replace");
    }
    throw TranslationError("unsupported function: " + f);
}

} // namespace zdb::oracle::detail
