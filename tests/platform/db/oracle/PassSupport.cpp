/*
 * Gives the pass tests a catalog held in maps, a naming rule, a parser for one statement and a
 * short text for expressions. A test fills or copies the catalog, hands it to a resolver together
 * with the names, and parses its SQL with parseOne. The names built from a statement have to match
 * the catalog's map keys exactly, so both sides use the same lower-case form. Results are compared
 * as the text describe() returns.
 */
#include "PassSupport.h"

#include <stdexcept>

namespace pass_test {

// An unknown object and an unknown column both give no kind. Neither name is folded here, so the
// caller passes the case the maps use.
std::optional<ValueKind> MapCatalog::columnKind(std::string_view object, std::string_view column) const {
    const auto o = objects.find(std::string(object));
    if (o == objects.end()) return std::nullopt;
    const auto c = o->second.find(std::string(column));
    if (c == o->second.end()) return std::nullopt;
    return c->second;
}

// An object without an entry has no known key, so the answer is false and a pass must assume
// repeated rows.
bool MapCatalog::isUniqueKey(std::string_view object, const std::vector<std::string>& columns) const {
    const auto k = keys.find(std::string(object));
    return k != keys.end() && coversKey(k->second, columns);
}

MapCatalog suiteCatalog() {
    MapCatalog c;
    c.objects["zepra_pcp__lote_entrada"] = {
        {"NUMERO_CAIXA", ValueKind::Number}, {"SEQUENCIAL_PRODUTO", ValueKind::Number},
        {"ID_CAMARA", ValueKind::Number},    {"PESO", ValueKind::Number},
        {"DATA_PRODUCAO", ValueKind::Date},  {"TIPO", ValueKind::Text}};
    c.objects["zepra_ven__produto"] = {{"SEQUENCIAL_PRODUTO", ValueKind::Number},
                                       {"SEQUENCIAL_LINHA", ValueKind::Number},
                                       {"CODIGO_PRODUTO", ValueKind::Number},
                                       {"DESCRICAO", ValueKind::Text}};
    c.objects["zepra_ven__linha"] = {{"SEQUENCIAL_LINHA", ValueKind::Number},
                                     {"CODIGO_LINHA", ValueKind::Number},
                                     {"DESCRICAO", ValueKind::Text}};
    c.objects["zepra_cst__custo_produto_acabado"] = {{"SEQUENCIAL_PRODUTO", ValueKind::Number},
                                                     {"VALOR_KG", ValueKind::Number}};
    // The boxes get no key, and the product's code is not listed as one; tests that expect a join
    // on it to stay depend on that.
    c.keys["zepra_ven__produto"] = {{"SEQUENCIAL_PRODUTO"}};
    c.keys["zepra_ven__linha"] = {{"SEQUENCIAL_LINHA"}};
    c.keys["zepra_cst__custo_produto_acabado"] = {{"SEQUENCIAL_PRODUTO"}};
    return c;
}

// A name that does not have exactly two parts uses its first part alone, so the list must not be
// empty.
std::string SuiteNames::objectName(const std::vector<Ident>& name) const {
    if (name.size() == 2) return lower(name[0].text) + "__" + lower(name[1].text);
    return lower(name[0].text);
}

// The statement is moved out, so the caller owns the tree after the parse result is gone.
Statement parseOne(const std::string& sql) {
    Parsed p = parse(tokenize(sql));
    if (p.statements.size() != 1) throw std::logic_error("one statement expected: " + sql);
    return std::move(p.statements.front());
}

std::string describe(const Expr* e) {
    if (!e) return "none";
    switch (e->kind) {
    case EK::Column: {
        std::string s;
        for (const Ident& n : e->names)
            s += (s.empty() ? "" : ".") + n.key();
        return s;
    }
    case EK::Number:
        return e->text;
    case EK::String:
        return "'" + e->text + "'";
    case EK::Param:
        return e->text;
    case EK::Null:
        return "NULL";
    case EK::Sysdate:
        return "SYSDATE";
    case EK::Func:
        // Arguments and any schema or package are left out.
        return upper(e->names.back().text) + "(...)";
    case EK::Compare:
        return describe(e->args[0].get()) + " " + e->op + " " + describe(e->args[1].get());
    case EK::Binary:
        return describe(e->args[0].get()) + " " + e->op + " " + describe(e->args[1].get());
    // Other kinds share this one word, so a test cannot tell them apart by it.
    default:
        return "expression";
    }
}

} // namespace pass_test
