// Claiming a SQLite connection another library opened: only the claim's own statement takes it, once, and a
// connection nobody claimed gets nothing of the engine's.
#include "TestDirs.h"
#include "sqlite/Attachment.h"
#include "sqlite/EngineSession.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <string>

namespace {

// A connection as another library would open it, with the extension's work done on it.
struct ForeignConnection {
    ForeignConnection() {
        sqlite3_open(":memory:", &db);
        EXPECT_EQ(zdb::sqlite::installAttachFunction(db, nullptr), SQLITE_OK);
    }
    ~ForeignConnection() { sqlite3_close(db); }
    // "" when SQL ran, the error otherwise.
    std::string run(const std::string& sql) const {
        char* error = nullptr;
        const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
        std::string m = rc == SQLITE_OK ? std::string() : std::string(error ? error : "error");
        sqlite3_free(error);
        return m;
    }
    sqlite3* db = nullptr;
};

TEST(Attachment, TheClaimsStatementTakesTheConnectionItRunsOnOnce) {
    ForeignConnection c;
    zdb::sqlite::Attachment claim;
    EXPECT_EQ(claim.db(), nullptr);
    EXPECT_EQ(c.run(claim.statement()), "");
    EXPECT_EQ(claim.db(), c.db);
    // spent: run again (by a user's statement, say), it takes nothing
    EXPECT_EQ(c.run(claim.statement()), "ORA-12154: this connection was not opened by the engine");
}

TEST(Attachment, TokensThatNoClaimHoldsAreRefused) {
    ForeignConnection c;
    std::string withdrawn;
    {
        zdb::sqlite::Attachment claim;
        withdrawn = claim.statement();
    }
    zdb::sqlite::Attachment other;
    const std::string refused = "ORA-12154: this connection was not opened by the engine";
    EXPECT_EQ(c.run(withdrawn), refused);
    EXPECT_EQ(c.run("SELECT zdb_attach('00000000000000000000000000000000')"), refused);
    EXPECT_EQ(c.run("SELECT zdb_attach(NULL)"), refused);
    EXPECT_NE(withdrawn, other.statement());
    EXPECT_EQ(other.db(), nullptr);
}

TEST(Attachment, DoneTakesTheFunctionOffTheConnection) {
    ForeignConnection c;
    zdb::sqlite::Attachment claim;
    ASSERT_EQ(c.run(claim.statement()), "");
    claim.done();
    EXPECT_EQ(c.run("SELECT zdb_attach('x')"), "no such function: zdb_attach");
}

// The extension module, loaded as the SQLite ODBC driver loads it, reaches the same claims as the engine.
TEST(Attachment, TheExtensionModuleGivesTheDriversConnectionTheEnginesSession) {
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    std::unique_ptr<sqlite3, decltype(&sqlite3_close)> guard(db, sqlite3_close);
    sqlite3_enable_load_extension(db, 1);
    char* error = nullptr;
    ASSERT_EQ(sqlite3_load_extension(db, zdb::sqlite::extensionPath().c_str(), nullptr, &error), SQLITE_OK)
        << (error ? error : "");
    EXPECT_EQ(zdb::sqlite::extensionPath(), (testdirs::libDir() + "/libzdbsqliteodbc.so").toStdString());
    zdb::sqlite::Attachment claim;
    ASSERT_EQ(sqlite3_exec(db, claim.statement().c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_EQ(claim.db(), db);
    zdb::sqlite::SessionState state;
    state.userName = "ZEPRA_DEMO";
    zdb::sqlite::installEngineSession(claim.db(), state, {});
    claim.done();
    sqlite3_stmt* s = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT zdb_user(), DUMMY FROM dual", -1, &s, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "ZEPRA_DEMO");
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)), "X");
    sqlite3_finalize(s);
}

} // namespace
