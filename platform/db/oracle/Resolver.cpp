/*
 * Finds which source a column belongs to and what kind of value an expression yields by walking
 * the syntax tree and the chain of scopes outwards. The kind of a column comes from the catalog
 * for real tables, or from the defining query for derived and common tables, so kindOf and
 * queryColumn call each other down to the catalog or a literal. Scopes hold plain pointers to
 * queries and parent scopes, which must outlive them. Common tables are read from the levels open
 * at the moment of the call, so these lookups depend on the caller opening and closing queries in
 * step with its walk.
 */
#include "oracle/Resolver.h"

#include "oracle/Lexer.h"
#include "oracle/SqlText.h"

namespace zdb::oracle::detail {

const Query* Resolver::commonTable(const std::vector<Ident>& name) const {
    // A schema-qualified name can't refer to a WITH item.
    if (name.size() != 1) return nullptr;
    for (auto it = ctes_.rbegin(); it != ctes_.rend(); ++it) {
        auto f = it->find(name[0].key());
        if (f != it->end()) return f->second;
    }
    return nullptr;
}

Source Resolver::sourceOf(const FromItem& f, const Scope* parent) const {
    Source s;
    if (f.sub) {
        s.derived = f.sub.get();
        // The parent is the scope around the select, not the select's own, so a derived table
        // doesn't see its neighbours in the same FROM.
        s.derivedParent = parent;
        // Without an alias the key stays empty: its columns are found by bare name only.
        if (f.alias) s.key = f.alias->key();
    } else if (const Query* q = commonTable(f.tableName)) {
        // Tried before objectName, so a WITH item hides a real table of the same name.
        s.derived = q;
        s.derivedParent = parent;
        s.key = f.alias ? f.alias->key() : f.tableName.back().key();
    } else {
        s.object = objectName(f.tableName);
        s.key = f.alias ? f.alias->key() : f.tableName.back().key();
        for (const Ident& part : f.tableName)
            s.suiteName += (s.suiteName.empty() ? "" : ".") + part.key();
    }
    s.qualifier = f.alias ? f.alias : f.sub ? std::nullopt : std::optional<Ident>(f.tableName.back());
    return s;
}

Scope Resolver::scopeOf(const Select& sel, const Scope* parent) const {
    Scope sc;
    sc.parent = parent;
    for (const FromItem& f : sel.from)
        if (!f.isDual()) sc.sources.push_back(sourceOf(f, parent));
    return sc;
}

std::string Resolver::outputName(const SelectItem& it) {
    if (it.alias) return it.alias->key();
    if (it.expr->kind == EK::Column) return it.expr->names.back().key();
    return it.oracleName;
}

std::optional<ValueKind> Resolver::sourceColumn(const Source& s, const std::string& col) const {
    if (s.derived) return queryColumn(*s.derived, col, s.derivedParent);
    return catalog_.columnKind(s.object, col);
}

// The first branch of a UNION alone decides names and kinds. A column that exists but whose kind
// can't be told, such as an aliased placeholder, gives Unknown, while nullopt means there is no
// such column and lets the caller look further.
std::optional<ValueKind> Resolver::queryColumn(const Query& q, const std::string& col,
                                               const Scope* parent) const {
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

bool Resolver::isAliasInScope(const std::string& key, const Scope* sc) const {
    for (; sc; sc = sc->parent)
        for (const Source& s : sc->sources)
            if (s.key == key) return true;
    return false;
}

// A qualified name is matched on its qualifier alone, without checking that the source has the
// column; for a bare name the first source in FROM order that has it wins.
int Resolver::sourceIndex(const Expr& col, const Scope& sc) const {
    if (col.names.size() == 2) {
        for (std::size_t i = 0; i < sc.sources.size(); ++i)
            if (sc.sources[i].key == col.names[0].key()) return int(i);
        return -1;
    }
    for (std::size_t i = 0; i < sc.sources.size(); ++i)
        if (sourceColumn(sc.sources[i], col.names[0].key())) return int(i);
    return -1;
}

std::optional<ValueKind> Resolver::columnKind(const Expr& col, const Scope* sc) const {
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

bool Resolver::isDualDummy(const Expr& col, const Scope* sc) const {
    const std::string name = col.names.back().key();
    if (name != "DUMMY" || columnKind(col, sc)) return false;
    return col.names.size() == 1 || col.names[0].key() == "DUAL";
}

bool Resolver::isRoutineName(const Expr& col, const Scope* sc) const {
    return col.names.size() == 2 && isSuiteSchema(col.names[0]) && !isAliasInScope(col.names[0].key(), sc);
}

ValueKind Resolver::kindOf(const Expr& e, const Scope* sc) const {
    switch (e.kind) {
    case EK::Number:
        return ValueKind::Number;
    case EK::String:
        return ValueKind::Text;
    case EK::Sysdate:
        return ValueKind::Date;
    case EK::User:
        return ValueKind::Text;
    case EK::Column:
        if (isRoutineName(e, sc)) return ValueKind::Unknown;
        if (isDualDummy(e, sc)) return ValueKind::Text;
        return columnKind(e, sc).value_or(ValueKind::Unknown);
    case EK::Unary:
        return kindOf(*e.args[0], sc);
    // SYSDATE - SYSDATE is a Number, SYSDATE - 1 and 1 + SYSDATE are Dates. Other mixes count as
    // Number, even with an Unknown side, as in :1 + 1.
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
        // Chained to sc so that a correlated column resolves; it lives only for this call.
        Scope inner = scopeOf(core, sc);
        return kindOf(*core.items[0].expr, &inner);
    }
    case EK::Case: {
        // With an operand, args holds operand, first WHEN, first THEN; without one, the first
        // result is at index 1. Later branches aren't consulted, so a first result of NULL gives
        // Unknown.
        const std::size_t first = e.hasOperand ? 2 : 1;
        return first < e.args.size() ? kindOf(*e.args[first], sc) : ValueKind::Unknown;
    }
    case EK::Func:
        return functionKind(e, sc);
    default:
        return ValueKind::Unknown;
    }
}

ValueKind Resolver::functionKind(const Expr& e, const Scope* sc) const {
    if (e.names.size() != 1) return ValueKind::Unknown;
    const std::string f = upper(e.names[0].text);
    if (f == "COUNT" || f == "TO_NUMBER" || f == "LENGTH" || f == "SUM" || f == "AVG" || f == "ABS" ||
        f == "ROUND")
        return ValueKind::Number;
    if (f == "TO_CHAR" || f == "SUBSTR" || f == "UPPER" || f == "LOWER" || f == "TRIM" || f == "LTRIM" ||
        f == "RTRIM" || f == "REPLACE")
        return ValueKind::Text;
    // An argument of Unknown kind counts as a number here: TRUNC(:1) is Number.
    if (f == "TRUNC")
        return !e.args.empty() && kindOf(*e.args[0], sc) == ValueKind::Date ? ValueKind::Date
                                                                            : ValueKind::Number;
    if ((f == "MIN" || f == "MAX") && !e.args.empty()) return kindOf(*e.args[0], sc);
    if ((f == "NVL" || f == "COALESCE" || f == "NULLIF") && !e.args.empty()) {
        // The first argument of known kind decides, so NVL(:1, 0) is Number. NULLIF stops after
        // its first argument, the only one it can return.
        for (const auto& a : e.args) {
            const ValueKind k = kindOf(*a, sc);
            if (k != ValueKind::Unknown) return k;
            if (f == "NULLIF") break;
        }
        return ValueKind::Unknown;
    }
    // The first result follows the tested value and the first match: DECODE(x, 1, 'A', 'B') is
    // Text.
    if (f == "DECODE" && e.args.size() >= 3) return kindOf(*e.args[2], sc);
    return ValueKind::Unknown;
}

} // namespace zdb::oracle::detail
