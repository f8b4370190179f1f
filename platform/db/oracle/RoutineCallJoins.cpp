/*
 * Collects one-column calls of suite routines from a select's clauses, asks the catalog which of
 * them amount to reading a column, and plans a shared LEFT JOIN or a direct source column for
 * each. A call that fails a check is skipped and gets no entry, so valueOf returns null for it.
 * Entries are keyed by the address of the call's node, so the tree given to plan must stay alive
 * and unmoved while valueOf is used.
 */
#include "oracle/RoutineCallJoins.h"

#include "oracle/SqlText.h"

namespace zdb::oracle::detail {

namespace {

// Calls of a suite routine with one column for argument in E, outside its subqueries.
void routineCalls(const Expr& e, std::vector<const Expr*>& out) {
    // A match ends the descent, as its only argument is a plain column. Other expressions are
    // searched through their arguments, so in F(G(col)) the inner call is found although F itself
    // does not qualify.
    if (e.kind == EK::Func && e.names.size() >= 2 && isSuiteSchema(e.names[0]) && e.args.size() == 1 &&
        e.args[0]->kind == EK::Column) {
        out.push_back(&e);
        return;
    }
    for (const auto& a : e.args)
        if (a) routineCalls(*a, out);
}

// "ZEPRA_CST.CUSTO_PRODUTO_ACABADO" as the parts of a name.
std::vector<Ident> nameParts(const std::string& dotted) {
    std::vector<Ident> parts;
    // Running up to and including size() keeps an empty last part: "A." gives "A" and "", and an
    // empty string gives one empty part.
    for (std::size_t from = 0, dot; from <= dotted.size(); from = dot + 1) {
        dot = dotted.find('.', from);
        if (dot == std::string::npos) dot = dotted.size();
        parts.push_back(Ident{dotted.substr(from, dot - from), false});
    }
    return parts;
}

} // namespace

std::vector<RoutineCallJoins::Join> RoutineCallJoins::plan(const Select& sel, const Scope& sc,
                                                           const std::vector<OrderItem>* orderBy) {
    std::vector<const Expr*> calls;
    for (const SelectItem& it : sel.items)
        if (it.expr) routineCalls(*it.expr, calls);
    for (const Expr* e : {sel.where.get(), sel.having.get()})
        if (e) routineCalls(*e, calls);
    for (const ExprPtr& g : sel.groupBy)
        routineCalls(*g, calls);
    if (orderBy)
        for (const OrderItem& o : *orderBy)
            routineCalls(*o.expr, calls);
    const Catalog& catalog = resolver_.catalog();
    std::vector<Join> joins;
    std::map<std::string, std::string> aliases; // what a join reads and by what -> its alias
    for (const Expr* call : calls) {
        const Expr& arg = *call->args[0];
        const int idx = resolver_.sourceIndex(arg, sc);
        if (idx < 0) continue;
        const Source& src = sc.sources[std::size_t(idx)];
        // The qualifier is what the ON clause and the value use to name the source.
        if (src.suiteName.empty() || !src.qualifier) continue;
        std::string routine;
        for (const Ident& part : call->names)
            routine += (routine.empty() ? "" : ".") + part.key();
        const auto rj = catalog.routineJoin(routine, src.suiteName, arg.names.back().key());
        if (!rj) continue;
        if (rj->joinObject.empty()) {
            if (catalog.columnKind(src.object, rj->value))
                values_[call] = Value{src.qualifier, "", rj->value};
            continue;
        }
        if (!catalog.columnKind(src.object, rj->sourceKey)) continue;
        const std::vector<Ident> joinName = nameParts(rj->joinObject);
        if (joinName.size() != 2 || !isSuiteSchema(joinName[0])) continue;
        const std::string object = resolver_.objectName(joinName);
        // A unique key matches at most one row, so the LEFT JOIN cannot multiply the select's
        // rows.
        if (!catalog.isUniqueKey(object, {rj->joinKey})) continue;
        const Ident& q = *src.qualifier;
        // Calls share a join when table, join key, source and source key agree, even if they read
        // different value columns. The quote mark keeps a quoted qualifier apart from an unquoted
        // one with the same text.
        std::string& alias = aliases[object + '\n' + rj->joinKey + '\n' + (q.quoted ? "\"" : "") + q.text +
                                     '\n' + rj->sourceKey];
        if (alias.empty()) {
            // The counter is a member and runs on across plan calls, while the alias map is local,
            // so two selects never share a join.
            alias = "zdb_rj" + std::to_string(++joins_);
            joins.push_back(Join{object, alias, rj->joinKey, q, rj->sourceKey});
        }
        values_[call] = Value{std::nullopt, alias, rj->value};
    }
    return joins;
}

} // namespace zdb::oracle::detail
