#include "oracle/PostgresEmitter.h"

#include "oracle/DayCounts.h"
#include "oracle/Lexer.h"
#include "oracle/SqlText.h"

#include <set>

namespace zdb::oracle::detail {

namespace {

// Words PostgreSQL reserves that the suite might use as plain names: they are quoted there.
// clang-format off
const std::set<std::string> kPostgresReserved = {
    "ALL", "ANALYSE", "ANALYZE", "AND", "ANY", "ARRAY", "AS", "ASC", "ASYMMETRIC", "BOTH", "CASE", "CAST", "CHECK",
    "COLLATE", "COLUMN", "CONSTRAINT", "CREATE", "CURRENT_CATALOG", "CURRENT_DATE", "CURRENT_ROLE", "CURRENT_TIME",
    "CURRENT_TIMESTAMP", "CURRENT_USER", "DEFAULT", "DEFERRABLE", "DESC", "DISTINCT", "DO", "ELSE", "END", "EXCEPT",
    "FALSE", "FETCH", "FOR", "FOREIGN", "FROM", "GRANT", "GROUP", "HAVING", "IN", "INITIALLY", "INTERSECT", "INTO",
    "LATERAL", "LEADING", "LIMIT", "LOCALTIME", "LOCALTIMESTAMP", "NOT", "NULL", "OFFSET", "ON", "ONLY", "OR",
    "ORDER", "PLACING", "PRIMARY", "REFERENCES", "RETURNING", "SELECT", "SESSION_USER", "SOME", "SYMMETRIC", "TABLE",
    "THEN", "TO", "TRAILING", "TRUE", "UNION", "UNIQUE", "USER", "USING", "VARIADIC", "WHEN", "WHERE", "WINDOW",
    "WITH", "AUTHORIZATION", "BINARY", "COLLATION", "CONCURRENTLY", "CROSS", "FREEZE", "FULL", "ILIKE", "INNER",
    "IS", "ISNULL", "JOIN", "LEFT", "LIKE", "NATURAL", "NOTNULL", "OUTER", "OVERLAPS", "RIGHT", "SIMILAR",
    "TABLESAMPLE", "VERBOSE"};
// clang-format on

// Unquoted names fold to lower case, as the server's objects are named; quoted ones keep their case.
std::string pgIdent(const Ident& id) {
    if (id.quoted) return quoted(id.text);
    const std::string l = lower(id.text);
    if (kPostgresReserved.count(upper(id.text)) || l.find_first_of("#$") != std::string::npos)
        return quoted(l);
    return l;
}

} // namespace

std::string PostgresEmitter::objectName(const std::vector<Ident>& name) const {
    if (name.size() == 2) {
        if (!isSuiteSchema(name[0])) throw TranslationError("unsupported schema: " + name[0].key());
        // the session's private copy, when the server keeps one per session
        std::string local = resolver_.catalog().sessionObject(upper(name[0].text) + "." + name[1].key());
        if (!local.empty()) return local;
        return lower(name[0].text) + "." + pgIdent(name[1]);
    }
    // the engine's own objects live in schema zdb on a server (zdb_server_settings -> zdb.server_settings)
    if (!name[0].quoted && lower(name[0].text).rfind("zdb_", 0) == 0)
        return "zdb." + lower(name[0].text).substr(4);
    return pgIdent(name[0]);
}

std::string PostgresEmitter::ident(const Ident& id) const {
    return pgIdent(id);
}

// Inside a statement a result column takes the name its references fold to.
std::string PostgresEmitter::itemName(const SelectItem& it, bool outermost) const {
    if (outermost) return quoted(Resolver::outputName(it));
    if (it.alias) return ident(*it.alias);
    if (it.expr->kind == EK::Column) return ident(it.expr->names.back());
    return quoted(it.oracleName);
}

// A bare NULL would be text in a derived table and clash with the other branches.
std::string PostgresEmitter::typedNull(ValueKind kind) const {
    switch (kind) {
    case ValueKind::Number:
        return "NULL::numeric";
    case ValueKind::Text:
        return "NULL::text";
    case ValueKind::Date:
        return "NULL::timestamp(0)";
    default:
        return "NULL";
    }
}

// Texts sort by their bytes as Oracle's binary sort does, whatever the database's collation.
std::string PostgresEmitter::orderKey(const Query& q, const Expr& e, const Scope* sc, bool outermost) {
    if (e.kind == EK::Column && e.names.size() == 1) {
        for (const SelectItem& it : q.cores.front()->items) {
            if (it.star || Resolver::outputName(it) != e.names[0].key()) continue;
            if (kindOf(*it.expr, sc) != ValueKind::Text) return itemName(it, outermost);
            // a collation makes the key an expression, which PostgreSQL reads over the input columns; after
            // a UNION only the result column's name is allowed (and sorts by the database's collation)
            if (q.cores.size() > 1) return itemName(it, outermost);
            return operand(*it.expr, sc) + " COLLATE \"C\"";
        }
    }
    const std::string k = expr(e, sc);
    if (e.kind == EK::Number) return k; // a position in the select list
    return kindOf(e, sc) == ValueKind::Text ? operand(e, sc) + " COLLATE \"C\"" : k;
}

std::string PostgresEmitter::dualTable(const FromItem& f) {
    return "(SELECT 'X'::text AS dummy) AS " + (f.alias ? ident(*f.alias) : "dual");
}

// PostgreSQL before 16 wants a name for every derived table.
std::string PostgresEmitter::derivedAlias() {
    return " AS zdb_t" + std::to_string(++derived_);
}

// PostgreSQL binds JOIN tighter than a comma: a join's ON could not see the tables before the comma.
std::string PostgresEmitter::commaBeforeJoins() const {
    return " CROSS JOIN ";
}

std::string PostgresEmitter::placeholder(const Expr& param) const {
    return "$" + std::to_string(param.param);
}
std::string PostgresEmitter::sysdate() const {
    return "(SELECT zdb.sysdate())";
} // once per statement
std::string PostgresEmitter::user() const {
    return "zdb.user()";
}

std::string PostgresEmitter::numberOf(const Expr& e, const Scope* sc) {
    return "zdb.nls_number(" + expr(e, sc) + ")";
}

std::string PostgresEmitter::asText(const Expr& e, const Scope* sc) {
    switch (kindOf(e, sc)) {
    case ValueKind::Number:
        return "zdb.to_char(" + expr(e, sc) + ")";
    case ValueKind::Date:
        return "zdb.date_to_char(" + expr(e, sc) + ")";
    case ValueKind::Text:
        return expr(e, sc);
    default:
        return e.kind == EK::Param ? expr(e, sc) + "::text" : expr(e, sc);
    }
}

std::string PostgresEmitter::toNumber(const Expr& e, const Scope* sc) {
    if (e.kind == EK::Null) return "NULL";
    if (e.kind == EK::Number || kindOf(e, sc) == ValueKind::Number) return expr(e, sc);
    if (e.kind == EK::Param) return expr(e, sc) + "::numeric"; // converted by NLS when bound
    return numberOf(e, sc);
}

// concat() skips NULLs; Oracle has no empty text, so an empty result is NULL.
std::string PostgresEmitter::concat(const std::vector<const Expr*>& parts, const Scope* sc) {
    std::string s = "NULLIF(concat(";
    for (std::size_t i = 0; i < parts.size(); ++i)
        s += (i ? ", " : "") + asText(*parts[i], sc);
    return s + "), '')";
}

std::string PostgresEmitter::arithmetic(const Expr& e, const Scope* sc) {
    const Expr& a = *e.args[0];
    const Expr& b = *e.args[1];
    const ValueKind ka = kindOf(a, sc), kb = kindOf(b, sc);
    if (e.op == "-" && ka == ValueKind::Date && kb == ValueKind::Date)
        return "(EXTRACT(EPOCH FROM " + operand(a, sc) + " - " + operand(b, sc) + ") / 86400)";
    if ((e.op == "+" || e.op == "-") && ka == ValueKind::Date)
        return "(" + operand(a, sc) + " " + e.op + " " + operand(b, sc) + " * INTERVAL '1 day')";
    if (e.op == "+" && kb == ValueKind::Date)
        return "(" + operand(b, sc) + " + " + operand(a, sc) + " * INTERVAL '1 day')";
    const std::string l = ka == ValueKind::Text ? numberOf(a, sc) : operand(a, sc);
    const std::string r = kb == ValueKind::Text ? numberOf(b, sc) : operand(b, sc);
    if (e.op == "/") return "(" + l + "::numeric / " + r + ")";
    return l + " " + e.op + " " + r;
}

// LIKE reads text: a number or a date is turned into text first, as Oracle does.
std::string PostgresEmitter::likeSide(const Expr& e, const Scope* sc) {
    return operandOf(asText(e, sc), e);
}

// PostgreSQL's LIKE takes a backslash as its escape unless told otherwise.
std::string PostgresEmitter::noEscape() const {
    return " ESCAPE ''";
}

std::string PostgresEmitter::nullSafeEquals() const {
    return " IS NOT DISTINCT FROM ";
}

// The interval between the two dates is compared with lo and hi days, which the server reckons once: no
// conversion of each row's interval to a number of days. A side that is the same on every row is reckoned
// once.
std::string PostgresEmitter::dayCount(const Expr& e, const Scope* sc) {
    const auto interval = dayInterval(e, resolver_, sc);
    if (!interval) return "";
    const Expr& days = *e.args[0];
    const auto side = [&](const Expr& x) {
        return sameOnEveryRow(x) ? "(SELECT " + expr(x, sc) + ")" : operand(x, sc);
    };
    const auto bound = [&](const Expr& x) {
        return "(" + compared(x, days, sc) + ")::float8 * INTERVAL '1 day'";
    };
    return "(" + side(*interval->later) + " - " + side(*interval->earlier) + ")" +
           (e.negated ? " NOT BETWEEN " : " BETWEEN ") + bound(*e.args[1]) + " AND " + bound(*e.args[2]);
}

// PKG.FUNC of schema S is the server function s.pkg__func.
std::string PostgresEmitter::routineName(const std::vector<Ident>& names) const {
    std::string s;
    for (std::size_t i = 0; i < names.size(); ++i)
        s += (i == 0 ? "" : i == 1 ? "." : "__") + lower(names[i].text);
    return s;
}

std::string PostgresEmitter::builtin(const Expr& e, const std::string& f, const Scope* sc) {
    auto arg = [&](std::size_t i) { return expr(*e.args[i], sc); };
    auto text = [&](std::size_t i) { return asText(*e.args[i], sc); };
    auto num = [&](std::size_t i) { return toNumber(*e.args[i], sc); };
    auto rest = [&](std::size_t from, auto conv) {
        std::string r;
        for (std::size_t i = from; i < e.args.size(); ++i)
            r += ", " + conv(i);
        return r;
    };
    if (f == "NVL" || f == "COALESCE") {
        arity(e, 2, f == "NVL" ? 2 : 255);
        const ValueKind k = kindOf(*e.args[0], sc);
        std::string r = "COALESCE(" + arg(0);
        for (std::size_t i = 1; i < e.args.size(); ++i)
            r += ", " + convertedTo(*e.args[i], k, sc);
        return r + ")";
    }
    if (f == "NULLIF") {
        arity(e, 2, 2);
        return "NULLIF(" + arg(0) + ", " + arg(1) + ")";
    }
    if (isAggregateName(f)) {
        return aggregate(f, e, sc, [&](const Expr& x) {
            const ValueKind k = kindOf(x, sc);
            if ((f == "SUM" || f == "AVG") && k == ValueKind::Text) return numberOf(x, sc);
            if ((f == "MIN" || f == "MAX") && k == ValueKind::Text) return expr(x, sc) + " COLLATE \"C\"";
            return expr(x, sc);
        });
    }
    if (f == "TO_NUMBER") {
        if (e.args.size() > 1) unsupported("TO_NUMBER with a format");
        arity(e, 1, 1);
        if (e.args[0]->kind == EK::Null) return "NULL::numeric";
        return num(0);
    }
    if (f == "TO_CHAR") {
        arity(e, 1, 2);
        bool date = kindOf(*e.args[0], sc) == ValueKind::Date;
        if (e.args.size() == 2 && e.args[1]->kind == EK::String && looksLikeDateFormat(e.args[1]->text))
            date = true;
        if (date) return "zdb.date_to_char(" + arg(0) + (e.args.size() == 2 ? ", " + text(1) : "") + ")";
        return "zdb.to_char(" + num(0) + (e.args.size() == 2 ? ", " + text(1) : "") + ")";
    }
    if (f == "TRUNC") {
        arity(e, 1, 2);
        if (kindOf(*e.args[0], sc) == ValueKind::Date) {
            requireDayTruncation(e);
            return "date_trunc('day', " + arg(0) + ")";
        }
        return "trunc(" + num(0) + (e.args.size() == 2 ? ", (" + num(1) + ")::int" : "") + ")";
    }
    if (f == "ROUND") {
        arity(e, 1, 2);
        return "round(" + num(0) + (e.args.size() == 2 ? ", (" + num(1) + ")::int" : "") + ")";
    }
    if (f == "ABS") {
        arity(e, 1, 1);
        return "abs(" + num(0) + ")";
    }
    if (f == "LENGTH") {
        arity(e, 1, 1);
        return "length(" + text(0) + ")";
    }
    if (f == "SUBSTR") {
        arity(e, 2, 3);
        return "zdb.substr(" + text(0) + rest(1, num) + ")";
    }
    if (f == "UPPER" || f == "LOWER") {
        arity(e, 1, 1);
        return (f == "UPPER" ? "upper(" : "lower(") + text(0) + ")";
    }
    if (f == "TRIM") {
        arity(e, 1, 1);
        return "NULLIF(btrim(" + text(0) + "), '')";
    }
    if (f == "LTRIM" || f == "RTRIM") {
        arity(e, 1, 2);
        return "NULLIF(" + std::string(f == "LTRIM" ? "ltrim(" : "rtrim(") + text(0) + rest(1, text) +
               "), '')";
    }
    if (f == "REPLACE") {
        arity(e, 2, 3);
        return "zdb.replace(" + text(0) + rest(1, text) + ")";
    }
    throw TranslationError("unsupported function: " + f);
}

} // namespace zdb::oracle::detail
