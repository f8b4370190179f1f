#pragma once
// Routine joins (internal to the adapter): calls of a routine on a column of a select's tables that the
// server says reads one row of another table by a column of the same row become that table's column, through
// a LEFT JOIN on its unique key (one per table and row read, however many calls share it), so the database
// joins once instead of calling once per row; or a column of the source itself, where the server keeps the
// value there.

#include "oracle/Ast.h"
#include "oracle/Resolver.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zdb::oracle::detail {

class RoutineCallJoins {
public:
    // A LEFT JOIN written after a select's tables: OBJECT AS ALIAS ON ALIAS.JOIN_KEY = SOURCE.SOURCE_KEY.
    struct Join {
        std::string object; // the target's name of the table read
        std::string alias;  // zdb_rjN, numbered through the statement
        std::string joinKey;
        Ident source; // the qualifier of the table the routine's argument belongs to
        std::string sourceKey;
    };
    // The column that gives a call's value: TABLE.COLUMN (a source of the select) or ALIAS.COLUMN (a join).
    struct Value {
        std::optional<Ident> table;
        std::string alias;
        std::string column;
    };

    explicit RoutineCallJoins(const Resolver& resolver) : resolver_(resolver) {}

    // Finds the calls in SEL (its list, WHERE, HAVING, GROUP BY and ORDER BY, outside subqueries) that read
    // through a join, remembers each one's value, and returns the joins to write after SEL's tables.
    std::vector<Join> plan(const Select& sel, const Scope& sc, const std::vector<OrderItem>* orderBy);

    // The column that gives CALL's value, when plan() found one.
    const Value* valueOf(const Expr& call) const {
        const auto it = values_.find(&call);
        return it == values_.end() ? nullptr : &it->second;
    }

private:
    const Resolver& resolver_;
    int joins_ = 0;                       // joins written so far in the statement
    std::map<const Expr*, Value> values_; // routine call -> the column that gives its value
};

} // namespace zdb::oracle::detail
