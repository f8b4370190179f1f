#include "oracle/Emitter.h"

#include "oracle/Lexer.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <map>
#include <set>

namespace zdb::oracle::detail {

namespace {

const std::set<std::string> kSuiteSchemas = {"ZEPRA", "ZEPRA_FIS", "ZEPRA_VEN", "ZEPRA_MAT", "ZEPRA_PCP", "ZEPRA_CST"};

bool isSuiteSchema(const Ident& id) { return !id.quoted && kSuiteSchemas.count(upper(id.text)) > 0; }

[[noreturn]] void unsupported(const std::string& what) {
    throw TranslationError("unsupported Oracle construct: " + what);
}

// TRUNC of a date: only to the day, whatever format names it.
void requireDayTruncation(const Expr& trunc) {
    if (trunc.args.size() < 2) return;
    const Expr& fmt = *trunc.args[1];
    const std::string u = fmt.kind == EK::String ? upper(fmt.text) : "";
    if (u != "DD" && u != "DDD" && u != "J") unsupported("TRUNC of a date with a format");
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

// An identifier as SQLite must read it: quoted ones keep their case; unquoted ones that SQLite reserves get
// quoted in upper case (SQLite compares identifiers without regard to ASCII case).
std::string sqliteIdent(const Ident& id) {
    if (id.quoted) return quoted(id.text);
    if (sqlite3_keyword_check(id.text.data(), int(id.text.size())) ||
        id.text.find('#') != std::string::npos)
        return quoted(upper(id.text));
    return id.text;
}

// Words PostgreSQL reserves that the suite might use as plain names: they are quoted there.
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

// An identifier as PostgreSQL must read it: unquoted names fold to lower case there, as the server's objects
// are named; quoted ones keep their case.
std::string pgIdent(const Ident& id) {
    if (id.quoted) return quoted(id.text);
    const std::string l = lower(id.text);
    if (kPostgresReserved.count(upper(id.text)) || l.find_first_of("#$") != std::string::npos) return quoted(l);
    return l;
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
    case EK::Star: return true;
    case EK::Binary: return e.op == "||" || e.op == "/"; // emitted as function calls
    default: return false;
    }
}

struct Scope;

struct Source {
    std::string key;             // how columns qualify it ("" when it cannot be named)
    std::optional<Ident> qualifier; // that name as written
    std::string object;          // SQLite object, for tables and views
    std::string suiteName;       // the suite's name of a table or view, "ZEPRA.V_POSICAO_ETIQUETA"
    const Query* derived = nullptr;
    const Scope* derivedParent = nullptr;
};

struct Scope {
    std::vector<Source> sources;
    const Scope* parent = nullptr;
};

class Emitter {
public:
    Emitter(const Catalog& c, Translation& tr, Target target, const BindShape* shape)
        : catalog_(c), tr_(tr), pg_(target == Target::Postgres), shape_(shape) {}

    std::string statement(const Statement& st) {
        switch (st.kind) {
        case SK::Query: {
            tr_.returnsRows = true;
            return query(*st.query, nullptr, true);
        }
        case SK::Insert: return insert(st);
        case SK::Update: return update(st);
        case SK::Delete: return del(st);
        case SK::Call: return "SELECT " + routine(st.table, st.values, nullptr, true);
        case SK::Null: return "";
        }
        return "";
    }

private:
    const Catalog& catalog_;
    Translation& tr_;
    const bool pg_;
    const BindShape* shape_; // the placeholders' values this translation is for; null for any values
    int derived_ = 0; // unnamed derived tables so far
    int routineJoins_ = 0; // joins written in place of routine calls so far
    std::map<const Expr*, std::string> joinedCalls_; // routine call -> the joined column that gives its value
    std::vector<std::map<std::string, const Query*>> ctes_;

    std::string ident(const Ident& id) const { return pg_ ? pgIdent(id) : sqliteIdent(id); }

    // ---- names ----

    std::string objectName(const std::vector<Ident>& name) const {
        if (name.size() == 2) {
            if (!isSuiteSchema(name[0])) throw TranslationError("unsupported schema: " + name[0].key());
            if (!pg_) return lower(name[0].text) + "__" + lower(name[1].text);
            // the session's private copy, when the server keeps one per session
            std::string local = catalog_.sessionObject(upper(name[0].text) + "." + name[1].key());
            if (!local.empty()) return local;
            return lower(name[0].text) + "." + pgIdent(name[1]);
        }
        // the engine's own objects live in schema zdb on a server (zdb_server_settings -> zdb.server_settings)
        if (pg_ && !name[0].quoted && lower(name[0].text).rfind("zdb_", 0) == 0)
            return "zdb." + lower(name[0].text).substr(4);
        if (pg_) return pgIdent(name[0]);
        return name[0].quoted ? name[0].text : lower(name[0].text);
    }

    const Query* cte(const std::vector<Ident>& name) const {
        if (name.size() != 1) return nullptr;
        for (auto it = ctes_.rbegin(); it != ctes_.rend(); ++it) {
            auto f = it->find(name[0].key());
            if (f != it->end()) return f->second;
        }
        return nullptr;
    }

    // Table reference with the alias Oracle would let columns use.
    std::string tableRef(const std::vector<Ident>& name, const std::optional<Ident>& alias) const {
        if (cte(name)) return ident(name[0]) + (alias ? " AS " + ident(*alias) : "");
        std::string s = objectName(name);
        if (alias)
            s += " AS " + ident(*alias);
        else if (name.size() == 2)
            s += " AS " + ident(name[1]);
        return s;
    }

    Source sourceOf(const FromItem& f, const Scope* parent) const {
        Source s;
        if (f.sub) {
            s.derived = f.sub.get();
            s.derivedParent = parent;
            if (f.alias) s.key = f.alias->key();
        } else if (const Query* q = cte(f.tableName)) {
            s.derived = q;
            s.derivedParent = parent;
            s.key = f.alias ? f.alias->key() : f.tableName.back().key();
        } else {
            s.object = objectName(f.tableName);
            s.key = f.alias ? f.alias->key() : f.tableName.back().key();
            for (const Ident& part : f.tableName) s.suiteName += (s.suiteName.empty() ? "" : ".") + part.key();
        }
        s.qualifier = f.alias ? f.alias : f.sub ? std::nullopt : std::optional<Ident>(f.tableName.back());
        return s;
    }

    Scope scopeOf(const Select& sel, const Scope* parent) const {
        Scope sc;
        sc.parent = parent;
        for (const FromItem& f : sel.from)
            if (!f.isDual()) sc.sources.push_back(sourceOf(f, parent));
        return sc;
    }

    // The result column's name: Oracle's (upper case unless quoted) for what the caller reads; inside a
    // statement on PostgreSQL the name its references fold to.
    std::string itemName(const SelectItem& it, bool outermost) const {
        if (!pg_ || outermost) return quoted(outputName(it));
        if (it.alias) return ident(*it.alias);
        if (it.expr->kind == EK::Column) return ident(it.expr->names.back());
        return quoted(it.oracleName);
    }

    static std::string outputName(const SelectItem& it) {
        if (it.alias) return it.alias->key();
        if (it.expr->kind == EK::Column) return it.expr->names.back().key();
        return it.oracleName;
    }

    std::optional<ValueKind> sourceColumn(const Source& s, const std::string& col) const {
        if (s.derived) return queryColumn(*s.derived, col, s.derivedParent);
        return catalog_.columnKind(s.object, col);
    }

    std::optional<ValueKind> queryColumn(const Query& q, const std::string& col, const Scope* parent) const {
        const Select& core = *q.cores.front();
        Scope sc = scopeOf(core, parent);
        for (const SelectItem& it : core.items) {
            if (it.star) {
                for (const Source& s : sc.sources) {
                    if (it.starQualifier && s.key != it.starQualifier->key()) continue;
                    if (auto k = sourceColumn(s, col)) return k;
                }
            } else if (outputName(it) == col) {
                return kindOf(*it.expr, &sc);
            }
        }
        return std::nullopt;
    }

    bool isAliasInScope(const std::string& key, const Scope* sc) const {
        for (; sc; sc = sc->parent)
            for (const Source& s : sc->sources)
                if (s.key == key) return true;
        return false;
    }

    // Index of the source of this scope that a column belongs to, or -1.
    int sourceIndex(const Expr& col, const Scope& sc) const {
        if (col.names.size() == 2) {
            for (std::size_t i = 0; i < sc.sources.size(); ++i)
                if (sc.sources[i].key == col.names[0].key()) return int(i);
            return -1;
        }
        for (std::size_t i = 0; i < sc.sources.size(); ++i)
            if (sourceColumn(sc.sources[i], col.names[0].key())) return int(i);
        return -1;
    }

    std::optional<ValueKind> columnKind(const Expr& col, const Scope* sc) const {
        const std::string name = col.names.back().key();
        for (; sc; sc = sc->parent) {
            if (col.names.size() == 2) {
                for (const Source& s : sc->sources)
                    if (s.key == col.names[0].key()) return sourceColumn(s, name);
            } else {
                for (const Source& s : sc->sources)
                    if (auto k = sourceColumn(s, name)) return k;
            }
        }
        return std::nullopt;
    }

    // DUAL's one column where DUAL stands alone in FROM and so is left out of the statement: no table in scope
    // has a column of that name.
    bool isDualDummy(const Expr& col, const Scope* sc) const {
        const std::string name = col.names.back().key();
        if (name != "DUMMY" || columnKind(col, sc)) return false;
        return col.names.size() == 1 || col.names[0].key() == "DUAL";
    }

    // A two-part name in an expression is a column when its first part names a table in scope, a routine
    // of a suite schema otherwise.
    bool isRoutineName(const Expr& col, const Scope* sc) const {
        return col.names.size() == 2 && isSuiteSchema(col.names[0]) && !isAliasInScope(col.names[0].key(), sc);
    }

    // ---- kinds ----

    static bool looksLikeDateFormat(const std::string& f) {
        const std::string u = upper(f);
        for (const char* k : {"YY", "MM", "DD", "HH", "MI", "SS", "MON", "RR"})
            if (u.find(k) != std::string::npos) return true;
        return false;
    }

    ValueKind kindOf(const Expr& e, const Scope* sc) const {
        switch (e.kind) {
        case EK::Number: return ValueKind::Number;
        case EK::String: return ValueKind::Text;
        case EK::Sysdate: return ValueKind::Date;
        case EK::User: return ValueKind::Text;
        case EK::Column:
            if (isRoutineName(e, sc)) return ValueKind::Unknown;
            if (isDualDummy(e, sc)) return ValueKind::Text;
            return columnKind(e, sc).value_or(ValueKind::Unknown);
        case EK::Unary: return kindOf(*e.args[0], sc);
        case EK::Binary: {
            if (e.op == "||") return ValueKind::Text;
            const ValueKind l = kindOf(*e.args[0], sc), r = kindOf(*e.args[1], sc);
            if (e.op == "-" && l == ValueKind::Date && r == ValueKind::Date) return ValueKind::Number;
            if ((e.op == "+" || e.op == "-") && l == ValueKind::Date) return ValueKind::Date;
            if (e.op == "+" && r == ValueKind::Date) return ValueKind::Date;
            return ValueKind::Number;
        }
        case EK::Subquery: {
            const Select& core = *e.sub->cores.front();
            if (core.items.empty() || core.items[0].star) return ValueKind::Unknown;
            Scope inner = scopeOf(core, sc);
            return kindOf(*core.items[0].expr, &inner);
        }
        case EK::Case: {
            const std::size_t first = e.hasOperand ? 2 : 1;
            return first < e.args.size() ? kindOf(*e.args[first], sc) : ValueKind::Unknown;
        }
        case EK::Func: {
            if (e.names.size() != 1) return ValueKind::Unknown;
            const std::string f = upper(e.names[0].text);
            if (f == "COUNT" || f == "TO_NUMBER" || f == "LENGTH" || f == "SUM" || f == "AVG" || f == "ABS" ||
                f == "ROUND")
                return ValueKind::Number;
            if (f == "TO_CHAR" || f == "SUBSTR" || f == "UPPER" || f == "LOWER" || f == "TRIM" || f == "LTRIM" ||
                f == "RTRIM" || f == "REPLACE")
                return ValueKind::Text;
            if (f == "TRUNC")
                return !e.args.empty() && kindOf(*e.args[0], sc) == ValueKind::Date ? ValueKind::Date
                                                                                     : ValueKind::Number;
            if ((f == "MIN" || f == "MAX") && !e.args.empty()) return kindOf(*e.args[0], sc);
            if ((f == "NVL" || f == "COALESCE" || f == "NULLIF") && !e.args.empty()) {
                for (const auto& a : e.args) {
                    const ValueKind k = kindOf(*a, sc);
                    if (k != ValueKind::Unknown) return k;
                    if (f == "NULLIF") break;
                }
                return ValueKind::Unknown;
            }
            if (f == "DECODE" && e.args.size() >= 3) return kindOf(*e.args[2], sc);
            return ValueKind::Unknown;
        }
        default: return ValueKind::Unknown;
        }
    }

    void noteBind(const Expr& e, ValueKind k) {
        if (e.kind != EK::Param || k == ValueKind::Unknown) return;
        tr_.bindKinds.emplace(e.param, k); // the first context that tells wins
    }

    // Each side that is a bare placeholder takes the kind of the other side.
    void noteComparison(const Expr& a, const Expr& b, const Scope* sc) {
        if (a.kind == EK::Param) noteBind(a, kindOf(b, sc));
        if (b.kind == EK::Param) noteBind(b, kindOf(a, sc));
    }

    // ---- conditions settled by the bound values ----

    enum class Truth { True, False, Unknown };

    static std::optional<double> numberLiteral(const Expr& e) {
        if (e.kind == EK::Unary && (e.op == "-" || e.op == "+") && e.args[0]->kind == EK::Number) {
            const auto v = numberLiteral(*e.args[0]);
            return v && e.op == "-" ? std::optional<double>(-*v) : v;
        }
        if (e.kind != EK::Number) return std::nullopt;
        double v = 0;
        const char* end = e.text.data() + e.text.size();
        const auto r = std::from_chars(e.text.data(), end, v);
        if (r.ec != std::errc() || r.ptr != end) return std::nullopt;
        return v;
    }

    // A placeholder compared with a number literal: one whose value can decide the statement's shape.
    static bool isShapeComparison(const Expr& e, const Expr** param, const Expr** number) {
        if (e.kind != EK::Compare) return false;
        const Expr* a = e.args[0].get();
        const Expr* b = e.args[1].get();
        if (a->kind != EK::Param) std::swap(a, b);
        if (a->kind != EK::Param || !numberLiteral(*b)) return false;
        *param = a;
        *number = b;
        return true;
    }

    // The value of condition E under the bound values this translation is for (Oracle's three-valued logic);
    // nullopt when it depends on the rows.
    std::optional<Truth> truth(const Expr& e) const {
        switch (e.kind) {
        case EK::Compare: {
            const Expr *param = nullptr, *number = nullptr;
            if (!shape_ || !isShapeComparison(e, &param, &number)) return std::nullopt;
            const auto it = shape_->find(param->param);
            if (it == shape_->end()) return std::nullopt;
            if (!it->second) return Truth::Unknown;
            double a = *it->second, b = *numberLiteral(*number);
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
                if (!t) open = true;
                else if (*t == decisive) return decisive;
                else if (*t == Truth::Unknown) unknown = true;
            }
            if (open) return std::nullopt;
            if (unknown) return Truth::Unknown;
            return e.kind == EK::And ? Truth::True : Truth::False;
        }
        case EK::Not: {
            const auto t = truth(*e.args[0]);
            if (!t || *t == Truth::Unknown) return t;
            return *t == Truth::True ? Truth::False : Truth::True;
        }
        default: return std::nullopt;
        }
    }

    // True when E is NULL on every row whatever the data, under the bound values: a NULL, a searched CASE they
    // settle on a NULL branch, or a column of a derived table (one select) whose item is such. Such a column
    // is written as a NULL, and groups and sorts nothing.
    bool settlesToNull(const Expr& e, const Scope* sc) const {
        if (!shape_) return false;
        switch (e.kind) {
        case EK::Null: return true;
        case EK::Case: {
            if (e.hasOperand) return false;
            const std::size_t end = e.args.size() - (e.hasElse ? 1 : 0);
            for (std::size_t i = 0; i + 1 < end; i += 2) {
                const auto t = truth(*e.args[i]);
                if (!t) return false;
                if (*t == Truth::True) return settlesToNull(*e.args[i + 1], sc);
            }
            return !e.hasElse || settlesToNull(*e.args.back(), sc);
        }
        case EK::Column: {
            if (!sc || isRoutineName(e, sc) || isDualDummy(e, sc)) return false;
            const int idx = sourceIndex(e, *sc);
            if (idx < 0) return false;
            const Source& src = sc->sources[std::size_t(idx)];
            if (!src.derived || src.derived->cores.size() != 1) return false;
            const Select& core = *src.derived->cores.front();
            const Scope inner = scopeOf(core, src.derivedParent);
            for (const SelectItem& it : core.items) {
                if (it.star) return false;
                if (outputName(it) == e.names.back().key()) return settlesToNull(*it.expr, &inner);
            }
            return false;
        }
        default: return false;
        }
    }

    static std::string truthText(Truth t) { return t == Truth::True ? "1 = 1" : t == Truth::False ? "1 = 0" : "NULL"; }

    // NULL of KIND: on PostgreSQL a bare NULL would be text in a derived table and clash with the other branches
    std::string typedNull(ValueKind kind) const {
        if (!pg_) return "NULL";
        switch (kind) {
        case ValueKind::Number: return "NULL::numeric";
        case ValueKind::Text: return "NULL::text";
        case ValueKind::Date: return "NULL::timestamp(0)";
        default: return "NULL";
        }
    }

    // ---- queries ----

    std::string query(const Query& q, const Scope* parent, bool outermost) {
        std::string s;
        ctes_.emplace_back();
        if (!q.with.empty()) {
            s += "WITH ";
            for (std::size_t i = 0; i < q.with.size(); ++i) {
                if (i) s += ", ";
                s += ident(q.with[i].name) + " AS (" + query(*q.with[i].query, parent, false) + ")";
                ctes_.back()[q.with[i].name.key()] = q.with[i].query.get();
            }
            s += " ";
        }
        for (std::size_t i = 0; i < q.cores.size(); ++i) {
            if (i) s += " " + q.setOps[i - 1] + " ";
            s += select(*q.cores[i], parent, outermost && i == 0, i == 0 ? &q.orderBy : nullptr);
        }
        if (!q.orderBy.empty()) {
            Scope sc = scopeOf(*q.cores.front(), parent);
            std::string keys;
            for (const OrderItem& o : q.orderBy) {
                if (q.cores.size() == 1 && sortsNothing(*q.cores.front(), *o.expr, sc)) continue;
                keys += keys.empty() ? " ORDER BY " : ", ";
                keys += orderKey(q, *o.expr, &sc, outermost);
                // Oracle sorts NULLs as the largest value: last ascending, first descending.
                const std::string nulls = o.nulls.empty() ? (o.desc ? "FIRST" : "LAST") : o.nulls;
                keys += o.desc ? " DESC" : " ASC";
                keys += " NULLS " + nulls;
            }
            s += keys;
        }
        ctes_.pop_back();
        return s;
    }

    // True when sort key E of a query whose select is CORE is NULL on every row. A bare name is the result
    // column of that name first, as Oracle reads it.
    bool sortsNothing(const Select& core, const Expr& e, const Scope& sc) const {
        if (e.kind == EK::Column && e.names.size() == 1)
            for (const SelectItem& it : core.items)
                if (!it.star && outputName(it) == e.names[0].key()) return settlesToNull(*it.expr, &sc);
        return settlesToNull(e, &sc);
    }

    // A sort key. A bare name of a result column names that column (as in Oracle); on PostgreSQL texts sort
    // by their bytes as Oracle's binary sort does, whatever the database's collation.
    std::string orderKey(const Query& q, const Expr& e, const Scope* sc, bool outermost) {
        if (!pg_) {
            if (e.kind == EK::Column && e.names.size() == 1)
                for (const SelectItem& it : q.cores.front()->items)
                    if (!it.star && outputName(it) == e.names[0].key()) return ident(e.names[0]);
            return expr(e, sc);
        }
        if (e.kind == EK::Column && e.names.size() == 1) {
            for (const SelectItem& it : q.cores.front()->items) {
                if (it.star || outputName(it) != e.names[0].key()) continue;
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

    static void flattenAnd(const Expr* e, std::vector<const Expr*>& out) {
        if (!e) return;
        if (e->kind == EK::And) {
            for (const auto& a : e->args) flattenAnd(a.get(), out);
        } else {
            out.push_back(e);
        }
    }

    // Columns of E outside subqueries; MARKED_ONLY keeps those written with (+).
    static void columnsOf(const Expr& e, std::vector<const Expr*>& out, bool markedOnly, bool underOr,
                          bool* markUnderOr) {
        if (e.kind == EK::Column) {
            if (!markedOnly || e.outer) out.push_back(&e);
            if (e.outer && underOr && markUnderOr) *markUnderOr = true;
            return;
        }
        const bool orHere = underOr || e.kind == EK::Or || e.kind == EK::Not;
        for (const auto& a : e.args)
            if (a) columnsOf(*a, out, markedOnly, orHere, markUnderOr);
    }

    std::string select(const Select& sel, const Scope* parent, bool outermost, const std::vector<OrderItem>* orderBy) {
        Scope sc = scopeOf(sel, parent);
        const std::vector<std::string> extraJoins = joinRoutineCalls(sel, sc, orderBy);
        std::string s = "SELECT ";
        if (sel.distinct) s += "DISTINCT ";
        bool anyStar = false;
        std::vector<ValueKind> kinds;
        for (std::size_t i = 0; i < sel.items.size(); ++i) {
            const SelectItem& it = sel.items[i];
            if (i) s += ", ";
            if (it.star) {
                anyStar = true;
                s += it.starQualifier ? ident(*it.starQualifier) + ".*" : "*";
                continue;
            }
            s += expr(*it.expr, &sc) + " AS " + itemName(it, outermost);
            if (outermost) kinds.push_back(kindOf(*it.expr, &sc));
        }
        if (outermost) tr_.resultKinds = anyStar ? std::vector<ValueKind>{} : kinds;

        std::vector<const Expr*> where;
        flattenAnd(sel.where.get(), where);
        // conditions the bound values make true say nothing
        where.erase(std::remove_if(where.begin(), where.end(),
                                   [&](const Expr* c) { return truth(*c) == std::optional<Truth>(Truth::True); }),
                    where.end());
        const std::string from = fromClause(sel, sc, where, orderBy, extraJoins);
        if (!from.empty()) s += " FROM " + from;
        if (!where.empty()) {
            s += " WHERE ";
            for (std::size_t i = 0; i < where.size(); ++i) {
                if (i) s += " AND ";
                s += conjunct(*where[i], &sc);
            }
        }
        if (!sel.groupBy.empty()) {
            std::vector<const Expr*> keys;
            for (const ExprPtr& g : sel.groupBy)
                if (!settlesToNull(*g, &sc)) keys.push_back(g.get());
            if (keys.empty()) keys.push_back(sel.groupBy.front().get()); // no rows still group into none
            s += " GROUP BY ";
            for (std::size_t i = 0; i < keys.size(); ++i) s += (i ? ", " : "") + expr(*keys[i], &sc);
        }
        if (sel.having) s += " HAVING " + expr(*sel.having, &sc);
        return s;
    }

    std::string fromItem(const FromItem& f, const Scope& sc) {
        if (f.isDual() && pg_) return "(SELECT 'X'::text AS dummy) AS " + (f.alias ? ident(*f.alias) : "dual");
        if (f.sub) {
            // PostgreSQL before 16 wants a name for every derived table
            const std::string alias = f.alias ? " AS " + ident(*f.alias) : pg_ ? " AS zdb_t" + std::to_string(++derived_) : "";
            return "(" + query(*f.sub, sc.parent, false) + ")" + alias;
        }
        return tableRef(f.tableName, f.alias);
    }

    // FROM list; comma-joined tables that WHERE conditions mark with (+) become LEFT JOINs placed after every
    // table their conditions name; those conditions move from WHERE to the join's ON.
    std::string fromClause(const Select& sel, const Scope& sc, std::vector<const Expr*>& where,
                           const std::vector<OrderItem>* orderBy, const std::vector<std::string>& extraJoins) {
        std::string s = tableList(sel, sc, where, orderBy, !extraJoins.empty());
        for (const std::string& j : extraJoins) s += j;
        return s;
    }

    std::string tableList(const Select& sel, const Scope& sc, std::vector<const Expr*>& where,
                          const std::vector<OrderItem>* orderBy, bool joinsFollow) {
        std::vector<const FromItem*> items;
        for (const FromItem& f : sel.from)
            if (!(f.isDual() && sel.from.size() == 1)) items.push_back(&f);
        if (items.empty()) return "";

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
            for (const Expr* m : marks) {
                const int idx = sourceIndex(*m, sc);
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

        std::string s;
        if (on.empty()) {
            for (std::size_t i = 0; i < items.size(); ++i) {
                const FromItem& f = *items[i];
                if (i) {
                    if (f.join == JoinKind::Comma)
                        // PostgreSQL binds JOIN tighter than a comma: a join after the list must see every table
                        s += pg_ && joinsFollow ? " CROSS JOIN " : ", ";
                    else
                        s += f.join == JoinKind::Left ? " LEFT JOIN " : " JOIN ";
                }
                s += fromItem(f, sc);
                if (f.on) s += " ON " + expr(*f.on, &sc);
            }
            return s;
        }

        const std::set<int> unread = unreadOuterJoins(sel, sc, on, rest, orderBy);
        for (int idx : unread) on.erase(idx);

        std::map<int, std::set<int>> deps;
        for (const auto& [idx, conds] : on) {
            for (const Expr* c : conds) {
                std::vector<const Expr*> cols;
                columnsOf(*c, cols, false, false, nullptr);
                for (const Expr* col : cols) {
                    const int d = sourceIndex(*col, sc);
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
        for (std::size_t k = 0; k < order.size(); ++k) {
            const std::size_t i = order[k];
            const int idx = srcOf[i];
            const bool outer = idx >= 0 && on.count(idx);
            // PostgreSQL binds JOIN tighter than a comma: a join's ON could not see the tables before the comma
            if (k) s += outer ? " LEFT JOIN " : pg_ ? " CROSS JOIN " : ", ";
            s += fromItem(*items[i], sc);
            if (outer) {
                s += " ON ";
                const auto& conds = on[idx];
                for (std::size_t j = 0; j < conds.size(); ++j) {
                    if (j) s += " AND ";
                    s += conjunct(*conds[j], &sc);
                }
            }
        }
        return s;
    }

    // Outer-joined tables (+) that add no row and no value: joined on a unique key, so at most one row matches,
    // and read nowhere once the bound values have settled what they can (an outer join only a disabled
    // listing reads). Settled in rounds, as leaving one out may leave its own join's table unread.
    std::set<int> unreadOuterJoins(const Select& sel, const Scope& sc, const std::map<int, std::vector<const Expr*>>& on,
                                   const std::vector<const Expr*>& rest, const std::vector<OrderItem>* orderBy) const {
        std::set<int> unread;
        for (bool again = true; again;) {
            again = false;
            for (const auto& [idx, conds] : on) {
                if (unread.count(idx)) continue;
                const Source& src = sc.sources[std::size_t(idx)];
                if (src.derived || src.object.empty() || !joinsOnUniqueKey(idx, conds, sc)) continue;
                auto reads = [&](const Expr* e) { return e && readsSource(*e, idx, sc); };
                bool read = std::any_of(rest.begin(), rest.end(), reads) ||
                            std::any_of(sel.groupBy.begin(), sel.groupBy.end(), [&](const ExprPtr& e) { return reads(e.get()); }) ||
                            reads(sel.having.get());
                for (const SelectItem& it : sel.items) read = read || it.star || reads(it.expr.get());
                if (orderBy)
                    for (const OrderItem& o : *orderBy) read = read || reads(o.expr.get());
                for (const auto& [other, otherConds] : on)
                    if (other != idx && !unread.count(other)) read = read || std::any_of(otherConds.begin(), otherConds.end(), reads);
                if (read) continue;
                unread.insert(idx);
                again = true;
            }
        }
        return unread;
    }

    // Every condition is T.column(+) = an expression of other tables, and those columns hold a key of T.
    bool joinsOnUniqueKey(int idx, const std::vector<const Expr*>& conds, const Scope& sc) const {
        std::vector<std::string> columns;
        for (const Expr* c : conds) {
            if (c->kind != EK::Compare || c->op != "=") return false;
            const Expr* mine = c->args[0].get();
            const Expr* other = c->args[1].get();
            if (!(mine->kind == EK::Column && mine->outer)) std::swap(mine, other);
            if (!(mine->kind == EK::Column && mine->outer) || sourceIndex(*mine, sc) != idx) return false;
            if (readsSource(*other, idx, sc)) return false;
            columns.push_back(mine->names.back().key());
        }
        return catalog_.isUniqueKey(sc.sources[std::size_t(idx)].object, columns);
    }

    // Whether E, as this translation will write it, reads a column of source IDX of SC: qualified by its name,
    // or unqualified and a column of it (counted even where an inner table would shadow it).
    bool readsSource(const Expr& e, int idx, const Scope& sc) const {
        if (truth(e)) return false;
        const Source& src = sc.sources[std::size_t(idx)];
        if (e.kind == EK::Column) {
            if (e.names.size() == 2) return e.names[0].key() == src.key;
            return e.names.size() == 1 && catalog_.columnKind(src.object, e.names[0].key()).has_value();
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
        return e.sub && queryReadsSource(*e.sub, idx, sc);
    }

    bool queryReadsSource(const Query& q, int idx, const Scope& sc) const {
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

    // Calls of a routine on a column of this select's tables that the server says reads one row of another
    // table by a column of the same row: each becomes that table's column, through a LEFT JOIN on its unique key
    // (one per table and row read, however many calls share it), so the server joins once instead of calling
    // once per row; or a column of the source itself, where the server keeps the value there. Returns the joins
    // to write after the select's tables.
    std::vector<std::string> joinRoutineCalls(const Select& sel, const Scope& sc, const std::vector<OrderItem>* orderBy) {
        std::vector<const Expr*> calls;
        for (const SelectItem& it : sel.items)
            if (it.expr) routineCalls(*it.expr, calls);
        for (const Expr* e : {sel.where.get(), sel.having.get()})
            if (e) routineCalls(*e, calls);
        for (const ExprPtr& g : sel.groupBy) routineCalls(*g, calls);
        if (orderBy)
            for (const OrderItem& o : *orderBy) routineCalls(*o.expr, calls);
        std::vector<std::string> joins;
        std::map<std::string, std::string> aliases; // join text without alias -> alias
        for (const Expr* call : calls) {
            const Expr& arg = *call->args[0];
            const int idx = sourceIndex(arg, sc);
            if (idx < 0) continue;
            const Source& src = sc.sources[std::size_t(idx)];
            if (src.suiteName.empty() || !src.qualifier) continue;
            std::string routine;
            for (const Ident& part : call->names) routine += (routine.empty() ? "" : ".") + part.key();
            const auto rj = catalog_.routineJoin(routine, src.suiteName, arg.names.back().key());
            if (!rj) continue;
            if (rj->joinObject.empty()) {
                if (catalog_.columnKind(src.object, rj->value))
                    joinedCalls_[call] = ident(*src.qualifier) + "." + ident(Ident{rj->value, false});
                continue;
            }
            if (!catalog_.columnKind(src.object, rj->sourceKey)) continue;
            std::vector<Ident> joinName;
            for (std::size_t from = 0, dot; from <= rj->joinObject.size(); from = dot + 1) {
                dot = rj->joinObject.find('.', from);
                if (dot == std::string::npos) dot = rj->joinObject.size();
                joinName.push_back(Ident{rj->joinObject.substr(from, dot - from), false});
            }
            if (joinName.size() != 2 || !isSuiteSchema(joinName[0])) continue;
            const std::string object = objectName(joinName);
            if (!catalog_.isUniqueKey(object, {rj->joinKey})) continue;
            const std::string on = ident(Ident{rj->joinKey, false}) + " = " + ident(*src.qualifier) + "." +
                                   ident(Ident{rj->sourceKey, false});
            std::string& alias = aliases[object + " " + on];
            if (alias.empty()) {
                alias = "zdb_rj" + std::to_string(++routineJoins_);
                joins.push_back(" LEFT JOIN " + object + " AS " + alias + " ON " + alias + "." + on);
            }
            joinedCalls_[call] = alias + "." + ident(Ident{rj->value, false});
        }
        return joins;
    }

    // Calls of a suite routine with one column for argument in E, outside its subqueries.
    static void routineCalls(const Expr& e, std::vector<const Expr*>& out) {
        if (e.kind == EK::Func && e.names.size() >= 2 && isSuiteSchema(e.names[0]) && e.args.size() == 1 &&
            e.args[0]->kind == EK::Column) {
            out.push_back(&e);
            return;
        }
        for (const auto& a : e.args)
            if (a) routineCalls(*a, out);
    }

    // ---- DML ----

    Scope dmlScope(const Statement& st) const {
        Scope sc;
        Source src;
        src.object = objectName(st.table);
        src.key = st.alias ? st.alias->key() : st.table.back().key();
        sc.sources.push_back(src);
        return sc;
    }

    std::string dmlTable(const Statement& st) const { return tableRef(st.table, st.alias); }

    std::string insert(const Statement& st) {
        const std::string object = objectName(st.table);
        std::string s = "INSERT INTO " + object;
        if (!st.columns.empty()) {
            s += " (";
            for (std::size_t i = 0; i < st.columns.size(); ++i) s += (i ? ", " : "") + ident(st.columns[i]);
            s += ")";
        }
        if (st.query) return s + " " + query(*st.query, nullptr, false);
        if (!st.columns.empty() && st.columns.size() != st.values.size())
            throw TranslationError("INSERT with a different number of columns and values");
        Scope empty;
        s += " VALUES (";
        for (std::size_t i = 0; i < st.values.size(); ++i) {
            if (!st.columns.empty())
                if (auto k = catalog_.columnKind(object, st.columns[i].key())) noteBind(*st.values[i], *k);
            s += (i ? ", " : "") + expr(*st.values[i], &empty);
        }
        return s + ")";
    }

    std::string update(const Statement& st) {
        Scope sc = dmlScope(st);
        std::string s = "UPDATE " + dmlTable(st) + " SET ";
        for (std::size_t i = 0; i < st.columns.size(); ++i) {
            if (auto k = catalog_.columnKind(sc.sources[0].object, st.columns[i].key())) noteBind(*st.values[i], *k);
            s += (i ? ", " : "") + ident(st.columns[i]) + " = " + expr(*st.values[i], &sc);
        }
        if (st.where) s += " WHERE " + expr(*st.where, &sc);
        return s;
    }

    std::string del(const Statement& st) {
        Scope sc = dmlScope(st);
        std::string s = "DELETE FROM " + dmlTable(st);
        if (st.where) s += " WHERE " + expr(*st.where, &sc);
        return s;
    }

    // ---- expressions ----

    // Oracle compares a text with a number as numbers: the text side converts, wherever it stands (a column, a
    // literal, an expression, a subquery). Bare placeholders are converted when bound instead.
    bool textAgainstNumber(const Expr& e, const Expr& other, const Scope* sc) const {
        return e.kind != EK::Param && e.kind != EK::Null && kindOf(e, sc) == ValueKind::Text &&
               kindOf(other, sc) == ValueKind::Number;
    }

    std::string compared(const Expr& e, const Expr& other, const Scope* sc) {
        return textAgainstNumber(e, other, sc) ? numberOf(e, sc) : operand(e, sc);
    }

    std::string betweenSubject(const Expr& e, const Scope* sc) {
        const bool toNum = textAgainstNumber(*e.args[0], *e.args[1], sc) || textAgainstNumber(*e.args[0], *e.args[2], sc);
        return toNum ? numberOf(*e.args[0], sc) : operand(*e.args[0], sc);
    }

    std::string inSubject(const Expr& e, const Scope* sc) {
        for (std::size_t i = 1; i < e.args.size(); ++i)
            if (textAgainstNumber(*e.args[0], *e.args[i], sc)) return numberOf(*e.args[0], sc);
        return operand(*e.args[0], sc);
    }

    // E converted to a number by the session's NLS settings ("invalid number" when it is none).
    std::string numberOf(const Expr& e, const Scope* sc) {
        return (pg_ ? "zdb.nls_number(" : "zdb_to_number(") + expr(e, sc) + ")";
    }

    // E as Oracle turns it into text where text is needed: numbers as TO_CHAR gives them, dates in the session's
    // date format.
    std::string asText(const Expr& e, const Scope* sc) {
        switch (kindOf(e, sc)) {
        case ValueKind::Number: return (pg_ ? "zdb.to_char(" : "zdb_to_char(") + expr(e, sc) + ")";
        case ValueKind::Date: return (pg_ ? "zdb.date_to_char(" : "zdb_date_to_char(") + expr(e, sc) + ")";
        case ValueKind::Text: return expr(e, sc);
        default: return pg_ && e.kind == EK::Param ? expr(e, sc) + "::text" : expr(e, sc);
        }
    }

    // E converted to KIND where Oracle would convert it (a result of DECODE, the second argument of NVL).
    std::string convertedTo(const Expr& e, ValueKind kind, const Scope* sc) {
        const ValueKind k = kindOf(e, sc);
        if (e.kind == EK::Null || kind == ValueKind::Unknown || k == kind || k == ValueKind::Unknown) return expr(e, sc);
        if (kind == ValueKind::Text) return asText(e, sc);
        if (kind == ValueKind::Number && k == ValueKind::Text) return numberOf(e, sc);
        return expr(e, sc);
    }

    // + - * / on PostgreSQL: Oracle's day arithmetic on dates, and division that is never integer division.
    std::string pgArithmetic(const Expr& e, const Scope* sc) {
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

    std::string operand(const Expr& e, const Scope* sc) {
        const std::string s = expr(e, sc);
        return isAtomic(e) ? s : "(" + s + ")";
    }

    // One term of an AND chain: only an OR needs parentheses there.
    std::string conjunct(const Expr& e, const Scope* sc) {
        const std::string s = expr(e, sc);
        return e.kind == EK::Or ? "(" + s + ")" : s;
    }

    std::string list(const std::vector<std::unique_ptr<Expr>>& args, std::size_t from, const Scope* sc) {
        std::string s;
        for (std::size_t i = from; i < args.size(); ++i) s += (i > from ? ", " : "") + expr(*args[i], sc);
        return s;
    }

    static void concatOperands(const Expr& e, std::vector<const Expr*>& out) {
        if (e.kind == EK::Binary && e.op == "||") {
            concatOperands(*e.args[0], out);
            concatOperands(*e.args[1], out);
        } else {
            out.push_back(&e);
        }
    }

    std::string expr(const Expr& e, const Scope* sc) {
        switch (e.kind) {
        case EK::Number: return e.text;
        case EK::String: return literal(e.text);
        case EK::Null: return "NULL";
        case EK::Param: return pg_ ? "$" + std::to_string(e.param) : e.text;
        case EK::Star: return "*";
        case EK::Sysdate: return pg_ ? "(SELECT zdb.sysdate())" : "zdb_sysdate()"; // once per statement
        case EK::User: return pg_ ? "zdb.user()" : "zdb_user()";
        case EK::Column: {
            if (isRoutineName(e, sc)) return routine(e.names, {}, sc, false);
            if (isDualDummy(e, sc)) return "'X'";
            if (settlesToNull(e, sc)) return typedNull(kindOf(e, sc));
            std::string s;
            for (std::size_t i = 0; i < e.names.size(); ++i) s += (i ? "." : "") + ident(e.names[i]);
            return s;
        }
        case EK::Unary: return e.op + operand(*e.args[0], sc);
        case EK::Binary: {
            if (e.op == "||") {
                std::vector<const Expr*> parts;
                concatOperands(e, parts);
                if (pg_) {
                    // concat() skips NULLs; Oracle has no empty text, so an empty result is NULL
                    std::string s = "NULLIF(concat(";
                    for (std::size_t i = 0; i < parts.size(); ++i) s += (i ? ", " : "") + asText(*parts[i], sc);
                    return s + "), '')";
                }
                std::string s = "zdb_concat(";
                for (std::size_t i = 0; i < parts.size(); ++i) {
                    // a date in text takes the session's date format, as on the server
                    const bool date = kindOf(*parts[i], sc) == ValueKind::Date;
                    s += (i ? ", " : "") + (date ? "zdb_date_to_char(" + expr(*parts[i], sc) + ")" : expr(*parts[i], sc));
                }
                return s + ")";
            }
            if (pg_) return pgArithmetic(e, sc);
            if (e.op == "/") return "zdb_div(" + expr(*e.args[0], sc) + ", " + expr(*e.args[1], sc) + ")";
            return operand(*e.args[0], sc) + " " + e.op + " " + operand(*e.args[1], sc);
        }
        case EK::Compare: {
            const Expr *param = nullptr, *number = nullptr;
            if (isShapeComparison(e, &param, &number)) tr_.shapeParams.insert(param->param);
            if (const auto t = truth(e)) return truthText(*t);
            noteComparison(*e.args[0], *e.args[1], sc);
            return compared(*e.args[0], *e.args[1], sc) + " " + e.op + " " + compared(*e.args[1], *e.args[0], sc);
        }
        case EK::And:
        case EK::Or: {
            if (const auto t = truth(e)) return truthText(*t);
            // terms the bound values make neutral (TRUE in AND, FALSE in OR) are left out
            const Truth neutral = e.kind == EK::And ? Truth::True : Truth::False;
            std::string s;
            for (const auto& a : e.args) {
                if (truth(*a) == std::optional<Truth>(neutral)) continue;
                if (!s.empty()) s += e.kind == EK::And ? " AND " : " OR ";
                // AND binds tighter than OR in both dialects
                s += e.kind == EK::And ? conjunct(*a, sc) : expr(*a, sc);
            }
            return s;
        }
        case EK::Not: {
            if (const auto t = truth(e)) return truthText(*t);
            return "NOT " + operand(*e.args[0], sc);
        }
        case EK::IsNull: return operand(*e.args[0], sc) + (e.negated ? " IS NOT NULL" : " IS NULL");
        case EK::Between:
            noteComparison(*e.args[0], *e.args[1], sc);
            noteComparison(*e.args[0], *e.args[2], sc);
            if (const std::string range = dayRange(e, sc); !range.empty()) return range;
            return betweenSubject(e, sc) + (e.negated ? " NOT BETWEEN " : " BETWEEN ") +
                   compared(*e.args[1], *e.args[0], sc) + " AND " + compared(*e.args[2], *e.args[0], sc);
        case EK::InList: {
            std::string items;
            for (std::size_t i = 1; i < e.args.size(); ++i) {
                noteComparison(*e.args[0], *e.args[i], sc);
                items += (i > 1 ? ", " : "") + compared(*e.args[i], *e.args[0], sc);
            }
            return inSubject(e, sc) + (e.negated ? " NOT IN (" : " IN (") + items + ")";
        }
        case EK::InQuery: {
            if (e.args[0]->kind == EK::Param) {
                const Select& core = *e.sub->cores.front();
                if (!core.items.empty() && !core.items[0].star) {
                    Scope inner = scopeOf(core, sc);
                    noteBind(*e.args[0], kindOf(*core.items[0].expr, &inner));
                }
            }
            return operand(*e.args[0], sc) + (e.negated ? " NOT IN (" : " IN (") + query(*e.sub, sc, false) + ")";
        }
        case EK::Like: {
            for (const auto& a : e.args) noteBind(*a, ValueKind::Text);
            // LIKE reads text: on PostgreSQL a number or a date must be turned into text first, as Oracle does
            auto side = [&](const Expr& x) { return pg_ ? operandOf(asText(x, sc), x) : operand(x, sc); };
            std::string s = side(*e.args[0]) + (e.negated ? " NOT LIKE " : " LIKE ") + side(*e.args[1]);
            if (e.args.size() > 2) s += " ESCAPE " + side(*e.args[2]);
            // PostgreSQL's LIKE takes a backslash as its escape unless told otherwise; Oracle's has none
            else if (pg_) s += " ESCAPE ''";
            return s;
        }
        case EK::Exists: return "EXISTS (" + query(*e.sub, sc, false) + ")";
        case EK::Subquery: return "(" + query(*e.sub, sc, false) + ")";
        case EK::Case: {
            if (!e.hasOperand && shape_) return settledCase(e, sc);
            std::string s = "CASE";
            std::size_t i = 0;
            if (e.hasOperand) {
                s += " " + operand(*e.args[0], sc);
                i = 1;
            }
            const std::size_t end = e.args.size() - (e.hasElse ? 1 : 0);
            for (; i + 1 < end; i += 2) {
                if (e.hasOperand) noteComparison(*e.args[0], *e.args[i], sc);
                s += " WHEN " + expr(*e.args[i], sc) + " THEN " + expr(*e.args[i + 1], sc);
            }
            if (e.hasElse) s += " ELSE " + expr(*e.args.back(), sc);
            return s + " END";
        }
        case EK::Func: {
            if (e.names.size() == 1) return builtin(e, sc);
            const auto joined = joinedCalls_.find(&e);
            if (joined != joinedCalls_.end()) return joined->second;
            return routine(e.names, e.args, sc, false);
        }
        }
        return "";
    }

    // "K - TRUNC(d) BETWEEN lo AND hi" with K the same on every row and d a date column, on SQLite, as a range
    // of d: days are numbers there, and TRUNC(d) >= c exactly when d >= CEIL(c), TRUNC(d) <= c when
    // d < FLOOR(c) + 1. The row then pays two comparisons instead of a call; "" when E is not of that form.
    std::string dayRange(const Expr& e, const Scope* sc) {
        const Expr& days = *e.args[0];
        if (days.kind != EK::Binary || days.op != "-") return "";
        if (pg_) return pgDayRange(e, sc);
        if (e.negated) return "";
        const Expr& k = *days.args[0];
        const Expr& t = *days.args[1];
        if (!isBuiltin(t, "TRUNC") || t.args.size() != 1 || t.args[0]->kind != EK::Column ||
            kindOf(*t.args[0], sc) != ValueKind::Date || kindOf(k, sc) != ValueKind::Date || !sameOnEveryRow(k))
            return "";
        const std::string d = expr(*t.args[0], sc);
        const std::string first = "(" + expr(k, sc) + ")";
        const std::string lo = "(" + compared(*e.args[1], days, sc) + ")";
        const std::string hi = "(" + compared(*e.args[2], days, sc) + ")";
        return "(" + d + " >= -zdb_trunc_date(" + hi + " - " + first + ") AND " + d + " < zdb_trunc_date(" + first +
               " - " + lo + ") + 1)";
    }

    // On PostgreSQL, "a - b BETWEEN lo AND hi" of two dates compares the interval between them with lo and hi
    // days, which the server reckons once: no conversion of each row's interval to a number of days. A part
    // that is the same on every row is reckoned once too.
    std::string pgDayRange(const Expr& e, const Scope* sc) {
        const Expr& days = *e.args[0];
        const Expr& a = *days.args[0];
        const Expr& b = *days.args[1];
        if (kindOf(a, sc) != ValueKind::Date || kindOf(b, sc) != ValueKind::Date) return "";
        const auto side = [&](const Expr& x) { return sameOnEveryRow(x) ? "(SELECT " + expr(x, sc) + ")" : operand(x, sc); };
        const auto bound = [&](const Expr& x) {
            return "(" + compared(x, days, sc) + ")::float8 * INTERVAL '1 day'";
        };
        return "(" + side(a) + " - " + side(b) + ")" + (e.negated ? " NOT BETWEEN " : " BETWEEN ") + bound(*e.args[1]) +
               " AND " + bound(*e.args[2]);
    }

    static bool isBuiltin(const Expr& e, const char* name) {
        return e.kind == EK::Func && e.names.size() == 1 && upper(e.names[0].text) == name;
    }

    // Built from SYSDATE, bound values and literals by arithmetic and TRUNC only.
    static bool sameOnEveryRow(const Expr& e) {
        switch (e.kind) {
        case EK::Sysdate:
        case EK::Param:
        case EK::Number: return true;
        case EK::Unary:
        case EK::Binary:
            return e.op != "||" && std::all_of(e.args.begin(), e.args.end(), [](const ExprPtr& a) { return sameOnEveryRow(*a); });
        case EK::Func:
            return isBuiltin(e, "TRUNC") &&
                   std::all_of(e.args.begin(), e.args.end(), [](const ExprPtr& a) { return sameOnEveryRow(*a); });
        default: return false;
        }
    }

    // A searched CASE under known bound values: branches never taken are left out, one always taken ends it.
    std::string settledCase(const Expr& e, const Scope* sc) {
        std::string s = "CASE";
        bool open = false;
        const Expr* tail = e.hasElse ? e.args.back().get() : nullptr;
        const std::size_t end = e.args.size() - (e.hasElse ? 1 : 0);
        for (std::size_t i = 0; i + 1 < end; i += 2) {
            const auto t = truth(*e.args[i]);
            if (t && *t != Truth::True) continue;
            if (t) {
                tail = e.args[i + 1].get();
                break;
            }
            s += " WHEN " + expr(*e.args[i], sc) + " THEN " + expr(*e.args[i + 1], sc);
            open = true;
        }
        if (open) return s + (tail ? " ELSE " + expr(*tail, sc) : "") + " END";
        if (!tail || tail->kind == EK::Null) return typedNull(kindOf(e, sc));
        return operand(*tail, sc);
    }

    // COUNT, SUM, MIN, MAX or AVG of E's argument, written by VALUE. An aggregate of a CASE that is NULL on
    // every branch but one aggregates that branch over the rows that take it: as a FILTER the other rows never
    // reach the aggregate, which on a stock listing is most of the work per box. COUNT of a value that is never
    // NULL counts rows.
    template <typename Value>
    std::string aggregate(const std::string& f, const Expr& e, const Scope* sc, const Value& value) {
        arity(e, 1, 1);
        const Expr* a = e.args[0].get();
        if (a->kind == EK::Star && f != "COUNT") throw TranslationError("syntax error: " + f + "(*)");
        // CASE WHEN c THEN x [ELSE y] END, or DECODE(s, NULL, x[, y]): c is "s IS NULL"
        std::string when, otherwiseWhen;
        const Expr *then = nullptr, *otherwise = nullptr;
        if (a->kind == EK::Case && !a->hasOperand && a->args.size() == (a->hasElse ? 3u : 2u) &&
            !truth(*a->args[0])) {
            when = expr(*a->args[0], sc);
            otherwiseWhen = "(" + when + ") IS NOT TRUE"; // the ELSE is also taken where c is unknown
            then = a->args[1].get();
            otherwise = a->hasElse ? a->args[2].get() : nullptr;
        } else if (isBuiltin(*a, "DECODE") && (a->args.size() == 3 || a->args.size() == 4) &&
                   a->args[1]->kind == EK::Null) {
            const std::string subject = operandOf(expr(*a->args[0], sc), *a->args[0]);
            when = subject + " IS NULL";
            otherwiseWhen = subject + " IS NOT NULL";
            then = a->args[2].get();
            otherwise = a->args.size() == 4 ? a->args[3].get() : nullptr;
        }
        std::string filter;
        if (then && then->kind != EK::Null && (!otherwise || otherwise->kind == EK::Null)) {
            filter = when;
            a = then;
        } else if (then && then->kind == EK::Null && otherwise && otherwise->kind != EK::Null) {
            filter = otherwiseWhen;
            a = otherwise;
        }
        const std::string call = f == "COUNT" && !e.distinct && neverNull(*a)
                                     ? "COUNT(*)"
                                     : f + "(" + (e.distinct ? "DISTINCT " : "") + value(*a) + ")";
        return filter.empty() ? call : call + " FILTER (WHERE " + filter + ")";
    }

    // A literal other than '' (NULL in Oracle), or NVL or COALESCE ending in one.
    static bool neverNull(const Expr& e) {
        if (e.kind == EK::Number || e.kind == EK::Star) return true;
        if (e.kind == EK::String) return !e.text.empty();
        if ((isBuiltin(e, "NVL") || isBuiltin(e, "COALESCE")) && !e.args.empty()) return neverNull(*e.args.back());
        return false;
    }

    std::string routine(const std::vector<Ident>& names, const std::vector<std::unique_ptr<Expr>>& args,
                        const Scope* sc, bool call) {
        if (names.size() < 2 || names.size() > 3 || !isSuiteSchema(names[0])) {
            std::string n;
            for (std::size_t i = 0; i < names.size(); ++i) n += (i ? "." : "") + names[i].key();
            throw TranslationError(call ? "unsupported procedure: " + n : "unsupported function: " + n);
        }
        std::string s;
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (names[i].quoted) unsupported("quoted routine name");
            s += (i == 0 ? "" : i == 1 && pg_ ? "." : "__") + lower(names[i].text);
        }
        Scope empty;
        return s + "(" + list(args, 0, sc ? sc : &empty) + ")";
    }

    static void arity(const Expr& e, std::size_t lo, std::size_t hi) {
        if (e.args.size() < lo || e.args.size() > hi)
            throw TranslationError("wrong number of arguments to " + upper(e.names[0].text));
    }

    std::string toNumber(const Expr& e, const Scope* sc) {
        if (e.kind == EK::Null) return "NULL";
        if (e.kind == EK::Number || kindOf(e, sc) == ValueKind::Number) return expr(e, sc);
        if (pg_ && e.kind == EK::Param) return expr(e, sc) + "::numeric"; // converted by NLS when bound
        return numberOf(e, sc);
    }

    // DECODE as an inline CASE: NULL matches NULL, and a numeric first search value makes the comparison numeric.
    std::string decode(const Expr& e, const Scope* sc) {
        if (e.args.size() < 3) throw TranslationError("wrong number of arguments to DECODE");
        const Expr& subject = *e.args[0];
        const Expr& first = *e.args[1];
        const bool numeric = first.kind != EK::Null && kindOf(first, sc) == ValueKind::Number;
        // every result takes the type of the first one, as Oracle converts them
        const ValueKind resultKind = kindOf(*e.args[2], sc);
        auto result = [&](const Expr& x) { return convertedTo(x, resultKind, sc); };
        if (numeric) noteBind(subject, ValueKind::Number);
        else if (first.kind != EK::Null) noteComparison(subject, first, sc);
        auto search = [&](const Expr& x) { return numeric ? toNumber(x, sc) : expr(x, sc); };
        const std::string subj = numeric ? toNumber(subject, sc) : expr(subject, sc);
        const std::size_t pairsEnd = e.args.size() - ((e.args.size() - 1) % 2);
        bool allLiterals = true;
        for (std::size_t i = 1; i < pairsEnd; i += 2)
            if (e.args[i]->kind != EK::Number && e.args[i]->kind != EK::String) allLiterals = false;
        std::string s;
        if (allLiterals) {
            // subject evaluated once; literals are never NULL
            s = "CASE " + (isAtomic(subject) && !numeric ? subj : "(" + subj + ")");
            for (std::size_t i = 1; i < pairsEnd; i += 2)
                s += " WHEN " + search(*e.args[i]) + " THEN " + result(*e.args[i + 1]);
        } else {
            s = "CASE";
            const std::string lhs = isAtomic(subject) && !numeric ? subj : "(" + subj + ")";
            for (std::size_t i = 1; i < pairsEnd; i += 2) {
                if (e.args[i]->kind == EK::Null)
                    s += " WHEN " + lhs + " IS NULL";
                else
                    s += " WHEN " + lhs + (pg_ ? " IS NOT DISTINCT FROM " : " IS ") +
                         operandOf(search(*e.args[i]), *e.args[i]);
                s += " THEN " + result(*e.args[i + 1]);
            }
        }
        if (pairsEnd < e.args.size()) s += " ELSE " + result(*e.args.back());
        return s + " END";
    }

    static std::string operandOf(const std::string& text, const Expr& e) {
        return isAtomic(e) ? text : "(" + text + ")";
    }

    std::string pgBuiltin(const Expr& e, const std::string& f, const Scope* sc) {
        auto arg = [&](std::size_t i) { return expr(*e.args[i], sc); };
        auto text = [&](std::size_t i) { return asText(*e.args[i], sc); };
        auto num = [&](std::size_t i) { return toNumber(*e.args[i], sc); };
        auto rest = [&](std::size_t from, auto conv) {
            std::string r;
            for (std::size_t i = from; i < e.args.size(); ++i) r += ", " + conv(i);
            return r;
        };
        if (f == "NVL" || f == "COALESCE") {
            arity(e, 2, f == "NVL" ? 2 : 255);
            const ValueKind k = kindOf(*e.args[0], sc);
            std::string r = "COALESCE(" + arg(0);
            for (std::size_t i = 1; i < e.args.size(); ++i) r += ", " + convertedTo(*e.args[i], k, sc);
            return r + ")";
        }
        if (f == "NULLIF") {
            arity(e, 2, 2);
            return "NULLIF(" + arg(0) + ", " + arg(1) + ")";
        }
        if (f == "COUNT" || f == "SUM" || f == "MIN" || f == "MAX" || f == "AVG") {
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
            return "NULLIF(" + std::string(f == "LTRIM" ? "ltrim(" : "rtrim(") + text(0) + rest(1, text) + "), '')";
        }
        if (f == "REPLACE") {
            arity(e, 2, 3);
            return "zdb.replace(" + text(0) + rest(1, text) + ")";
        }
        throw TranslationError("unsupported function: " + f);
    }

    std::string builtin(const Expr& e, const Scope* sc) {
        const std::string f = upper(e.names[0].text);
        if (e.names[0].quoted) throw TranslationError("unsupported function: " + e.names[0].text);
        auto call = [&](const std::string& name) { return name + "(" + list(e.args, 0, sc) + ")"; };
        if (f == "DECODE") return decode(e, sc);
        if (pg_) return pgBuiltin(e, f, sc);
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
        if (f == "COUNT" || f == "SUM" || f == "MIN" || f == "MAX" || f == "AVG")
            return aggregate(f, e, sc, [&](const Expr& x) { return expr(x, sc); });
        if (f == "TO_NUMBER") {
            if (e.args.size() > 1) unsupported("TO_NUMBER with a format");
            arity(e, 1, 1);
            return toNumber(*e.args[0], sc);
        }
        if (f == "TO_CHAR") {
            arity(e, 1, 2);
            bool date = kindOf(*e.args[0], sc) == ValueKind::Date;
            if (e.args.size() == 2 && e.args[1]->kind == EK::String && looksLikeDateFormat(e.args[1]->text))
                date = true;
            return call(date ? "zdb_date_to_char" : "zdb_to_char");
        }
        if (f == "TRUNC") {
            arity(e, 1, 2);
            if (kindOf(*e.args[0], sc) == ValueKind::Date) {
                requireDayTruncation(e);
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
};

} // namespace

std::string emitStatement(const Statement& st, const Catalog& catalog, Translation& tr, Target target,
                          const BindShape* shape) {
    Emitter em(catalog, tr, target, shape);
    return em.statement(st);
}

} // namespace zdb::oracle::detail
