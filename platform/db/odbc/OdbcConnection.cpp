/*
 * Runs one ODBC session: turns the engine's SQL into statements the driver can prepare, lends out
 * statement handles and answers small internal queries as texts. Pass-through SQL only has its
 * markers rewritten; other SQL goes through a cached translation made against the server's
 * catalog. Handles move from the idle list to a statement and back under their exact SQL text, so
 * a query that opens again skips its prepare. Before the first prepare(), PostgreSQL needs setUp()
 * and SQLite needs attachSqlite(), since translation relies on what they put in place.
 */
#include "odbc/OdbcConnection.h"

#include "backend/Translating.h"

#include "DbError.h"
#include "FaultInjection.h"
#include "odbc/Diagnostics.h"
#include "odbc/OdbcStatement.h"
#include "oracle/SetRole.h"
#include "oracle/SqliteCatalog.h"
#include "pgsession/PgSession.h"

#include <sqlext.h>

namespace zdb::odbc {

namespace {

bool ok(SQLRETURN rc) {
    return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO;
}

// Prepared statements kept idle per connection: the report's queries and the lookups open again and again.
constexpr std::size_t kIdleHandles = 48;

// Whether the statement gives rows, from its first word (a pass-through statement is not parsed).
bool startsWithQuery(const QString& sql) {
    qsizetype i = 0;
    while (i < sql.size()) {
        if (sql[i].isSpace() || sql[i] == u'(') {
            ++i;
        } else if (sql.mid(i, 2) == QLatin1String("--")) {
            const qsizetype nl = sql.indexOf(u'\n', i);
            i = nl < 0 ? sql.size() : nl + 1;
        } else if (sql.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? sql.size() : end + 2;
        } else {
            break;
        }
    }
    const QString word = sql.mid(i, 6).toUpper();
    return word.startsWith(QLatin1String("SELECT")) || word.startsWith(QLatin1String("WITH"));
}

} // namespace

// Takes over env and dbc, which must already be connected: the destructor disconnects and frees
// them.
OdbcConnection::OdbcConnection(SQLHENV env, SQLHDBC dbc, Dialect dialect, QString user, QString source)
    : env_(env), dbc_(dbc), dialect_(dialect), user_(std::move(user)), source_(std::move(source)) {
    // A driver without wide calls (the SQLite one) takes and gives UTF-8 as it stands; the others get UTF-16,
    // which no locale setting of the driver can garble.
    SQLWCHAR driver[128] = {};
    SQLSMALLINT len = 0;
    // If this call leaves the zeroed buffer as it is, the name is empty and the driver counts as a
    // wide one.
    SQLGetInfoW(dbc_, SQL_DRIVER_NAME, driver, sizeof driver, &len);
    const QString name = QString::fromUtf16(reinterpret_cast<const char16_t*>(driver)).toLower();
    wideText_ = !name.contains(QLatin1String("sqlite"));
    if (dialect_ == Dialect::Postgres) {
        // The lambda keeps a pointer to this connection and runs the catalog's queries on it
        // through rows(). A NULL reaches the catalog as an empty string.
        pgCatalog_ = std::make_unique<pgsession::ServerCatalog>(
            "?", [this](const std::string& sql, const std::vector<std::string>& params) {
                std::vector<QString> texts;
                for (const std::string& p : params) texts.push_back(QString::fromStdString(p));
                std::vector<std::vector<std::string>> out;
                for (const auto& r : rows(QString::fromStdString(sql), texts)) {
                    auto& row = out.emplace_back();
                    for (const QString& v : r) row.push_back(v.toStdString());
                }
                return out;
            });
        // A pass-through connection gets neither catalog nor cache, so translation() must not be
        // called on it.
        cache_ = std::make_unique<oracle::TranslationCache>(oracle::Target::Postgres);
    } else if (dialect_ == Dialect::Sqlite) {
        cache_ = std::make_unique<oracle::TranslationCache>(oracle::Target::Sqlite);
    }
}

// ODBC wants this order: statement handles first, then the disconnect, then the connection handle
// and last the environment. Statements made by prepare() refer to this object and give their
// handles back when destroyed, so they have to go before it.
OdbcConnection::~OdbcConnection() {
    for (auto& [sql, h] : idle_)
        SQLFreeHandle(SQL_HANDLE_STMT, h);
    idle_.clear();
    SQLDisconnect(dbc_);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
    SQLFreeHandle(SQL_HANDLE_ENV, env_);
}

// Takes ownership of the state but not of db, which is the driver's. The state is a member, so it
// lives until after the destructor's body has disconnected the driver.
void OdbcConnection::attachSqlite(std::unique_ptr<sqlite::SessionState> state, sqlite3* db) {
    sqliteState_ = std::move(state);
    sqliteDb_ = db;
    // the driver's connection lives in this process: the emitter reads the file's declared types directly
    sqliteCatalog_ = std::make_unique<oracle::SqliteCatalog>(db);
}

// A match leaves the idle list, so one handle does not serve two statements at once: a second
// statement with the same SQL gets a new handle, with PREPARED false, and must prepare it.
SQLHSTMT OdbcConnection::takeHandle(const std::string& sql, bool& prepared) {
    for (auto it = idle_.begin(); it != idle_.end(); ++it) {
        if (it->first != sql) continue;
        SQLHSTMT h = it->second;
        idle_.erase(it);
        prepared = true;
        return h;
    }
    SQLHSTMT h = nullptr;
    if (!ok(SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &h))) {
        const auto recs = diagnostics(SQL_HANDLE_DBC, dbc_);
        throw DbError(QStringLiteral("ORA-03114: not connected to ORACLE (%1: %2)")
                          .arg(source_, recs.empty() ? QString() : serverText(recs.front())));
    }
    prepared = false;
    return h;
}

// The handle must be prepared for exactly this SQL, with its cursor closed and its bindings
// removed, because takeHandle() passes it on as it is. New entries go to the front, so the 49th
// pushes out the one unused for longest.
void OdbcConnection::giveBack(const std::string& sql, SQLHSTMT h) {
    idle_.emplace_front(sql, h);
    while (idle_.size() > kIdleHandles) {
        SQLFreeHandle(SQL_HANDLE_STMT, idle_.back().second);
        idle_.pop_back();
    }
}

std::vector<std::vector<QString>> OdbcConnection::rows(const QString& sql,
                                                       const std::vector<QString>& params) {
    SQLHSTMT h = nullptr;
    if (!ok(SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &h)))
        throw DbError(QStringLiteral("ORA-03114: not connected to ORACLE"));
    // Frees the handle on every way out, including the exceptions fail() throws.
    struct Free {
        SQLHSTMT h;
        ~Free() { SQLFreeHandle(SQL_HANDLE_STMT, h); }
    } guard{h};
    auto fail = [&]() {
        const auto recs = diagnostics(SQL_HANDLE_STMT, h);
        const DiagRecord r = recs.empty() ? DiagRecord{} : recs.front();
        throw DbError(dialect_ == Dialect::Postgres ? pgsession::statementMessage(r.state, serverText(r))
                                                    : serverText(r));
    };
    // Sized before the first bind, because the driver keeps the address of each length until the
    // statement runs. An empty text still declares a size of 1, as a driver may refuse 0.
    std::vector<SQLLEN> lengths(params.size());
    for (std::size_t i = 0; i < params.size(); ++i) {
        lengths[i] = params[i].size() * 2;
        if (!ok(SQLBindParameter(h, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT, SQL_C_WCHAR,
                                 SQL_WVARCHAR, static_cast<SQLULEN>(std::max<qsizetype>(params[i].size(), 1)),
                                 0, const_cast<SQLWCHAR*>(params[i].utf16()), lengths[i], &lengths[i])))
            fail();
    }
    if (!ok(SQLExecDirectW(h, const_cast<SQLWCHAR*>(sql.utf16()), static_cast<SQLINTEGER>(sql.size()))))
        fail();
    std::vector<std::vector<QString>> out;
    SQLSMALLINT n = 0;
    // A statement without result columns skips the loop and gives no rows.
    SQLNumResultCols(h, &n);
    while (n > 0) {
        const SQLRETURN rc = SQLFetch(h);
        if (rc == SQL_NO_DATA) break;
        if (!ok(rc)) fail();
        std::vector<QString> row;
        for (SQLSMALLINT c = 1; c <= n; ++c) {
            SQLWCHAR buf[1024];
            SQLLEN ind = 0;
            SQLGetData(h, static_cast<SQLUSMALLINT>(c), SQL_C_WCHAR, buf, sizeof buf, &ind);
            // NULL and the empty text both become a null string. A value is read with a single
            // call, so at most 1023 UTF-16 units of it come back: 2048 bytes less the terminator.
            row.push_back(ind <= 0 ? QString()
                                   : QString::fromUtf16(reinterpret_cast<const char16_t*>(buf),
                                                        std::min<SQLLEN>(ind, sizeof buf - 2) / 2));
        }
        out.push_back(std::move(row));
    }
    return out;
}

void OdbcConnection::setUp() {
    if (dialect_ != Dialect::Postgres) return;
    // as the PostgreSQL backend starts its sessions: pinned settings, the login USER gives, the private objects
    const auto settings =
        rows(QString::fromUtf8(pgsession::settingsSql("?")), {QString::fromUtf8(pgsession::localTimeZone())});
    if (settings.size() != 1 || settings[0].empty() || settings[0].back().isEmpty())
        throw DbError(QStringLiteral("ORA-03113: end-of-file on communication channel (%1)").arg(source_));
    // The server's own answer replaces the user name the constructor was given.
    user_ = settings[0].back();
    std::map<std::string, std::string> objects;
    const auto has = rows(QString::fromLatin1(pgsession::hasSessionStartSql()));
    if (has.size() != 1 || has[0].empty())
        throw DbError(QStringLiteral("ORA-03113: end-of-file on communication channel (%1)").arg(source_));
    if (has[0][0] == QLatin1String("1") || has[0][0] == QLatin1String("t")) {
        for (const auto& r : rows(QString::fromLatin1(pgsession::sessionStartSql())))
            objects[r[0].toUpper().toStdString()] = r[1].toStdString();
    }
    pgCatalog_->setSessionObjects(std::move(objects));
    // Whatever was looked up or translated before the session's objects were known is dropped.
    pgCatalog_->clear();
    cache_->clear();
}

// Asks the server at each call. A row of "," and "DD/MM/YYYY" gives ',' and true; no row gives '.'
// and false.
void OdbcConnection::nls(char& decimal, bool& slashDates) {
    const auto r = rows(QString::fromLatin1(pgsession::nlsSql()));
    const QString n = r.empty() ? QString() : r[0][0];
    decimal = n.isEmpty() ? '.' : n[0].toLatin1();
    slashDates = !r.empty() && r[0][1].contains(u'/');
}

std::unique_ptr<StatementBackend> OdbcConnection::prepare(const QString& sql) {
    faults::checkpoint();
    if (sql.contains(QChar(0))) throw DbError(QStringLiteral("ORA-00911: invalid character"));
    const std::string text = sql.toStdString();
    if (dialect_ == Dialect::PassThrough) {
        // With no translation there are no value kinds: parameters are bound by their own type and
        // column names stay as the driver gives them.
        std::vector<OdbcStatement::Part> parts{{positionalMarkers(text, MarkerStyle::Question), false}};
        return std::make_unique<OdbcStatement>(*this, std::move(parts), startsWithQuery(sql),
                                               std::map<int, oracle::ValueKind>{},
                                               std::vector<oracle::ValueKind>{}, false, std::string());
    }
    const std::string secret = dialect_ == Dialect::Postgres ? setRolePassword(text) : std::string();
    const oracle::Translation& t = translation(text, nullptr);
    const bool upper = dialect_ == Dialect::Postgres && t.returnsRows && t.resultKinds.empty();
    auto statement = std::make_unique<OdbcStatement>(*this, partsOf(t, secret), t.returnsRows, t.bindKinds,
                                                     t.resultKinds, upper, secret,
                                                     secret.empty() ? std::string() : setRoleName(text));
    // A statement that carries a password keeps its first translation, whatever values it is run
    // with.
    if (secret.empty()) statement->followShapes(text, t.shapeParams);
    return statement;
}

const oracle::Translation& OdbcConnection::translation(const std::string& sql, const oracle::BindShape* shape) {
    const oracle::Catalog& catalog = dialect_ == Dialect::Postgres
                                         ? static_cast<const oracle::Catalog&>(*pgCatalog_)
                                         : *sqliteCatalog_;
    return translationOf(*cache_, catalog, sql, shape);
}

std::vector<OdbcStatement::Part> OdbcConnection::partsOf(const oracle::Translation& t, const std::string& secret) const {
    const MarkerStyle style = dialect_ == Dialect::Postgres ? MarkerStyle::Dollar : MarkerStyle::Question;
    std::vector<OdbcStatement::Part> parts;
    // The order of the statements is kept, as execute() runs them one after another. With a
    // secret, the statement containing "$1" is the one that gets the answer computed from it.
    for (const std::string& s : t.statements)
        parts.push_back({positionalMarkers(s, style), !secret.empty() && s.find("$1") != std::string::npos});
    return parts;
}

} // namespace zdb::odbc
