#pragma once
// What the SQLite and PostgreSQL emitters share (internal to the adapter): the walk over a parsed statement,
// Oracle's conversions in comparisons, DECODE, and the rewrite passes applied as each select is written. Each
// emitter supplies how its dialect spells names, values, calls and the built-in functions.

#include "oracle/Ast.h"
#include "oracle/Catalog.h"
#include "oracle/FlagShaping.h"
#include "oracle/GroupKeys.h"
#include "oracle/Resolver.h"
#include "oracle/RoutineCallJoins.h"
#include "oracle/Translation.h"

#include <functional>
#include <string>
#include <vector>

namespace zdb::oracle::detail {

class EmitterBase : public ObjectNames {
public:
    EmitterBase(const Catalog& catalog, Translation& tr, const BindShape* shape)
        : resolver_(catalog, *this), shaping_(resolver_, shape), routineJoins_(resolver_), groupKeys_(resolver_),
          tr_(tr) {}
    EmitterBase(const EmitterBase&) = delete;
    EmitterBase& operator=(const EmitterBase&) = delete;

    // The text of ST; fills the translation's bindKinds, shapeParams and, for the outermost query,
    // returnsRows and resultKinds. "" for a statement that does nothing (NULL; in a block).
    std::string statement(const Statement& st);

protected:
    // ---- what each dialect spells its own way ----

    // An identifier as the dialect must read it.
    virtual std::string ident(const Ident& id) const = 0;
    // Result column IT's name: OUTERMOST is the statement's own result, named as Oracle names it.
    virtual std::string itemName(const SelectItem& it, bool outermost) const = 0;
    // NULL of KIND where the dialect needs the type of a NULL that stands for a column.
    virtual std::string typedNull(ValueKind kind) const = 0;
    // Sort key E of query Q (a bare name of a result column names that column, as in Oracle).
    virtual std::string orderKey(const Query& q, const Expr& e, const Scope* sc, bool outermost) = 0;
    // DUAL among other tables; the alias a derived table takes when it has none ("" for none).
    virtual std::string dualTable(const FromItem& f) = 0;
    virtual std::string derivedAlias() = 0;
    // What joins two comma-separated tables when JOINs follow in the same FROM.
    virtual std::string commaBeforeJoins() const = 0;
    virtual std::string placeholder(const Expr& param) const = 0;
    virtual std::string sysdate() const = 0;
    virtual std::string user() const = 0;
    // E converted to a number by the session's NLS settings ("invalid number" when it is none).
    virtual std::string numberOf(const Expr& e, const Scope* sc) = 0;
    // E as Oracle turns it into text where text is needed: numbers as TO_CHAR gives them, dates in the
    // session's date format.
    virtual std::string asText(const Expr& e, const Scope* sc) = 0;
    // E where a number is needed (TO_NUMBER, arithmetic on a DECODE's numeric subject).
    virtual std::string toNumber(const Expr& e, const Scope* sc) = 0;
    // a || b || ...: NULLs are skipped, dates take the session's format, an empty result is NULL.
    virtual std::string concat(const std::vector<const Expr*>& parts, const Scope* sc) = 0;
    // + - * / : Oracle's day arithmetic on dates, and division that is never integer division.
    virtual std::string arithmetic(const Expr& e, const Scope* sc) = 0;
    // One side of LIKE, which reads text.
    virtual std::string likeSide(const Expr& e, const Scope* sc) = 0;
    // What a LIKE without ESCAPE needs so that no character escapes, as in Oracle ("" where none escapes).
    virtual std::string noEscape() const { return {}; }
    // The NULL-safe equality DECODE compares with when a search value may be NULL.
    virtual std::string nullSafeEquals() const = 0;
    // A day count between bounds written without a per-row reckoning; "" when BETWEEN E is not of that form.
    virtual std::string dayCount(const Expr& e, const Scope* sc) = 0;
    // The name of a routine of a suite schema (two or three parts, validated).
    virtual std::string routineName(const std::vector<Ident>& names) const = 0;
    // A built-in function F (upper case) other than DECODE.
    virtual std::string builtin(const Expr& e, const std::string& f, const Scope* sc) = 0;
    // The dialect reads a column a grouped select does not group by (the value of any row of the group), so
    // group keys the others settle can be left out.
    virtual bool readsUngroupedColumns() const { return false; }

    // ---- shared by both dialects ----

    std::string query(const Query& q, const Scope* parent, bool outermost);
    std::string expr(const Expr& e, const Scope* sc);
    // E in parentheses unless it is atomic.
    std::string operand(const Expr& e, const Scope* sc);
    // E compared with OTHER: a text side converts to a number when OTHER is one, as Oracle does.
    std::string compared(const Expr& e, const Expr& other, const Scope* sc);
    // E converted to KIND where Oracle would convert it (a result of DECODE, the second argument of NVL).
    std::string convertedTo(const Expr& e, ValueKind kind, const Scope* sc);
    // Arguments FROM.. of ARGS, comma-separated.
    std::string list(const std::vector<std::unique_ptr<Expr>>& args, std::size_t from, const Scope* sc);
    // COUNT, SUM, MIN, MAX or AVG F of E's argument, its value written by VALUE; one-branch arguments as
    // FILTER.
    std::string aggregate(const std::string& f, const Expr& e, const Scope* sc,
                          const std::function<std::string(const Expr&)>& value);
    ValueKind kindOf(const Expr& e, const Scope* sc) const { return resolver_.kindOf(e, sc); }

    Resolver resolver_;
    FlagShaping shaping_;

private:
    // NUMERICITEMS: the select list's texts are read as numbers (the items of an IN's subquery whose subject
    // is a number).
    std::string select(const Select& sel, const Scope* parent, bool outermost,
                       const std::vector<OrderItem>* orderBy, bool numericItems = false);
    std::string fromClause(const Select& sel, const Scope& sc, std::vector<const Expr*>& where,
                           const std::vector<OrderItem>* orderBy, bool joinsFollow);
    std::string fromItem(const FromItem& f, const Scope& sc);
    std::string tableRef(const std::vector<Ident>& name, const std::optional<Ident>& alias) const;
    bool sortsNothing(const Select& core, const Expr& e, const Scope& sc) const;
    std::string insert(const Statement& st);
    std::string update(const Statement& st);
    std::string del(const Statement& st);
    Scope dmlScope(const Statement& st) const;
    std::string column(const Expr& e, const Scope* sc);
    std::string binary(const Expr& e, const Scope* sc);
    std::string comparison(const Expr& e, const Scope* sc);
    std::string between(const Expr& e, const Scope* sc);
    std::string betweenSubject(const Expr& e, const Scope* sc);
    std::string inQuery(const Expr& e, const Scope* sc);
    std::string conjunct(const Expr& e, const Scope* sc);
    std::string caseExpr(const Expr& e, const Scope* sc);
    std::string settledCase(const Expr& e, const Scope* sc);
    std::string function(const Expr& e, const Scope* sc);
    std::string routine(const std::vector<Ident>& names, const std::vector<std::unique_ptr<Expr>>& args,
                        const Scope* sc, bool call);
    std::string decode(const Expr& e, const Scope* sc);
    bool textAgainstNumber(const Expr& e, const Expr& other, const Scope* sc) const;
    void noteBind(const Expr& e, ValueKind k);
    void noteComparison(const Expr& a, const Expr& b, const Scope* sc);

    RoutineCallJoins routineJoins_;
    GroupKeys groupKeys_;
    Translation& tr_;
    // The subquery of an IN whose subject is a number: its text items are read as numbers.
    const Query* numericItemsOf_ = nullptr;
};

} // namespace zdb::oracle::detail
