#pragma once
// Group keys that other keys settle (internal to the adapter). A select that groups by a product's number,
// code and name, and by the line the product's row joins on the line's key, makes the database compare
// every key on every row, names included, although the number alone tells the groups apart. The keys the
// others settle row by row are left out, so each row is compared on what tells it apart. Only for a dialect
// that reads a column it does not group by (SQLite does; PostgreSQL refuses it).
//
// A column is settled by others when it follows from them on every row the select reads:
//  - an equality of two columns of the same kind in WHERE or an inner join's ON (not one marked (+));
//  - every column of a table whose unique key (the catalog's) is covered by settled columns that hold no
//    NULL (those in such an equality, or declared NOT NULL), so the key finds one row;
//  - literals, placeholders and built-in functions and operators of settled values (not aggregates, not
//    routines, which may read anything);
//  - a column of a derived table or of a view (the catalog gives the view's query) that is, in its query,
//    a settled value; not when the derived table or view is outer-joined (its columns are
//    then NULL on rows it does not match); union queries and views with their own column list say nothing.

#include "oracle/Ast.h"
#include "oracle/Resolver.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace zdb::oracle::detail {

class GroupKeys {
public:
    explicit GroupKeys(const Resolver& resolver) : resolver_(resolver) {}

    // KEYS (SEL's group keys, in scope SC) without those the others settle; never empty when KEYS is not.
    // Texts are left out first, as they cost the most to compare, and keys ORDERBY sorts by last.
    std::vector<const Expr*> needed(const Select& sel, const Scope& sc, const std::vector<const Expr*>& keys,
                                    const std::vector<OrderItem>* orderBy = nullptr);

private:
    // A column of one select: its source's index in the select's scope and its name ("*": every column).
    using Column = std::pair<int, std::string>;
    struct Level {
        const Select* sel = nullptr;
        Scope scope;
        std::vector<std::pair<Column, Column>> equalities;
        std::set<int> outer; // sources joined LEFT or marked (+): NULL where nothing matches
    };

    Level level(const Select& sel, Scope scope) const;
    // The columns of L that KNOWN settle.
    std::set<Column> closure(const Level& l, std::set<Column> known, int depth);
    // The one select of source S (a derived table or a view), with its scope; null when it has no single one.
    const Level* inner(const Level& l, int source);
    // The column E is (TO_NUMBER of a number is that number), when it is one of L's.
    std::optional<Column> columnOf(const Expr& e, const Level& l) const;
    // E has one value wherever the columns KNOWN have theirs.
    bool settles(const std::set<Column>& known, const Expr& e, const Level& l) const;

    const Resolver& resolver_;
    std::map<std::pair<const Level*, int>, std::unique_ptr<Level>> inner_;
    std::map<std::string, std::unique_ptr<Statement>> views_; // object -> the view's parsed query
};

} // namespace zdb::oracle::detail
