#pragma once
// What the tests of the adapter's passes share: a parsed statement, a catalog of a few suite tables, and a
// short description of an expression to compare with.

#include "oracle/Catalog.h"
#include "oracle/Lexer.h"
#include "oracle/Parser.h"
#include "oracle/Resolver.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace pass_test {

using namespace zdb::oracle;
using namespace zdb::oracle::detail;

// A catalog held in maps, named as the SQLite emitter names objects ("zepra_ven__linha").
class MapCatalog : public Catalog {
public:
    std::map<std::string, std::map<std::string, ValueKind>> objects;
    std::map<std::string, std::vector<std::vector<std::string>>> keys;
    RoutineJoins joins;
    std::map<std::string, std::string> views; // object -> its query
    std::map<std::string, std::set<std::string>> notNull; // object -> its NOT NULL columns


    std::optional<ValueKind> columnKind(std::string_view object, std::string_view column) const override;
    bool isUniqueKey(std::string_view object, const std::vector<std::string>& columns) const override;
    std::optional<RoutineJoin> routineJoin(std::string_view routine, std::string_view source,
                                           std::string_view argument) const override {
        return findRoutineJoin(joins, routine, source, argument);
    }
    bool isNotNull(std::string_view object, std::string_view column) const override {
        const auto o = notNull.find(std::string(object));
        return o != notNull.end() && o->second.count(std::string(column));
    }
    std::string viewQuery(std::string_view object) const override {
        const auto v = views.find(std::string(object));
        return v == views.end() ? std::string() : v->second;
    }
};

// Boxes (B), products (P), lines (L) and costs (C) of the suite, with their keys.
MapCatalog suiteCatalog();

// ZEPRA_VEN.LINHA -> zepra_ven__linha.
class SuiteNames : public ObjectNames {
public:
    std::string objectName(const std::vector<Ident>& name) const override;
};

// The one statement of SQL (the engine's form: placeholders ?N).
Statement parseOne(const std::string& sql);

// E in a few words: a column as written (P.CODIGO), a literal, ?N, NULL, a call NAME(...), or its kind.
std::string describe(const Expr* e);

} // namespace pass_test
