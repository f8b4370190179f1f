// Names SQLite does not read bare: Oracle lets '#' into an unquoted name and anything into a quoted one.

#include "PassSupport.h"

#include "oracle/Translator.h"

#include <gtest/gtest.h>

using namespace pass_test;

namespace {

// Each expected list is compared whole, so the number and order of the statements matter too. A
// schema object becomes one lower-cased name joined by two underscores and keeps its own name as
// the alias: ZEPRA.A#B turns into zepra__a#b aliased A#B, and the '#' forces quotes on both. A
// name without a schema gets no alias.
TEST(SqliteNames, ObjectsSqliteCannotReadBareAreQuoted) {
    const struct {
        const char* oracle;
        std::vector<std::string> sqlite;
    } cases[] = {
        {"SELECT X FROM ZEPRA.A#B", {"SELECT X AS \"X\" FROM \"zepra__a#b\" AS \"A#B\""}},
        {"DELETE ZEPRA_FIS.INCONSI#STENCIA",
         {"DELETE FROM \"zepra_fis__inconsi#stencia\" AS \"INCONSI#STENCIA\""}},
        {"BEGIN ZEPRA_FIS.PKG_X.zera_inconsistencia; DELETE ZEPRA_FIS.INCONSI#STENCIA; END;",
         {"SELECT zepra_fis__pkg_x__zera_inconsistencia()",
          "DELETE FROM \"zepra_fis__inconsi#stencia\" AS \"INCONSI#STENCIA\""}},
        {"SELECT X FROM \"a b\"", {"SELECT X AS \"X\" FROM \"a b\""}},
        {"SELECT X FROM \"select\"", {"SELECT X AS \"X\" FROM \"select\""}},
        // plain names stay bare
        {"SELECT X FROM T$1", {"SELECT X AS \"X\" FROM t$1"}},
        {"SELECT X FROM ZEPRA.LINHA", {"SELECT X AS \"X\" FROM zepra__linha AS LINHA"}},
    };
    const MapCatalog catalog = suiteCatalog();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.oracle);
        EXPECT_EQ(translate(c.oracle, catalog).statements, c.sqlite);
    }
}

TEST(SqliteNames, ANulIsRefusedWhereverItStands) {
    const MapCatalog catalog = suiteCatalog();
    // The explicit lengths carry the NUL into the string; without them the constructor would stop
    // at it and the statement would arrive cut short. The third text is 20 characters plus a
    // trailing NUL, hence 21.
    for (const std::string& sql :
         {std::string("SELECT 1 \"A\0B\" FROM DUAL", 24), std::string("SELECT 'a\0b' X FROM DUAL", 24),
          std::string("SELECT 1 X FROM DUAL\0", 21)}) {
        try {
            translate(sql, catalog);
            ADD_FAILURE() << "translated: " << sql.size() << " bytes";
        } catch (const TranslationError& e) {
            EXPECT_STREQ(e.what(), "NUL character in statement");
        }
    }
}

// The '#' stands in the package member, in the package and in a function directly under the
// schema; unlike a table name, none of them is quoted instead.
TEST(SqliteNames, ARoutineNameWithAHashIsRefused) {
    const MapCatalog catalog = suiteCatalog();
    for (const char* sql : {"BEGIN ZEPRA_FIS.PKG_X.ZERA#INCONSISTENCIA; END;", "SELECT ZEPRA.PKG#X.F(1) V FROM DUAL",
                            "SELECT ZEPRA.F#(1) V FROM DUAL"}) {
        SCOPED_TRACE(sql);
        try {
            translate(sql, catalog);
            ADD_FAILURE() << "translated";
        } catch (const TranslationError& e) {
            EXPECT_STREQ(e.what(), "unsupported Oracle construct: routine name with '#'");
        }
    }
}

} // namespace
