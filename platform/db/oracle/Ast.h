#pragma once
// Syntax tree of the supported Oracle subset (internal to the adapter).

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zdb::oracle::detail {

struct Query;

struct Ident {
    std::string text;
    bool quoted = false;
    // Oracle's name for it: upper case unless quoted.
    std::string key() const;
};

enum class EK {
    Number,   // text
    String,   // text (never empty: '' parses as Null)
    Null,
    Param,    // param
    Column,   // names: [qualifier,] column; outer = marked (+)
    Star,     // COUNT(*) argument
    Unary,    // op, args[0]
    Binary,   // op in + - * / ||, args[0..1]
    Compare,  // op in = <> < > <= >=, args[0..1]
    And,      // args (two or more)
    Or,       // args
    Not,      // args[0]
    IsNull,   // args[0], negated
    Between,  // args[0..2], negated
    InList,   // args[0] IN (args[1..]), negated
    InQuery,  // args[0] IN (sub), negated
    Like,     // args[0] LIKE args[1] [ESCAPE args[2]], negated
    Exists,   // sub
    Func,     // names (one part for a built-in, more for schema routines), args; distinct
    Subquery, // sub (scalar)
    Case,     // operand? then pairs: args = [operand?] when,then,... [else]; hasOperand, hasElse
    Sysdate,
    User,
};

struct Expr {
    EK kind;
    std::string text;
    std::string op;
    int param = 0;
    std::vector<Ident> names;
    std::vector<std::unique_ptr<Expr>> args;
    std::unique_ptr<Query> sub;
    bool negated = false;
    bool outer = false;
    bool distinct = false;
    bool hasOperand = false;
    bool hasElse = false;
    explicit Expr(EK k) : kind(k) {}
};
using ExprPtr = std::unique_ptr<Expr>;

struct SelectItem {
    ExprPtr expr;                // null for a star
    bool star = false;
    std::optional<Ident> starQualifier;
    std::optional<Ident> alias;
    std::string oracleName;      // the name Oracle reports when there is no alias
};

enum class JoinKind { Comma, Inner, Left };

struct FromItem {
    JoinKind join = JoinKind::Comma;
    ExprPtr on;                  // ANSI join condition
    std::vector<Ident> tableName; // [schema,] object
    std::unique_ptr<Query> sub;  // derived table
    std::optional<Ident> alias;
    bool isDual() const;
};

struct Select {
    bool distinct = false;
    std::vector<SelectItem> items;
    std::vector<FromItem> from;
    ExprPtr where;
    std::vector<ExprPtr> groupBy;
    ExprPtr having;
};

struct OrderItem {
    ExprPtr expr;
    bool desc = false;
    std::string nulls; // "", "FIRST", "LAST"
};

struct WithItem {
    Ident name;
    std::unique_ptr<Query> query;
};

struct Query {
    std::vector<WithItem> with;
    std::vector<std::unique_ptr<Select>> cores;
    std::vector<std::string> setOps; // between cores: UNION, UNION ALL, INTERSECT, EXCEPT
    std::vector<OrderItem> orderBy;
};

enum class SK { Query, Insert, Update, Delete, Call, Null };

struct Statement {
    SK kind = SK::Query;
    std::unique_ptr<Query> query;           // Query; Insert ... SELECT
    std::vector<Ident> table;               // Insert/Update/Delete target; Call: routine name parts
    std::optional<Ident> alias;
    std::vector<Ident> columns;             // Insert column list; Update targets
    std::vector<ExprPtr> values;            // Insert VALUES; Update right-hand sides; Call arguments
    ExprPtr where;
};

} // namespace zdb::oracle::detail
