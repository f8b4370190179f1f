/*
 * Runs SQL on a PostgreSQL server through one libpq connection, opened in the constructor and
 * closed in the destructor. Statements, parameterised queries and COPY loads share that
 * connection, so they run one after another, inside whatever transaction an earlier exec opened.
 * Failed calls end in a thrown PgError, and fail first takes the secrets found in the target out
 * of the message.
 */
#include "suitedb/postgres/PgConnection.h"

#include "secrets/Scrub.h"
#include "secrets/ServerNameSecrets.h"

#include <QStringList>
#include <libpq-fe.h>

#include <memory>
#include <regex>

namespace suitedb::pg {
namespace {

struct ResultDeleter {
    void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

std::string trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}

} // namespace

bool isServerTarget(const std::string& target) {
    if (target.rfind("postgresql://", 0) == 0 || target.rfind("postgres://", 0) == 0) return true;
    static const std::regex keywords(R"(^\s*(host|hostaddr|port|dbname|user|service)\s*=)");
    return std::regex_search(target, keywords);
}

Connection::Connection(const std::string& target) {
    const QString server = QString::fromStdString(target);
    // Filled before connecting, because fail removes these strings from the messages it throws.
    for (const QString& s : zdb::secrets::secretsIn(server)) secrets_.push_back(s.toStdString());
    // libpq's reason for a string it cannot read quotes the token it stopped at
    if (const auto reason = zdb::secrets::unreadableReason(server))
        throw PgError("the connection string cannot be read: " + reason->toStdString() + " (" +
                      zdb::secrets::shownServerName(server).toStdString() + ")");
    conn_ = PQconnectdb(target.c_str());
    if (!conn_) throw PgError("out of memory connecting to the server");
    if (PQstatus(conn_) != CONNECTION_OK) {
        // The text is copied first, since PQfinish frees the connection that owns it. The
        // destructor does not run when a constructor throws, so the connection has to be closed
        // here.
        const std::string message = trimmed(PQerrorMessage(conn_));
        PQfinish(conn_);
        conn_ = nullptr;
        fail(message);
    }
    // The server's notices ("... does not exist, skipping") are of no use to the tools.
    PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);
    // The scripts' literals mean what they say whatever the database's default: a backslash is text.
    try {
        exec("SET standard_conforming_strings = on");
    } catch (...) {
        PQfinish(conn_);
        conn_ = nullptr;
        throw;
    }
}

Connection::~Connection() { PQfinish(conn_); }

// Empty text means the connection's own last error is used, as when libpq returned no result at
// all.
void Connection::fail(const std::string& what) const {
    const std::string message = trimmed(what.empty() ? PQerrorMessage(conn_) : what);
    QStringList secrets;
    for (const std::string& s : secrets_) secrets << QString::fromStdString(s);
    throw PgError(zdb::secrets::scrubbed(QString::fromStdString(message), secrets).toStdString());
}

void Connection::exec(const std::string& sql) {
    // PQexec accepts several statements separated by semicolons and returns only the last result,
    // or that of the statement that failed.
    Result r(PQexec(conn_, sql.c_str()));
    const auto status = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) fail(r ? PQresultErrorMessage(r.get()) : "");
}

Rows Connection::query(const std::string& sql, const std::vector<Cell>& params) {
    std::vector<const char*> values;
    values.reserve(params.size());
    // The pointers borrow the strings in params, which outlive the call. A null pointer sends SQL
    // NULL, while an empty string stays an empty string.
    for (const Cell& p : params) values.push_back(p ? p->c_str() : nullptr);
    Result r(PQexecParams(conn_, sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(), nullptr,
                          nullptr, 0));
    const auto status = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) fail(r ? PQresultErrorMessage(r.get()) : "");
    Rows rows;
    const int n = PQntuples(r.get()), m = PQnfields(r.get());
    rows.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        auto& row = rows.emplace_back();
        for (int j = 0; j < m; ++j)
            row.push_back(PQgetisnull(r.get(), i, j) ? Cell() : Cell(std::string(PQgetvalue(r.get(), i, j),
                                                                                 PQgetlength(r.get(), i, j))));
    }
    return rows;
}

void Connection::copyIn(const std::string& copyStatement, const std::string& data) {
    {
        Result r(PQexec(conn_, copyStatement.c_str()));
        if (!r || PQresultStatus(r.get()) != PGRES_COPY_IN) fail(r ? PQresultErrorMessage(r.get()) : "");
    }
    // Chunks keep each message to the server small; the server takes any split.
    constexpr size_t kChunk = 1 << 20;
    bool sent = true;
    // With 2.5 MiB of data the pieces are 1 MiB, 1 MiB and 0.5 MiB; a failed send ends the loop.
    for (size_t at = 0; at < data.size() && sent; at += kChunk) {
        const size_t n = std::min(kChunk, data.size() - at);
        sent = PQputCopyData(conn_, data.data() + at, static_cast<int>(n)) == 1;
    }
    // A null message ends the COPY normally; a text makes the server abort it, so a partial load
    // is not kept.
    if (PQputCopyEnd(conn_, sent ? nullptr : "the client failed to send the rows") != 1) fail("");
    std::string error;
    // Reading until null completes the command. The server's verdict on the rows arrives here,
    // after the data is sent, and the first error is the one reported.
    while (PGresult* raw = PQgetResult(conn_)) {
        Result r(raw);
        if (PQresultStatus(r.get()) != PGRES_COMMAND_OK && error.empty()) error = PQresultErrorMessage(r.get());
    }
    if (!error.empty()) fail(error);
    if (!sent) fail("");
}

} // namespace suitedb::pg
