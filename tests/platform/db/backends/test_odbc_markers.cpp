// What the ODBC backend writes for a driver: numbered placeholders as bare markers in order, connection
// strings with the settings added only where the string has none.
#include "odbc/ConnectionString.h"
#include "odbc/Markers.h"

#include <gtest/gtest.h>

using namespace zdb::odbc;

namespace {

// Each case pairs a statement with the text a driver should get and the number behind each marker,
// left to right. A number used twice appears twice in the order, since a bare marker cannot refer
// back: ?1, ?2, ?1 gives three markers and 1, 2, 1.
TEST(OdbcMarkers, NumberedPlaceholdersBecomeMarkersInOrder) {
    const struct {
        const char* sql;
        MarkerStyle style;
        const char* written;
        std::vector<int> order;
    } cases[] = {
        {"select ?1, ?2, ?1 from dual", MarkerStyle::Question, "select ?, ?, ? from dual", {1, 2, 1}},
        {"where a = ?12 and b = ?3", MarkerStyle::Question, "where a = ? and b = ?", {12, 3}},
        {"select '?1', \"?2\" from t where x = ?2",
         MarkerStyle::Question,
         "select '?1', \"?2\" from t where x = ?",
         {2}},
        {"select 'it''s ?1' || ?1", MarkerStyle::Question, "select 'it''s ?1' || ?", {1}},
        {"select ?1 -- and ?2\n, ?3 /* ?4 */",
         MarkerStyle::Question,
         "select ? -- and ?2\n, ? /* ?4 */",
         {1, 3}},
        {"select $1, $2 + $1", MarkerStyle::Dollar, "select ?, ? + ?", {1, 2, 1}},
        {"select $$ $1 $$, $tag$ $2 $tag$, $3",
         MarkerStyle::Dollar,
         "select $$ $1 $$, $tag$ $2 $tag$, ?",
         {3}},
        {"select ?1 from t", MarkerStyle::Dollar, "select ?1 from t", {}},
        {"select a$1 from t", MarkerStyle::Dollar, "select a$1 from t", {}},
        {"select 'unterminated ?1", MarkerStyle::Question, "select 'unterminated ?1", {}},
        {"select ?", MarkerStyle::Question, "select ?", {}},
    };
    // Placeholders inside literals, quoted names, comments and dollar-quoted texts stay as written
    // and add nothing to the order. A line comment ends at its newline, so the ?3 after it is
    // converted while the ?2 within it is not. An unterminated literal runs to the end of the
    // statement, and a ? without a number is left alone.
    for (const auto& c : cases) {
        const Markers m = positionalMarkers(c.sql, c.style);
        EXPECT_EQ(m.sql, c.written) << c.sql;
        EXPECT_EQ(m.order, c.order) << c.sql;
    }
}

// The prefix counts only at the start of the name, in any letter case, and a blank after its colon
// is dropped. An unknown dialect such as odbc+oracle gives no result instead of falling back to
// PassThrough.
TEST(OdbcConnectionString, ServerNamesSelectTheDialect) {
    const struct {
        const char* server;
        bool odbc;
        Dialect dialect;
        const char* rest;
    } cases[] = {
        {"odbc:DSN=zepra", true, Dialect::PassThrough, "DSN=zepra"},
        {"ODBC+PostgreSQL: DSN=zepra;UID=z", true, Dialect::Postgres, "DSN=zepra;UID=z"},
        {"odbc+sqlite:DRIVER=/x.so;Database=/d.db", true, Dialect::Sqlite, "DRIVER=/x.so;Database=/d.db"},
        {"odbc+oracle:DSN=zepra", false, Dialect::PassThrough, ""},
        {"/data/odbc:file.db", false, Dialect::PassThrough, ""},
    };
    for (const auto& c : cases) {
        const auto t = parseServerName(QString::fromUtf8(c.server));
        ASSERT_EQ(t.has_value(), c.odbc) << c.server;
        // Where no result is expected, the dialect and rest in the table are only fillers.
        if (!t) continue;
        EXPECT_EQ(t->dialect, c.dialect) << c.server;
        EXPECT_EQ(t->connectionString.toStdString(), c.rest) << c.server;
    }
}

TEST(OdbcConnectionString, KeysAreFoundAndAddedAsDriversReadThem) {
    const QString s = QStringLiteral("DSN=zepra; Password = {a;b}}c} ;User=ana;Fetch=10");
    EXPECT_TRUE(hasKey(s, QStringLiteral("pwd")));
    EXPECT_TRUE(hasKey(s, QStringLiteral("UID")));
    EXPECT_FALSE(hasKey(s, QStringLiteral("Database")));
    EXPECT_FALSE(hasKey(QStringLiteral("DSN=x;Database=PWD"), QStringLiteral("PWD"))); // a value is no key
    // Braces keep the semicolon inside the value and }} stands for one }, so {a;b}}c} reads as
    // a;b}c. PWD also finds the key spelled Password.
    EXPECT_EQ(keyValue(s, QStringLiteral("PWD")), QStringLiteral("a;b}c"));
    EXPECT_EQ(keyValue(s, QStringLiteral("fetch")), QStringLiteral("10"));
    EXPECT_EQ(withKey(QStringLiteral("DSN=z"), QStringLiteral("UID"), QStringLiteral("ana")),
              QStringLiteral("DSN=z;UID=ana"));
    // A value holding a semicolon or a closing brace goes in braces with its } doubled; the
    // semicolon that already ends the string is not repeated.
    EXPECT_EQ(withKey(QStringLiteral("DSN=z;"), QStringLiteral("PWD"), QStringLiteral("a;b}")),
              QStringLiteral("DSN=z;PWD={a;b}}}"));
    EXPECT_EQ(keyValue(withKey(QStringLiteral("DSN=z"), QStringLiteral("PWD"), QStringLiteral(" x;{y} ")),
                       QStringLiteral("PWD")),
              QStringLiteral(" x;{y} "));
    // Only the DSN or DRIVER pair comes back, so the password in either string stays out of it.
    EXPECT_EQ(sourceName(s), QStringLiteral("DSN=zepra"));
    EXPECT_EQ(sourceName(QStringLiteral("Driver=/usr/lib/psqlodbcw.so;PWD=x")),
              QStringLiteral("DRIVER=/usr/lib/psqlodbcw.so"));
}

} // namespace
