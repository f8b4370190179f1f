/*
 * Runs a libpq session and turns its failures into PgError, with the known secrets taken out of
 * the text. Both constructors go through connect, which gathers the secrets before it can throw a
 * message; exec, query and copyIn then work over conn_ and hand a failed result to statementError,
 * which tells a lost session from a refused statement. The connection has one owner: a failed
 * constructor closes it itself, a move empties the source, and the destructor closes what is left.
 */
#include "libpq/PgLink.h"

#include "secrets/Scrub.h"
#include "secrets/ServerNameSecrets.h"

#include <QStringList>
#include <libpq-fe.h>

#include <algorithm>
#include <memory>
#include <string_view>

namespace zdb::libpq {
namespace {

struct ResultDeleter {
    void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

std::string trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}

std::string firstLine(const std::string& s) { return trimmed(s.substr(0, s.find('\n'))); }

// Only a finished command or a row set counts, so an empty query or a COPY that has just begun is
// a failure here; a null result is treated as a fatal error.
bool succeeded(const PGresult* r) {
    const ExecStatusType st = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
    return st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK;
}

} // namespace

PgLink::PgLink(const std::string& target) {
    connect({}, target);
    // The scripts' and tools' texts mean what they say whatever the database's default: a backslash in a
    // literal is text.
    try {
        exec("SET standard_conforming_strings = on");
    } catch (...) {
        // A constructor that throws gets no destructor call, so the connection must be closed here
        // or it would leak.
        PQfinish(conn_);
        conn_ = nullptr;
        throw;
    }
}

PgLink::PgLink(const std::vector<std::pair<std::string, std::string>>& settings) {
    std::string target;
    for (const auto& [key, value] : settings)
        if (key == "dbname") target = value;
    connect(settings, target);
}

// The source is left with a null connection, which PQfinish ignores and PQstatus reports as bad:
// its destructor does nothing and lost() returns true.
PgLink::PgLink(PgLink&& other) noexcept
    : conn_(std::exchange(other.conn_, nullptr)), secrets_(std::move(other.secrets_)) {}

PgLink::~PgLink() { PQfinish(conn_); }

void PgLink::connect(const std::vector<std::pair<std::string, std::string>>& settings, const std::string& target) {
    const QString server = QString::fromStdString(target);
    for (const QString& s : secrets::secretsIn(server)) secrets_.push_back(s.toStdString());
    for (const auto& [key, value] : settings)
        if (key == "password" && !value.empty()) secrets_.push_back(value);
    // libpq's reason for a string it cannot read quotes the token it stopped at
    if (const auto reason = secrets::unreadableReason(server))
        throw PgError(PgError::Kind::Unreadable, "the connection string cannot be read: " + reason->toStdString() +
                                                     " (" + secrets::shownServerName(server).toStdString() + ")");
    if (settings.empty()) {
        conn_ = PQconnectdb(target.c_str());
    } else {
        std::vector<const char*> keys, values;
        for (const auto& [key, value] : settings) {
            keys.push_back(key.c_str());
            values.push_back(value.c_str());
        }
        // libpq reads the two arrays until a null keyword; the pointers borrow the strings in
        // settings, which outlive the call.
        keys.push_back(nullptr);
        values.push_back(nullptr);
        conn_ = PQconnectdbParams(keys.data(), values.data(), 1);
    }
    if (!conn_) throw PgError(PgError::Kind::Refused, "out of memory connecting to the server");
    if (PQstatus(conn_) != CONNECTION_OK) {
        // The message and the password flag are read before PQfinish, which frees the connection
        // and its message buffer.
        const std::string message = scrubbed(trimmed(PQerrorMessage(conn_)));
        const bool needsPassword = PQconnectionNeedsPassword(conn_);
        PQfinish(conn_);
        conn_ = nullptr;
        throw PgError(PgError::Kind::Refused, message, {}, firstLine(message), needsPassword);
    }
    // What the server says outside a statement (a session it ends says FATAL while idle) would go straight to
    // stderr; the errors thrown already carry what a user must read.
    PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);
}

std::string PgLink::scrubbed(const std::string& message) const {
    QStringList secrets;
    for (const std::string& s : secrets_) secrets << QString::fromStdString(s);
    return secrets::scrubbed(QString::fromStdString(message), secrets).toStdString();
}

PgError PgLink::statementError(const pg_result* result) const {
    // The session is checked first: an error result that arrives as the session ends still counts
    // as Lost, without a SQLSTATE.
    if (PQstatus(conn_) == CONNECTION_BAD || !result)
        return PgError(PgError::Kind::Lost, scrubbed(trimmed(PQerrorMessage(conn_))));
    const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
    const char* primary = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
    return PgError(PgError::Kind::Statement, scrubbed(trimmed(PQresultErrorMessage(result))), state ? state : "",
                   scrubbed(firstLine(primary ? primary : "")));
}

void PgLink::exec(const std::string& sql) {
    Result r(PQexec(conn_, sql.c_str()));
    if (!succeeded(r.get())) throw statementError(r.get());
}

Rows PgLink::query(const std::string& sql, const std::vector<Cell>& params) {
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const Cell& p : params) values.push_back(p ? p->c_str() : nullptr);
    Result r(PQexecParams(conn_, sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(), nullptr,
                          nullptr, 0));
    if (!succeeded(r.get())) throw statementError(r.get());
    Rows rows;
    const int n = PQntuples(r.get()), m = PQnfields(r.get());
    rows.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        auto& row = rows.emplace_back();
        row.reserve(static_cast<size_t>(m));
        // PQgetvalue gives an empty string for NULL as well, so PQgetisnull has to tell the two
        // apart.
        for (int j = 0; j < m; ++j)
            row.push_back(PQgetisnull(r.get(), i, j)
                              ? Cell()
                              : Cell(std::string(PQgetvalue(r.get(), i, j), PQgetlength(r.get(), i, j))));
    }
    return rows;
}

void PgLink::copyIn(const std::string& copyStatement, const std::string& data) {
    {
        Result r(PQexec(conn_, copyStatement.c_str()));
        if (!r || PQresultStatus(r.get()) != PGRES_COPY_IN) throw statementError(r.get());
    }
    // Chunks keep each message to the server small; the server takes any split.
    constexpr size_t kChunk = 1 << 20;
    bool sent = true;
    // 2,500,000 bytes go out as two chunks of 1,048,576 and one of 402,848; empty data sends none,
    // and the COPY is still ended below.
    for (size_t at = 0; at < data.size() && sent; at += kChunk) {
        const size_t n = std::min(kChunk, data.size() - at);
        sent = PQputCopyData(conn_, data.data() + at, static_cast<int>(n)) == 1;
    }
    // A non-null message makes the server fail the COPY, so a partly sent set of rows is not
    // stored.
    if (PQputCopyEnd(conn_, sent ? nullptr : "the client failed to send the rows") != 1)
        throw statementError(nullptr);
    std::optional<PgError> error;
    // libpq takes no new command until PQgetResult has returned null, so the first error is kept
    // and thrown only after the loop.
    while (PGresult* raw = PQgetResult(conn_)) {
        Result r(raw);
        if (!succeeded(r.get()) && !error) error = statementError(r.get());
    }
    if (error) throw *error;
    if (!sent) throw statementError(nullptr);
}

void PgLink::cancel() const {
    // The request goes over a connection of its own, so it can be sent while the statement still
    // occupies this one.
    if (PGcancel* c = PQgetCancel(conn_)) {
        char err[256];
        PQcancel(c, err, sizeof err);
        PQfreeCancel(c);
    }
}

bool PgLink::targetSets(const std::string& target, const char* keyword) {
    char* err = nullptr;
    // Only what the string itself sets gets a value here, not environment defaults. A string that
    // cannot be parsed gives null, and the answer is then false, as it is for an empty value.
    PQconninfoOption* opts = PQconninfoParse(target.c_str(), &err);
    if (err) PQfreemem(err);
    bool found = false;
    for (PQconninfoOption* o = opts; o && o->keyword; ++o)
        if (std::string_view(o->keyword) == keyword && o->val && o->val[0]) found = true;
    PQconninfoFree(opts);
    return found;
}

bool PgLink::lost() const { return PQstatus(conn_) == CONNECTION_BAD; }

} // namespace zdb::libpq
