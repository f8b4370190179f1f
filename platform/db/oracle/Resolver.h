#pragma once
// What the names of a statement refer to and what kind of value each expression has (internal to the
// adapter): the tables in scope of each select, their columns, and Oracle's idea of the type of a value.

#include "oracle/Ast.h"
#include "oracle/Catalog.h"
#include "oracle/ValueKind.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zdb::oracle::detail {

struct Scope;

// A table, view, common table or derived table in a select's FROM.
struct Source {
    std::string key;                // how columns qualify it ("" when it cannot be named)
    std::optional<Ident> qualifier; // that name as written
    std::string object;             // the target's object, for tables and views
    std::string suiteName;          // the suite's name of a table or view, "ZEPRA.V_POSICAO_ETIQUETA"
    const Query* derived = nullptr;
    const Scope* derivedParent = nullptr;
};

// The sources of one select, inside those of the selects around it.
struct Scope {
    std::vector<Source> sources;
    const Scope* parent = nullptr;
};

// How the target names a table or view of the suite (an emitter's choice).
class ObjectNames {
public:
    virtual ~ObjectNames() = default;
    // The target's name of the object NAME ([schema,] object) as written; throws for a schema outside the
    // suite.
    virtual std::string objectName(const std::vector<Ident>& name) const = 0;
};

class Resolver {
public:
    Resolver(const Catalog& catalog, const ObjectNames& names) : catalog_(catalog), names_(names) {}

    const Catalog& catalog() const { return catalog_; }
    std::string objectName(const std::vector<Ident>& name) const { return names_.objectName(name); }

    // Common tables: a query opens a level, each WITH item is added once written, so it cannot see itself.
    void openQuery() { ctes_.emplace_back(); }
    void closeQuery() { ctes_.pop_back(); }
    void addCommonTable(const Ident& name, const Query* q) { ctes_.back()[name.key()] = q; }
    // The common table a one-part NAME refers to, innermost first; null when it names none.
    const Query* commonTable(const std::vector<Ident>& name) const;

    Source sourceOf(const FromItem& f, const Scope* parent) const;
    // The sources of SEL's FROM (DUAL left out), inside PARENT.
    Scope scopeOf(const Select& sel, const Scope* parent) const;

    // The name Oracle gives result column IT: its alias, its column's name, or the expression's text.
    static std::string outputName(const SelectItem& it);

    // Kind of column COL (Oracle's name) of source S, or of query Q's result; nullopt when it has none.
    std::optional<ValueKind> sourceColumn(const Source& s, const std::string& col) const;
    std::optional<ValueKind> queryColumn(const Query& q, const std::string& col, const Scope* parent) const;

    // Index of the source of SC (this level only) that column COL belongs to, or -1.
    int sourceIndex(const Expr& col, const Scope& sc) const;
    // Kind of column COL looked up from SC outwards; nullopt when no source has it.
    std::optional<ValueKind> columnKind(const Expr& col, const Scope* sc) const;
    // DUAL's one column where DUAL stands alone in FROM and so is left out of the statement: no table in
    // scope has a column of that name.
    bool isDualDummy(const Expr& col, const Scope* sc) const;
    // A two-part name in an expression is a column when its first part names a table in scope, a routine
    // of a suite schema otherwise.
    bool isRoutineName(const Expr& col, const Scope* sc) const;

    // The kind Oracle gives the value of E: literals, columns, the results of operators and built-ins;
    // Unknown where it cannot be told before the statement runs (placeholders, routines).
    ValueKind kindOf(const Expr& e, const Scope* sc) const;

private:
    bool isAliasInScope(const std::string& key, const Scope* sc) const;
    ValueKind functionKind(const Expr& e, const Scope* sc) const;

    const Catalog& catalog_;
    const ObjectNames& names_;
    std::vector<std::map<std::string, const Query*>> ctes_;
};

} // namespace zdb::oracle::detail
