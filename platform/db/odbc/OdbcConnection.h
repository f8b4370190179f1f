#pragma once
#include "backend/Backend.h"
#include "sqlite/SessionState.h"
#include "odbc/ConnectionString.h"
#include "odbc/OdbcStatement.h"
#include "pgsession/ServerCatalog.h"
#include "oracle/TranslationCache.h"

#include <list>
#include <memory>
#include <sql.h>
#include <string>
#include <utility>

namespace zdb::odbc {

// One ODBC connection of the engine: its handles, how statements are written for its server, and the prepared
// statements kept for queries that open again.
class OdbcConnection : public ConnectionBackend {
public:
    OdbcConnection(SQLHENV env, SQLHDBC dbc, Dialect dialect, QString user, QString source);
    ~OdbcConnection() override;
    std::unique_ptr<StatementBackend> prepare(const QString& sql) override;
    QString userName() const override { return user_; }

    Dialect dialect() const { return dialect_; }
    SQLHDBC dbc() const { return dbc_; }
    // Texts go to and come from the driver as UTF-16 (false: UTF-8, for a driver without wide calls).
    bool wideText() const { return wideText_; }
    // What messages name ("DSN=zepra").
    const QString& source() const { return source_; }

    // The session's steps after connecting (time zone, user, private objects on PostgreSQL; nothing else).
    void setUp();
    // The SQLite session the extension set up (odbc+sqlite only).
    void attachSqlite(std::unique_ptr<sqlite::SessionState> state, struct sqlite3* db);
    sqlite::SessionState* sqliteState() const { return sqliteState_.get(); }
    struct sqlite3* sqliteDb() const {
        return sqliteDb_;
    }
    // NLS settings of a PostgreSQL session, for bound texts where numbers or dates are expected.
    void nls(char& decimal, bool& slashDates);

    // A statement handle for SQL: an idle one that already has it prepared (PREPARED set), or a new one.
    SQLHSTMT takeHandle(const std::string& sql, bool& prepared);
    // Back to the idle ones once its statement is done; the oldest idle handles are freed beyond a few dozen.
    void giveBack(const std::string& sql, SQLHSTMT h);
    // Runs SQL without parameters and gives its rows as texts; raises the engine's error.
    std::vector<std::vector<QString>> rows(const QString& sql, const std::vector<QString>& params = {});

    // The general translation of SQL, or with SHAPE the one for those values (the translated forms only).
    const oracle::Translation& translation(const std::string& sql, const oracle::BindShape* shape);
    // The statements of T as the driver takes them; SECRET marks the one that binds a SET ROLE's password.
    std::vector<OdbcStatement::Part> partsOf(const oracle::Translation& t, const std::string& secret) const;

private:
    SQLHENV env_;
    SQLHDBC dbc_;
    Dialect dialect_;
    QString user_;
    QString source_;
    bool wideText_ = true;
    std::unique_ptr<pgsession::ServerCatalog> pgCatalog_;
    std::unique_ptr<oracle::Catalog> sqliteCatalog_;
    std::unique_ptr<oracle::TranslationCache> cache_;
    std::unique_ptr<sqlite::SessionState> sqliteState_;
    struct sqlite3* sqliteDb_ = nullptr;
    std::list<std::pair<std::string, SQLHSTMT>> idle_; // most recently used first
};

} // namespace zdb::odbc
