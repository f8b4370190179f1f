/*
 * Turns a parsed Oracle statement into the target dialect's text by walking its tree, with hooks
 * for what the dialects write differently. Statements lead to query, select and fromClause, which
 * call expr for each expression, and expr calls query again for subqueries. A Scope goes down with
 * the calls and links to the enclosing one, so a correlated subquery can resolve outer columns.
 * Writing text also records facts in the Translation, such as the kinds of placeholders, so the
 * order of calls matters. The shaping object lets known bound values shorten conditions along the
 * way.
 */
#include "oracle/EmitterBase.h"

#include "oracle/Lexer.h"
#include "oracle/OneBranchAggregates.h"
#include "oracle/OuterJoins.h"
#include "oracle/SqlText.h"

#include <algorithm>

namespace zdb::oracle::detail {

namespace {

// The third truth value becomes NULL rather than false: WHERE rejects both, but NOT turns false
// into true and leaves NULL as NULL.
std::string truthText(Truth t) {
    return t == Truth::True ? "1 = 1" : t == Truth::False ? "1 = 0" : "NULL";
}

// Lists the operands of a chain from left to right, so A || B || C yields A, B, C however it is
// nested. Oracle reads a NULL operand as an empty string while || in both dialects gives NULL, so
// concat needs to see the whole chain.
void concatOperands(const Expr& e, std::vector<const Expr*>& out) {
    if (e.kind == EK::Binary && e.op == "||") {
        concatOperands(*e.args[0], out);
        concatOperands(*e.args[1], out);
    } else {
        out.push_back(&e);
    }
}

} // namespace

// A call is written as a SELECT of the routine, but returnsRows is set for queries alone. A Null
// statement gives empty text, which a caller must be ready for.
std::string EmitterBase::statement(const Statement& st) {
    switch (st.kind) {
    case SK::Query: {
        tr_.returnsRows = true;
        return query(*st.query, nullptr, true);
    }
    case SK::Insert:
        return insert(st);
    case SK::Update:
        return update(st);
    case SK::Delete:
        return del(st);
    case SK::Call:
        return "SELECT " + routine(st.table, st.values, nullptr, true);
    case SK::Null:
        return "";
    }
    return "";
}

// ---- queries ----

std::string EmitterBase::query(const Query& q, const Scope* parent, bool outermost) {
    std::string s;
    // Common tables are registered between openQuery and closeQuery, so the two calls have to stay
    // paired around everything that may name them.
    resolver_.openQuery();
    if (!q.with.empty()) {
        s += "WITH ";
        for (std::size_t i = 0; i < q.with.size(); ++i) {
            if (i) s += ", ";
            s += ident(q.with[i].name) + " AS (" + query(*q.with[i].query, parent, false) + ")";
            // The name is registered after its own text is written: later common tables and the
            // main select can refer to it, its own definition cannot.
            resolver_.addCommonTable(q.with[i].name, q.with[i].query.get());
        }
        s += " ";
    }
    // inQuery leaves the address of one subquery here. The answer goes to every core below, so all
    // branches of a UNION get the same treatment.
    const bool numericItems = &q == numericItemsOf_;
    numericItemsOf_ = nullptr; // the subquery's own subqueries are not its items
    for (std::size_t i = 0; i < q.cores.size(); ++i) {
        if (i) s += " " + q.setOps[i - 1] + " ";
        // The first core alone reports result kinds and sees the sort keys.
        s += select(*q.cores[i], parent, outermost && i == 0, i == 0 ? &q.orderBy : nullptr, numericItems);
    }
    if (!q.orderBy.empty()) {
        Scope sc = resolver_.scopeOf(*q.cores.front(), parent);
        std::string keys;
        for (const OrderItem& o : q.orderBy) {
            // A key that is NULL on every row orders nothing and is dropped, and if all keys go,
            // so does ORDER BY. With a set operation it stays, because another core may put real
            // values in that column.
            if (q.cores.size() == 1 && sortsNothing(*q.cores.front(), *o.expr, sc)) continue;
            keys += keys.empty() ? " ORDER BY " : ", ";
            keys += orderKey(q, *o.expr, &sc, outermost);
            // Oracle sorts NULLs as the largest value: last ascending, first descending.
            const std::string nulls = o.nulls.empty() ? (o.desc ? "FIRST" : "LAST") : o.nulls;
            // Direction and NULLS are spelled out for every key, since SQLite takes NULL as the
            // smallest value and would by default put it first in ascending order.
            keys += o.desc ? " DESC" : " ASC";
            keys += " NULLS " + nulls;
        }
        s += keys;
    }
    resolver_.closeQuery();
    return s;
}

// True when sort key E of a query whose select is CORE is NULL on every row. A bare name is the result
// column of that name first, as Oracle reads it.
bool EmitterBase::sortsNothing(const Select& core, const Expr& e, const Scope& sc) const {
    if (e.kind == EK::Column && e.names.size() == 1)
        for (const SelectItem& it : core.items)
            if (!it.star && Resolver::outputName(it) == e.names[0].key())
                return shaping_.settlesToNull(*it.expr, &sc);
    return shaping_.settlesToNull(e, &sc);
}

// One select: the routine joins are found first (the select list then reads their columns), conditions the
// bound values make true leave WHERE, the FROM list takes the outer joins, and the GROUP BY loses the keys
// that are NULL on every row and, where the dialect allows, those the other keys settle.
std::string EmitterBase::select(const Select& sel, const Scope* parent, bool outermost,
                                const std::vector<OrderItem>* orderBy, bool numericItems) {
    Scope sc = resolver_.scopeOf(sel, parent);
    const std::vector<RoutineCallJoins::Join> joins = routineJoins_.plan(sel, sc, orderBy);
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
        // Set when a number stands left of IN (subquery): text items are then written as numbers
        // so that both sides compare alike.
        const bool toNumber = numericItems && kindOf(*it.expr, &sc) == ValueKind::Text;
        s += (toNumber ? numberOf(*it.expr, &sc) : expr(*it.expr, &sc)) + " AS " + itemName(it, outermost);
        if (outermost) kinds.push_back(kindOf(*it.expr, &sc));
    }
    // A star hides how many columns it stands for, so one star empties the whole list. A partial
    // list would pair kinds with the wrong columns.
    if (outermost) tr_.resultKinds = anyStar ? std::vector<ValueKind>{} : kinds;

    std::vector<const Expr*> where;
    // WHERE is split into its AND terms so that each can be dropped or moved separately.
    // fromClause receives this same vector and may take terms out of it for an ON, so it has to
    // run before WHERE is written.
    flattenAnd(sel.where.get(), where);
    // conditions the bound values make true say nothing
    where.erase(
        std::remove_if(where.begin(), where.end(), [&](const Expr* c) { return shaping_.isTrue(*c); }),
        where.end());
    std::string from = fromClause(sel, sc, where, orderBy, !joins.empty());
    // LEFT keeps a source row that has no match and gives NULL for it, which is what the routine
    // returns in that case. An inner join would lose the row.
    for (const RoutineCallJoins::Join& j : joins)
        from += " LEFT JOIN " + j.object + " AS " + j.alias + " ON " + j.alias + "." +
                ident(Ident{j.joinKey, false}) + " = " + ident(j.source) + "." +
                ident(Ident{j.sourceKey, false});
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
            if (!shaping_.settlesToNull(*g, &sc)) keys.push_back(g.get());
        if (keys.empty()) keys.push_back(sel.groupBy.front().get()); // no rows still group into none
        // A dialect that insists on grouping every column it reads keeps the full list of keys.
        if (readsUngroupedColumns()) keys = groupKeys_.needed(sel, sc, keys, orderBy);
        s += " GROUP BY ";
        for (std::size_t i = 0; i < keys.size(); ++i)
            s += (i ? ", " : "") + expr(*keys[i], &sc);
    }
    if (sel.having) s += " HAVING " + expr(*sel.having, &sc);
    return s;
}

// Writes the FROM list in one of two ways. For a marked plan, the order, the outer flag and the ON
// terms come from the plan, and the join kind of the parsed item is not consulted. Otherwise the
// items are joined as the statement wrote them, each with its own ON.
std::string EmitterBase::fromClause(const Select& sel, const Scope& sc, std::vector<const Expr*>& where,
                                    const std::vector<OrderItem>* orderBy, bool joinsFollow) {
    const FromPlan plan = planFrom(sel, sc, where, resolver_, shaping_, orderBy);
    std::string s;
    for (std::size_t i = 0; i < plan.items.size(); ++i) {
        const FromPlan::Item& item = plan.items[i];
        const FromItem& f = *item.from;
        if (plan.marked) {
            // In PostgreSQL a comma binds looser than JOIN: in "a, b LEFT JOIN c ON ..." the ON
            // cannot see a. The separator before later joins is therefore left to the dialect.
            if (i) s += item.outer ? " LEFT JOIN " : commaBeforeJoins();
            s += fromItem(f, sc);
            if (item.outer) {
                s += " ON ";
                for (std::size_t j = 0; j < item.on.size(); ++j) {
                    if (j) s += " AND ";
                    s += conjunct(*item.on[j], &sc);
                }
            }
            continue;
        }
        if (i) {
            if (f.join == JoinKind::Comma)
                s += joinsFollow ? commaBeforeJoins() : ", ";
            else
                s += f.join == JoinKind::Left ? " LEFT JOIN " : " JOIN ";
        }
        s += fromItem(f, sc);
        if (f.on) s += " ON " + expr(*f.on, &sc);
    }
    return s;
}

std::string EmitterBase::fromItem(const FromItem& f, const Scope& sc) {
    if (f.isDual()) {
        // An empty answer means the dialect has no text of its own for DUAL, and it is then
        // written like an ordinary table.
        const std::string dual = dualTable(f);
        if (!dual.empty()) return dual;
    }
    if (f.sub) {
        const std::string alias = f.alias ? " AS " + ident(*f.alias) : derivedAlias();
        // The derived table gets the enclosing query's scope, not this select's, because it cannot
        // see its neighbours in the same FROM list.
        return "(" + query(*f.sub, sc.parent, false) + ")" + alias;
    }
    return tableRef(f.tableName, f.alias);
}

// A table reference with the alias Oracle would let columns use.
std::string EmitterBase::tableRef(const std::vector<Ident>& name, const std::optional<Ident>& alias) const {
    // Common tables are looked up first, so one hides a real table of the same name, and its name
    // is not passed through objectName.
    if (resolver_.commonTable(name)) return ident(name[0]) + (alias ? " AS " + ident(*alias) : "");
    std::string s = objectName(name);
    if (alias)
        s += " AS " + ident(*alias);
    else if (name.size() == 2)
        s += " AS " + ident(name[1]);
    return s;
}

// ---- DML ----

Scope EmitterBase::dmlScope(const Statement& st) const {
    Scope sc;
    Source src;
    src.object = objectName(st.table);
    // Columns of the statement may be qualified by the alias or, failing that, by the last part of
    // the table name.
    src.key = st.alias ? st.alias->key() : st.table.back().key();
    sc.sources.push_back(src);
    return sc;
}

std::string EmitterBase::insert(const Statement& st) {
    const std::string object = objectName(st.table);
    std::string s = "INSERT INTO " + object;
    if (!st.columns.empty()) {
        s += " (";
        for (std::size_t i = 0; i < st.columns.size(); ++i)
            s += (i ? ", " : "") + ident(st.columns[i]);
        s += ")";
    }
    if (st.query) return s + " " + query(*st.query, nullptr, false);
    // The counts can be compared only when columns are named. The loop below relies on this check,
    // as it indexes columns by the position of the value.
    if (!st.columns.empty() && st.columns.size() != st.values.size())
        throw TranslationError("INSERT with a different number of columns and values");
    Scope empty;
    s += " VALUES (";
    for (std::size_t i = 0; i < st.values.size(); ++i) {
        // A bare placeholder takes the kind of the column it fills: with COL a date, INSERT INTO T
        // (COL) VALUES (:1) records :1 as a date. Without a column list nothing is recorded here.
        if (!st.columns.empty())
            if (auto k = resolver_.catalog().columnKind(object, st.columns[i].key()))
                noteBind(*st.values[i], *k);
        s += (i ? ", " : "") + expr(*st.values[i], &empty);
    }
    return s + ")";
}

std::string EmitterBase::update(const Statement& st) {
    Scope sc = dmlScope(st);
    std::string s = "UPDATE " + tableRef(st.table, st.alias) + " SET ";
    for (std::size_t i = 0; i < st.columns.size(); ++i) {
        // The kind of the target column is noted before the value is written, so it takes
        // precedence over contexts met later, such as the WHERE below.
        if (auto k = resolver_.catalog().columnKind(sc.sources[0].object, st.columns[i].key()))
            noteBind(*st.values[i], *k);
        s += (i ? ", " : "") + ident(st.columns[i]) + " = " + expr(*st.values[i], &sc);
    }
    // The condition is written as one tree. Unlike select, which drops terms known to be true, a
    // condition settled as a whole remains here as 1 = 1 or 1 = 0.
    if (st.where) s += " WHERE " + expr(*st.where, &sc);
    return s;
}

std::string EmitterBase::del(const Statement& st) {
    Scope sc = dmlScope(st);
    std::string s = "DELETE FROM " + tableRef(st.table, st.alias);
    if (st.where) s += " WHERE " + expr(*st.where, &sc);
    return s;
}

// ---- conversions ----

// Oracle compares a text with a number as numbers: the text side converts, wherever it stands (a column, a
// literal, an expression, a subquery). Bare placeholders are converted when bound instead.
bool EmitterBase::textAgainstNumber(const Expr& e, const Expr& other, const Scope* sc) const {
    return e.kind != EK::Param && e.kind != EK::Null && kindOf(e, sc) == ValueKind::Text &&
           kindOf(other, sc) == ValueKind::Number;
}

std::string EmitterBase::compared(const Expr& e, const Expr& other, const Scope* sc) {
    // Converts E alone, so a comparison calls this once per side with the arguments swapped. With
    // COD a text column, COD = 5 converts COD and leaves 5, while COD = '5' converts neither.
    return textAgainstNumber(e, other, sc) ? numberOf(e, sc) : operand(e, sc);
}

std::string EmitterBase::convertedTo(const Expr& e, ValueKind kind, const Scope* sc) {
    const ValueKind k = kindOf(e, sc);
    // An unknown kind on either side leaves the expression as it is. So does a pair with no rule
    // below, such as a text wanted as a date.
    if (e.kind == EK::Null || kind == ValueKind::Unknown || k == kind || k == ValueKind::Unknown)
        return expr(e, sc);
    if (kind == ValueKind::Text) return asText(e, sc);
    if (kind == ValueKind::Number && k == ValueKind::Text) return numberOf(e, sc);
    return expr(e, sc);
}

void EmitterBase::noteBind(const Expr& e, ValueKind k) {
    // Unknown is not stored, because emplace keeps the first entry and would then shut out a real
    // kind found later.
    if (e.kind != EK::Param || k == ValueKind::Unknown) return;
    tr_.bindKinds.emplace(e.param, k); // the first context that tells wins
}

// Each side that is a bare placeholder takes the kind of the other side.
void EmitterBase::noteComparison(const Expr& a, const Expr& b, const Scope* sc) {
    if (a.kind == EK::Param) noteBind(a, kindOf(b, sc));
    if (b.kind == EK::Param) noteBind(b, kindOf(a, sc));
}

// ---- expressions ----

std::string EmitterBase::operand(const Expr& e, const Scope* sc) {
    return operandOf(expr(e, sc), e);
}

// One term of an AND chain: only an OR needs parentheses there.
std::string EmitterBase::conjunct(const Expr& e, const Scope* sc) {
    const std::string s = expr(e, sc);
    return e.kind == EK::Or ? "(" + s + ")" : s;
}

std::string EmitterBase::list(const std::vector<std::unique_ptr<Expr>>& args, std::size_t from,
                              const Scope* sc) {
    std::string s;
    for (std::size_t i = from; i < args.size(); ++i)
        s += (i > from ? ", " : "") + expr(*args[i], sc);
    return s;
}

std::string EmitterBase::expr(const Expr& e, const Scope* sc) {
    switch (e.kind) {
    case EK::Number:
        return e.text;
    case EK::String:
        return literal(e.text);
    case EK::Null:
        return "NULL";
    case EK::Param:
        return placeholder(e);
    case EK::Star:
        return "*";
    case EK::Sysdate:
        return sysdate();
    case EK::User:
        return user();
    case EK::Column:
        return column(e, sc);
    case EK::Unary:
        return e.op + operand(*e.args[0], sc);
    case EK::Binary:
        return binary(e, sc);
    case EK::Compare:
        return comparison(e, sc);
    case EK::And:
    case EK::Or: {
        // The chain as a whole is settled first. The loop below relies on this: if every term were
        // neutral it would skip them all and return empty text. With :1 bound to 0, ":1 = 1 OR QTY
        // > 0" becomes "QTY > 0".
        if (const auto t = shaping_.truth(e)) return truthText(*t);
        // terms the bound values make neutral (TRUE in AND, FALSE in OR) are left out
        const Truth neutral = e.kind == EK::And ? Truth::True : Truth::False;
        std::string s;
        for (const auto& a : e.args) {
            if (shaping_.truth(*a) == std::optional<Truth>(neutral)) continue;
            if (!s.empty()) s += e.kind == EK::And ? " AND " : " OR ";
            // AND binds tighter than OR in both dialects
            s += e.kind == EK::And ? conjunct(*a, sc) : expr(*a, sc);
        }
        return s;
    }
    case EK::Not: {
        if (const auto t = shaping_.truth(e)) return truthText(*t);
        return "NOT " + operand(*e.args[0], sc);
    }
    case EK::IsNull:
        return operand(*e.args[0], sc) + (e.negated ? " IS NOT NULL" : " IS NULL");
    case EK::Between:
        return between(e, sc);
    case EK::InList: {
        std::string items;
        // IN has a single left side, so one number among the items is enough to convert a text
        // subject for the whole list.
        bool toNumber = false;
        for (std::size_t i = 1; i < e.args.size(); ++i) {
            noteComparison(*e.args[0], *e.args[i], sc);
            items += (i > 1 ? ", " : "") + compared(*e.args[i], *e.args[0], sc);
            toNumber = toNumber || textAgainstNumber(*e.args[0], *e.args[i], sc);
        }
        const std::string subject = toNumber ? numberOf(*e.args[0], sc) : operand(*e.args[0], sc);
        return subject + (e.negated ? " NOT IN (" : " IN (") + items + ")";
    }
    case EK::InQuery:
        return inQuery(e, sc);
    case EK::Like: {
        for (const auto& a : e.args)
            noteBind(*a, ValueKind::Text);
        std::string s =
            likeSide(*e.args[0], sc) + (e.negated ? " NOT LIKE " : " LIKE ") + likeSide(*e.args[1], sc);
        // PostgreSQL takes a backslash as the escape character when none is named, whereas Oracle
        // has no default, so the dialect may need to add a clause here.
        if (e.args.size() > 2)
            s += " ESCAPE " + likeSide(*e.args[2], sc);
        else
            s += noEscape();
        return s;
    }
    case EK::Exists:
        return "EXISTS (" + query(*e.sub, sc, false) + ")";
    case EK::Subquery:
        return "(" + query(*e.sub, sc, false) + ")";
    case EK::Case:
        return caseExpr(e, sc);
    case EK::Func:
        return function(e, sc);
    }
    return "";
}

std::string EmitterBase::column(const Expr& e, const Scope* sc) {
    // Oracle lets a function without arguments be called without parentheses, so what parses as a
    // column may be a routine. This is tested before the name is written as a column.
    if (resolver_.isRoutineName(e, sc)) return routine(e.names, {}, sc, false);
    if (resolver_.isDualDummy(e, sc)) return "'X'";
    // The NULL keeps the column's kind, so that expressions around it still see the type they
    // expect.
    if (shaping_.settlesToNull(e, sc)) return typedNull(kindOf(e, sc));
    std::string s;
    for (std::size_t i = 0; i < e.names.size(); ++i)
        s += (i ? "." : "") + ident(e.names[i]);
    return s;
}

std::string EmitterBase::binary(const Expr& e, const Scope* sc) {
    if (e.op != "||") return arithmetic(e, sc);
    std::vector<const Expr*> parts;
    concatOperands(e, parts);
    return concat(parts, sc);
}

std::string EmitterBase::comparison(const Expr& e, const Scope* sc) {
    const Expr *param = nullptr, *number = nullptr;
    // Recorded before the truth is asked, so the placeholder is listed even when its value settles
    // the comparison and it disappears from the text.
    if (FlagShaping::isShapeComparison(e, &param, &number)) tr_.shapeParams.insert(param->param);
    if (const auto t = shaping_.truth(e)) return truthText(*t);
    noteComparison(*e.args[0], *e.args[1], sc);
    return compared(*e.args[0], *e.args[1], sc) + " " + e.op + " " + compared(*e.args[1], *e.args[0], sc);
}

std::string EmitterBase::between(const Expr& e, const Scope* sc) {
    // Placeholders used as bounds get their kinds before dayCount is tried, because that path
    // returns early.
    noteComparison(*e.args[0], *e.args[1], sc);
    noteComparison(*e.args[0], *e.args[2], sc);
    if (const std::string range = dayCount(e, sc); !range.empty()) return range;
    return betweenSubject(e, sc) + (e.negated ? " NOT BETWEEN " : " BETWEEN ") +
           compared(*e.args[1], *e.args[0], sc) + " AND " + compared(*e.args[2], *e.args[0], sc);
}

std::string EmitterBase::betweenSubject(const Expr& e, const Scope* sc) {
    // One numeric bound is enough to convert a text subject, since the subject is written once for
    // both bounds.
    const bool toNum =
        textAgainstNumber(*e.args[0], *e.args[1], sc) || textAgainstNumber(*e.args[0], *e.args[2], sc);
    return toNum ? numberOf(*e.args[0], sc) : operand(*e.args[0], sc);
}

// A text compared with the numbers of a subquery's column is compared as a number, as in any comparison;
// so is a number with its texts, which are then read as numbers (ORA-01722 for one that is none).
std::string EmitterBase::inQuery(const Expr& e, const Scope* sc) {
    const Expr& subject = *e.args[0];
    const Select& core = *e.sub->cores.front();
    ValueKind itemKind = ValueKind::Unknown;
    // The first item of the first core stands for the subquery's kind. It is resolved in the
    // subquery's own scope, and a star leaves it unknown.
    if (!core.items.empty() && !core.items[0].star) {
        Scope inner = resolver_.scopeOf(core, sc);
        itemKind = kindOf(*core.items[0].expr, &inner);
    }
    if (subject.kind == EK::Param) noteBind(subject, itemKind);
    const bool constant = subject.kind == EK::Param || subject.kind == EK::Null;
    const ValueKind subjectKind = kindOf(subject, sc);
    const bool asNumber = !constant && subjectKind == ValueKind::Text && itemKind == ValueKind::Number;
    const std::string left = asNumber ? numberOf(subject, sc) : operand(subject, sc);
    // Set after the left side is written and right before the subquery: any query written in
    // between would clear it. A numeric subject sets it whatever the item kind, and select then
    // converts only the text items.
    if (!constant && subjectKind == ValueKind::Number) numericItemsOf_ = e.sub.get();
    return left + (e.negated ? " NOT IN (" : " IN (") + query(*e.sub, sc, false) + ")";
}

std::string EmitterBase::caseExpr(const Expr& e, const Scope* sc) {
    if (!e.hasOperand && shaping_.active()) return settledCase(e, sc);
    std::string s = "CASE";
    std::size_t i = 0;
    if (e.hasOperand) {
        s += " " + operand(*e.args[0], sc);
        i = 1;
    }
    // The arguments are the operand if there is one, then WHEN and THEN in pairs, then ELSE. CASE
    // X WHEN 1 THEN 'a' ELSE 'b' END has four, so end is 3 and the loop takes the pair at 1 and
    // stops at 3.
    const std::size_t end = e.args.size() - (e.hasElse ? 1 : 0);
    for (; i + 1 < end; i += 2) {
        if (e.hasOperand) noteComparison(*e.args[0], *e.args[i], sc);
        s += " WHEN " + expr(*e.args[i], sc) + " THEN " + expr(*e.args[i + 1], sc);
    }
    if (e.hasElse) s += " ELSE " + expr(*e.args.back(), sc);
    return s + " END";
}

// A searched CASE under known bound values: branches never taken are left out, one always taken ends it.
std::string EmitterBase::settledCase(const Expr& e, const Scope* sc) {
    const FlagShaping::SettledCase settled = shaping_.settleCase(e);
    std::string s = "CASE";
    for (std::size_t i : settled.open)
        s += " WHEN " + expr(*e.args[i], sc) + " THEN " + expr(*e.args[i + 1], sc);
    const Expr* tail = settled.tail;
    // With no open branch left the CASE itself disappears: CASE WHEN :1 = 1 THEN QTY ELSE 0 END
    // under :1 = 1 is just QTY. It goes through operand because CASE and END no longer enclose it.
    if (!settled.open.empty()) return s + (tail ? " ELSE " + expr(*tail, sc) : "") + " END";
    if (!tail || tail->kind == EK::Null) return typedNull(kindOf(e, sc));
    return operand(*tail, sc);
}

std::string EmitterBase::function(const Expr& e, const Scope* sc) {
    if (e.names.size() == 1) {
        const std::string f = upper(e.names[0].text);
        if (e.names[0].quoted) throw TranslationError("unsupported function: " + e.names[0].text);
        if (f == "DECODE") return decode(e, sc);
        return builtin(e, f, sc);
    }
    // Answers for calls that select planned as joins, which is why the plan is made before the
    // select list is written. The call then becomes a plain column read.
    if (const RoutineCallJoins::Value* v = routineJoins_.valueOf(e))
        return (v->table ? ident(*v->table) : v->alias) + "." + ident(Ident{v->column, false});
    return routine(e.names, e.args, sc, false);
}

std::string EmitterBase::routine(const std::vector<Ident>& names,
                                 const std::vector<std::unique_ptr<Expr>>& args, const Scope* sc, bool call) {
    // Accepts SCHEMA.FUNCTION and SCHEMA.PACKAGE.FUNCTION in a suite schema. The call flag affects
    // nothing but the wording of this error.
    if (names.size() < 2 || names.size() > 3 || !isSuiteSchema(names[0])) {
        std::string n;
        for (std::size_t i = 0; i < names.size(); ++i)
            n += (i ? "." : "") + names[i].key();
        throw TranslationError(call ? "unsupported procedure: " + n : "unsupported function: " + n);
    }
    for (const Ident& part : names) {
        if (part.quoted) unsupported("quoted routine name");
        // the suite's routines have plain names; neither dialect reads '#' in a bare function name
        if (part.text.find('#') != std::string::npos) unsupported("routine name with '#'");
    }
    // A CALL statement has no row to read, so its arguments are resolved in an empty scope.
    Scope empty;
    return routineName(names) + "(" + list(args, 0, sc ? sc : &empty) + ")";
}

// Aggregates skip NULL, so a CASE that yields a value in one branch and NULL elsewhere can become
// a filter: SUM(CASE WHEN TIPO = 1 THEN QTY END) is written SUM(QTY) FILTER (WHERE TIPO = 1). The
// dialect supplies how the argument is written through value.
std::string EmitterBase::aggregate(const std::string& f, const Expr& e, const Scope* sc,
                                   const std::function<std::string(const Expr&)>& value) {
    arity(e, 1, 1);
    const Expr* a = e.args[0].get();
    if (a->kind == EK::Star && f != "COUNT") throw TranslationError("syntax error: " + f + "(*)");
    std::string filter;
    if (const auto branch = oneBranch(*a, shaping_)) {
        const Expr& c = *branch->condition;
        switch (branch->test) {
        case OneBranch::Test::Holds:
            filter = expr(c, sc);
            break;
        case OneBranch::Test::NotTrue:
            // Rows where the condition is NULL must count too, as they also reach the ELSE. A
            // plain NOT would give NULL for them and the filter would drop them.
            filter = "(" + expr(c, sc) + ") IS NOT TRUE";
            break;
        case OneBranch::Test::IsNull:
            filter = operand(c, sc) + " IS NULL";
            break;
        case OneBranch::Test::IsNotNull:
            filter = operand(c, sc) + " IS NOT NULL";
            break;
        }
        a = branch->value;
    }
    // Counting a value that cannot be NULL is counting rows. DISTINCT is excluded because
    // COUNT(DISTINCT 1) is at most 1, however many rows there are.
    const std::string call = f == "COUNT" && !e.distinct && neverNull(*a)
                                 ? "COUNT(*)"
                                 : f + "(" + (e.distinct ? "DISTINCT " : "") + value(*a) + ")";
    return filter.empty() ? call : call + " FILTER (WHERE " + filter + ")";
}

// DECODE as an inline CASE: NULL matches NULL, and the subject and every search value are converted to the
// type of the first search value before they are compared: a number one makes the comparison numeric, a text
// one makes numbers and dates texts (as TO_CHAR writes them).
std::string EmitterBase::decode(const Expr& e, const Scope* sc) {
    if (e.args.size() < 3) throw TranslationError("wrong number of arguments to DECODE");
    const Expr& subject = *e.args[0];
    const Expr& first = *e.args[1];
    // A NULL as first search value gives no type, so neither the numeric nor the textual path is
    // taken and the values are compared as written.
    const ValueKind firstKind = first.kind == EK::Null ? ValueKind::Unknown : kindOf(first, sc);
    const bool numeric = firstKind == ValueKind::Number;
    const bool textual = firstKind == ValueKind::Text;
    // every result takes the type of the first one, as Oracle converts them
    const ValueKind resultKind = kindOf(*e.args[2], sc);
    auto result = [&](const Expr& x) { return convertedTo(x, resultKind, sc); };
    if (numeric) noteBind(subject, ValueKind::Number);
    else if (first.kind != EK::Null) noteComparison(subject, first, sc);
    auto search = [&](const Expr& x) {
        return numeric ? toNumber(x, sc) : textual ? convertedTo(x, ValueKind::Text, sc) : expr(x, sc);
    };
    const ValueKind subjectKind = kindOf(subject, sc);
    const bool subjectToText = textual && (subjectKind == ValueKind::Number || subjectKind == ValueKind::Date);
    const std::string subj = numeric ? toNumber(subject, sc) : subjectToText ? asText(subject, sc) : expr(subject, sc);
    const bool bare = subjectToText || (isAtomic(subject) && !numeric);
    // An odd argument after the pairs is the default. DECODE(X, 1, 'a', 'b') has four arguments,
    // so pairsEnd is 3 and 'b' becomes the ELSE; with five, pairsEnd is 5 and there is none.
    const std::size_t pairsEnd = e.args.size() - ((e.args.size() - 1) % 2);
    bool allLiterals = true;
    for (std::size_t i = 1; i < pairsEnd; i += 2)
        if (e.args[i]->kind != EK::Number && e.args[i]->kind != EK::String) allLiterals = false;
    std::string s;
    if (allLiterals) {
        // subject evaluated once; literals are never NULL
        s = "CASE " + (bare ? subj : "(" + subj + ")");
        for (std::size_t i = 1; i < pairsEnd; i += 2)
            s += " WHEN " + search(*e.args[i]) + " THEN " + result(*e.args[i + 1]);
    } else {
        // A search value may be NULL here, and the simple CASE compares with =, which NULL never
        // satisfies. Each WHEN therefore repeats the subject: a literal NULL is tested with IS
        // NULL, anything else with the dialect's null-safe equality.
        s = "CASE";
        const std::string lhs = bare ? subj : "(" + subj + ")";
        for (std::size_t i = 1; i < pairsEnd; i += 2) {
            if (e.args[i]->kind == EK::Null)
                s += " WHEN " + lhs + " IS NULL";
            else
                s += " WHEN " + lhs + nullSafeEquals() + operandOf(search(*e.args[i]), *e.args[i]);
            s += " THEN " + result(*e.args[i + 1]);
        }
    }
    // Without a default no ELSE is written, and CASE then yields NULL just as DECODE does.
    if (pairsEnd < e.args.size()) s += " ELSE " + result(*e.args.back());
    return s + " END";
}

} // namespace zdb::oracle::detail
