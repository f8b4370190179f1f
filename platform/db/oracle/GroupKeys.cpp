#include "oracle/GroupKeys.h"

#include "oracle/Lexer.h"
#include "oracle/Parser.h"
#include "oracle/SqlText.h"
#include "oracle/Translation.h"

#include <algorithm>

namespace zdb::oracle::detail {

namespace {

// Views inside views are followed this deep; a catalog that loops gets no further.
constexpr int kMaxDepth = 4;

// The select of Q when it is its only one and reads no common table of its own.
const Select* onlySelect(const Query& q) {
    return q.cores.size() == 1 && q.with.empty() ? q.cores.front().get() : nullptr;
}

// Adds to OUT the sources of L's scope that E marks with (+), outside subqueries.
void markedSources(const Expr& e, const Resolver& resolver, const Scope& sc, std::set<int>& out) {
    if (e.kind == EK::Column && e.outer) {
        if (const int i = resolver.sourceIndex(e, sc); i >= 0) out.insert(i);
        return;
    }
    for (const auto& a : e.args)
        if (a) markedSources(*a, resolver, sc, out);
}

} // namespace

std::optional<GroupKeys::Column> GroupKeys::columnOf(const Expr& e, const Level& l) const {
    // TO_NUMBER of a number is the number
    if (isBuiltin(e, "TO_NUMBER") && e.args.size() == 1 && resolver_.kindOf(*e.args[0], &l.scope) == ValueKind::Number)
        return columnOf(*e.args[0], l);
    if (e.kind != EK::Column || e.outer || e.names.size() > 2) return std::nullopt;
    if (resolver_.isRoutineName(e, &l.scope)) return std::nullopt;
    const int i = resolver_.sourceIndex(e, l.scope);
    if (i < 0) return std::nullopt;
    return Column{i, e.names.back().key()};
}

bool GroupKeys::settles(const std::set<Column>& known, const Expr& e, const Level& l) const {
    switch (e.kind) {
    case EK::Number:
    case EK::String:
    case EK::Null:
    case EK::Param:
    case EK::Sysdate:
    case EK::User:
        return true; // the same on every row of the statement
    case EK::Column: {
        const auto c = columnOf(e, l);
        return c && (known.count(*c) || known.count(Column{c->first, "*"}));
    }
    case EK::Unary:
    case EK::Binary:
    case EK::Case:
    case EK::Func:
        // built-in functions and operators of settled values; a routine may read anything, an aggregate
        // reads other rows
        if (e.kind == EK::Func && (e.names.size() != 1 || isAggregateName(upper(e.names[0].text)))) return false;
        return std::all_of(e.args.begin(), e.args.end(), [&](const ExprPtr& a) { return !a || settles(known, *a, l); });
    default:
        return false;
    }
}

GroupKeys::Level GroupKeys::level(const Select& sel, Scope scope) const {
    Level l;
    l.sel = &sel;
    l.scope = std::move(scope);
    std::vector<const Expr*> conditions;
    flattenAnd(sel.where.get(), conditions);
    int source = 0;
    for (const FromItem& f : sel.from) {
        if (f.isDual()) continue;
        if (f.join == JoinKind::Inner) flattenAnd(f.on.get(), conditions);
        if (f.join == JoinKind::Left) l.outer.insert(source);
        ++source;
    }
    if (sel.where) markedSources(*sel.where, resolver_, l.scope, l.outer);
    for (const Expr* c : conditions) {
        if (c->kind != EK::Compare || c->op != "=") continue;
        const auto a = columnOf(*c->args[0], l), b = columnOf(*c->args[1], l);
        if (!a || !b) continue;
        // a text equal to a number is compared as a number: '01' = 1, so the number does not settle the text
        const ValueKind ka = resolver_.kindOf(*c->args[0], &l.scope), kb = resolver_.kindOf(*c->args[1], &l.scope);
        if (ka == ValueKind::Unknown || ka != kb) continue;
        l.equalities.emplace_back(*a, *b);
    }
    return l;
}

const GroupKeys::Level* GroupKeys::inner(const Level& l, int source) {
    const auto key = std::make_pair(&l, source);
    if (const auto it = inner_.find(key); it != inner_.end()) return it->second.get();
    std::unique_ptr<Level> made;
    const Source& s = l.scope.sources[std::size_t(source)];
    if (s.derived) {
        if (const Select* core = onlySelect(*s.derived))
            made = std::make_unique<Level>(level(*core, resolver_.scopeOf(*core, s.derivedParent)));
    } else if (!s.object.empty()) {
        auto v = views_.find(s.object);
        if (v == views_.end()) {
            std::unique_ptr<Statement> parsed;
            const std::string text = resolver_.catalog().viewQuery(s.object);
            if (!text.empty()) {
                try {
                    Parsed p = parse(tokenize(text));
                    if (!p.isBlock && p.statements.size() == 1 && p.statements[0].kind == SK::Query)
                        parsed = std::make_unique<Statement>(std::move(p.statements[0]));
                } catch (const TranslationError&) {
                    // a view the adapter cannot read settles nothing
                }
            }
            v = views_.emplace(s.object, std::move(parsed)).first;
        }
        const Select* core = v->second ? onlySelect(*v->second->query) : nullptr;
        // the view's tables are the file's, never a common table of the statement that reads the view
        const bool ownTables = core && std::all_of(core->from.begin(), core->from.end(), [&](const FromItem& f) {
                                   return f.sub || !resolver_.commonTable(f.tableName);
                               });
        try {
            if (ownTables) made = std::make_unique<Level>(level(*core, resolver_.scopeOf(*core, nullptr)));
        } catch (const TranslationError&) {
            // a table the adapter cannot name ("main.t"): the view settles nothing
        }
    }
    return inner_.emplace(key, std::move(made)).first->second.get();
}

std::set<GroupKeys::Column> GroupKeys::closure(const Level& l, std::set<Column> known, int depth) {
    auto has = [&](const Column& c) { return known.count(c) || known.count(Column{c.first, "*"}); };
    for (bool grew = true; grew;) {
        grew = false;
        auto add = [&](const Column& c) {
            if (!has(c)) grew = known.insert(c).second || grew;
        };
        for (const auto& [a, b] : l.equalities) {
            if (has(a)) add(b);
            if (has(b)) add(a);
        }
        for (std::size_t i = 0; i < l.scope.sources.size(); ++i) {
            const int src = int(i);
            if (known.count(Column{src, "*"})) continue;
            const Source& s = l.scope.sources[i];
            // a table: every column, once settled columns that hold no NULL cover a unique key (an equality
            // leaves no NULL in a column, nor does a declared NOT NULL)
            std::vector<std::string> matched;
            for (const auto& [a, b] : l.equalities)
                for (const Column& c : {a, b})
                    if (c.first == src && has(c)) matched.push_back(c.second);
            if (!s.derived)
                for (const Column& c : known)
                    if (c.first == src && c.second != "*" && resolver_.catalog().isNotNull(s.object, c.second))
                        matched.push_back(c.second);
            if (!s.derived && !matched.empty() && resolver_.catalog().isUniqueKey(s.object, matched)) {
                add(Column{src, "*"});
                continue;
            }
            // a derived table or a view: what its own select settles
            if (depth >= kMaxDepth || l.outer.count(src)) continue;
            const Level* in = inner(l, src);
            if (!in) continue;
            std::set<Column> innerKnown;
            for (const SelectItem& it : in->sel->items)
                if (!it.star && has(Column{src, Resolver::outputName(it)}))
                    if (const auto c = columnOf(*it.expr, *in)) innerKnown.insert(*c);
            const std::set<Column> settled = closure(*in, std::move(innerKnown), depth + 1);
            for (const SelectItem& it : in->sel->items)
                if (!it.star && settles(settled, *it.expr, *in)) add(Column{src, Resolver::outputName(it)});
        }
    }
    return known;
}

std::vector<const Expr*> GroupKeys::needed(const Select& sel, const Scope& sc, const std::vector<const Expr*>& keys,
                                          const std::vector<OrderItem>* orderBy) {
    inner_.clear();
    const Level top = level(sel, sc);
    std::vector<std::optional<Column>> columns;
    for (const Expr* k : keys) columns.push_back(columnOf(*k, top));
    std::set<Column> sorted; // the columns the ORDER BY sorts by, a result column's name read as its value
    for (std::size_t n = 0; orderBy && n < orderBy->size(); ++n) {
        const Expr* e = (*orderBy)[n].expr.get();
        if (e->kind == EK::Column && e->names.size() == 1)
            for (const SelectItem& it : sel.items)
                if (!it.star && Resolver::outputName(it) == e->names[0].key()) e = it.expr.get();
        if (const auto c = columnOf(*e, top)) sorted.insert(*c);
    }
    // Which go first: texts (the dearest to compare), then keys the ORDER BY does not sort by, so the keys
    // left are those one order can serve for both.
    auto rank = [&](std::size_t i) {
        if (resolver_.kindOf(*keys[i], &sc) == ValueKind::Text) return 0;
        return columns[i] && sorted.count(*columns[i]) ? 2 : 1;
    };
    std::vector<std::size_t> order(keys.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return rank(a) < rank(b); });
    std::vector<bool> kept(keys.size(), true);
    std::size_t left = keys.size();
    for (const std::size_t i : order) {
        if (left == 1) break;
        std::set<Column> others;
        for (std::size_t j = 0; j < keys.size(); ++j)
            if (j != i && kept[j] && columns[j]) others.insert(*columns[j]);
        if (settles(closure(top, std::move(others), 0), *keys[i], top)) {
            kept[i] = false;
            --left;
        }
    }
    std::vector<const Expr*> out;
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (kept[i]) out.push_back(keys[i]);
    return out;
}

} // namespace zdb::oracle::detail
