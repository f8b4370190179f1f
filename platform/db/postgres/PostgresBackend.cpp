#include "PostgresBackend.h"

#include "DbError.h"
#include "FaultInjection.h"
#include "PostgresErrors.h"
#include "ResourceCounters.h"
#include "backend/Translating.h"
#include "libpq/PgLink.h"
#include "pgsession/ServerCatalog.h"
#include "oracle/SetRole.h"
#include "oracle/TranslationCache.h"
#include "oracle/Translator.h"
#include "pgsession/PgSession.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>
#include <libpq-fe.h>

#include <cmath>

#include <cstdlib>
#include <deque>
#include <set>

namespace zdb::postgres {

namespace {

constexpr Oid kUnknownOid = 0;
constexpr Oid kTextOid = 25;
constexpr Oid kNumericOid = 1700;
constexpr Oid kTimestampOid = 1114;

FieldType fieldType(Oid t) {
    switch (t) {
    case 20: case 21: case 23: case 700: case 701: case 1700: case 16: return FieldType::Float;
    case 1082: case 1114: case 1184: return FieldType::DateTime;
    case 25: case 1042: case 1043: case 18: case 19: return FieldType::String;
    case 17: return FieldType::Blob;
    default: return FieldType::Unknown;
    }
}

// "2025-06-30", "2025-06-30 10:11:12", with optional fraction and zone (dropped: the session is local time).
QDateTime parseTimestamp(const char* v) {
    const QString s = QString::fromLatin1(v);
    const QDate d = QDate::fromString(s.left(10), Qt::ISODate);
    QTime t(0, 0);
    if (s.size() > 11) {
        const QString tt = s.mid(11, 8);
        t = QTime::fromString(tt, QStringLiteral("HH:mm:ss"));
        if (s.size() > 20 && s[19] == u'.') {
            const QString frac = s.mid(20, 3).leftJustified(3, u'0');
            t = t.addMSecs(frac.toInt());
        }
    }
    return QDateTime(d, t);
}

QVariant valueOf(const PGresult* r, int row, int col) {
    if (PQgetisnull(r, row, col)) return {};
    const char* v = PQgetvalue(r, row, col);
    switch (PQftype(r, col)) {
    case 20: case 21: case 23: case 700: case 701: case 1700: {
        // numeric and the floating types also hold NaN and infinities, which no report may sum
        const double d = std::strtod(v, nullptr);
        if (!std::isfinite(d))
            throw DbError(QStringLiteral("ORA-01722: invalid number (column %1: '%2')")
                              .arg(QString::fromUtf8(PQfname(r, col)), QString::fromUtf8(v)));
        return d;
    }
    case 16: return v[0] == 't' ? 1.0 : 0.0;
    case 1082: case 1114: case 1184: return parseTimestamp(v);
    case 17: {
        size_t n = 0;
        unsigned char* b = PQunescapeBytea(reinterpret_cast<const unsigned char*>(v), &n);
        QByteArray out(reinterpret_cast<const char*>(b), static_cast<qsizetype>(n));
        PQfreemem(b);
        return out;
    }
    default: {
        const int len = PQgetlength(r, row, col);
        if (len == 0) return {}; // Oracle has no empty text
        return QString::fromUtf8(v, len);
    }
    }
}

class PgStatement;

// The rows of a statement run on LINK, as texts; raises the suite's error when it fails.
libpq::Rows rowsOf(libpq::PgLink& link, const std::string& sql, const std::vector<libpq::Cell>& params = {}) {
    try {
        return link.query(sql, params);
    } catch (const libpq::PgError& e) {
        throw DbError(statementMessage(e));
    }
}

// The one text of a row's cell ("" for NULL).
std::string textOf(const libpq::Cell& c) { return c ? *c : std::string(); }

class PgConnection : public ConnectionBackend {
public:
    explicit PgConnection(libpq::PgLink link)
        : link_(std::move(link)),
          catalog_("$1",
                   [this](const std::string& sql, const std::vector<std::string>& params) {
                       const libpq::Rows rows = rowsOf(link_, sql, {params.begin(), params.end()});
                       std::vector<std::vector<std::string>> out;
                       for (const auto& row : rows) {
                           auto& texts = out.emplace_back();
                           for (const libpq::Cell& c : row) texts.push_back(textOf(c));
                       }
                       return out;
                   }),
          cache_(oracle::Target::Postgres) {}
    std::unique_ptr<StatementBackend> prepare(const QString& sql) override;
    QString userName() const override { return user_; }
    // The general translation of SQL, or with SHAPE the one for those values.
    const oracle::Translation& translation(const std::string& sql, const oracle::BindShape* shape);

    PGconn* pg() const { return link_.get(); }
    const libpq::PgLink& link() const { return link_; }
    // Another command is about to go to the server: a statement still receiving rows takes them all first.
    void quiesce();
    void setStreaming(PgStatement* s) { streaming_ = s; }
    PgStatement* streaming() const { return streaming_; }
    // The session's decimal character and date format, as NLS conversions of bound texts need them.
    void nls(char& decimal, bool& slashDates);
    // Pins the session's settings, learns its login (USER) and creates its private objects.
    void setUp();
    // Runs SQL without parameters; raises the suite's error.
    void exec(const std::string& sql);

private:
    libpq::PgLink link_;
    QString user_;
    pgsession::ServerCatalog catalog_;
    oracle::TranslationCache cache_;
    PgStatement* streaming_ = nullptr;
};

class PgStatement : public StatementBackend {
public:
    PgStatement(PgConnection& c, std::string sql, const oracle::Translation& t, std::string secret)
        : conn_(c), sql_(std::move(sql)), shapeParams_(t.shapeParams), statements_(t.statements),
          bindKinds_(t.bindKinds), returnsRows_(t.returnsRows),
          upperNames_(t.returnsRows && t.resultKinds.empty()), secret_(std::move(secret)) {
        counters::statementOpened();
    }
    ~PgStatement() override {
        close();
        counters::statementClosed();
    }
    void execute(const std::vector<BoundValue>& values) override;
    bool returnsRows() const override { return returnsRows_; }
    bool fetch() override;
    int columnCount() const override { return static_cast<int>(names_.size()); }
    QString columnName(int c) const override { return names_[static_cast<size_t>(c)]; }
    FieldType columnType(int c) const override { return types_[static_cast<size_t>(c)]; }
    QVariant columnValue(int c) const override { return current_ ? valueOf(current_, 0, c) : QVariant(); }
    void close() override;

    // Takes the rest of the rows into memory, so that the connection is free for another command.
    void drain();

private:
    struct Bound {
        std::vector<Oid> types;
        std::vector<QByteArray> texts;
        std::vector<const char*> values;
    };
    Bound bind(const std::vector<BoundValue>& values, bool unknownAsText);
    PGresult* run(const std::string& sql, const std::vector<BoundValue>& values, bool send);
    std::string value(const char* sql);
    void describe(const PGresult* r);
    void finishStream();
    void clearRows();

    PgConnection& conn_;
    const std::string sql_; // the suite's text, for translations that follow the bound values
    const std::set<int> shapeParams_;
    std::vector<std::string> statements_;
    std::map<int, oracle::ValueKind> bindKinds_;
    bool returnsRows_;
    bool upperNames_;
    std::string secret_; // a SET ROLE's password, bound as $1 and never put in a text
    bool streaming_ = false;
    std::deque<PGresult*> rows_;
    PGresult* current_ = nullptr;
    QString deferredError_;
    std::vector<QString> names_;
    std::vector<FieldType> types_;
};

void PgConnection::exec(const std::string& sql) {
    quiesce();
    rowsOf(link_, sql);
}

void PgConnection::quiesce() {
    if (streaming_) streaming_->drain();
}

void PgConnection::nls(char& decimal, bool& slashDates) {
    quiesce();
    const libpq::Rows rows = rowsOf(link_, pgsession::nlsSql());
    const std::string n = rows.empty() ? std::string() : textOf(rows[0][0]);
    decimal = n.empty() ? '.' : n[0];
    slashDates = !rows.empty() && textOf(rows[0][1]).find('/') != std::string::npos;
}

// What a new session needs before the host's own after-connect statements: the settings the engine's SQL
// relies on, the login USER returns, and the suite's session-private objects.
void PgConnection::setUp() {
    const libpq::Rows settings =
        rowsOf(link_, pgsession::settingsSql("$1").toStdString(), {pgsession::localTimeZone().toStdString()});
    if (settings.size() != 1) throw DbError(QStringLiteral("ORA-03113: end-of-file on communication channel"));
    user_ = QString::fromStdString(textOf(settings[0].back()));
    const libpq::Rows has = rowsOf(link_, pgsession::hasSessionStartSql());
    if (has.size() != 1) throw DbError(QStringLiteral("ORA-03113: end-of-file on communication channel"));
    std::map<std::string, std::string> objects;
    if (textOf(has[0][0]) == "t") {
        for (const auto& row : rowsOf(link_, pgsession::sessionStartSql()))
            objects[QString::fromStdString(textOf(row[0])).toUpper().toStdString()] = textOf(row[1]);
    }
    catalog_.setSessionObjects(std::move(objects));
    catalog_.clear();
    cache_.clear();
}

std::unique_ptr<StatementBackend> PgConnection::prepare(const QString& sql) {
    faults::checkpoint();
    quiesce();
    // A lost session is never replaced behind the host's back: its role, NLS settings, company, the rows of
    // its private tables and an open transaction died with it, and a fresh session would run the next
    // statements without them (a SIF filter's keys gone reads as "no stock"). The host connects again.
    if (link_.lost())
        throw DbError(QStringLiteral("ORA-03114: not connected to ORACLE"));
    if (sql.contains(QChar(0))) throw DbError(QStringLiteral("ORA-00911: invalid character"));
    std::string text = sql.toStdString();
    // the password travels as a bound value, never in the statement's text
    std::string secret = setRolePassword(text);
    const oracle::Translation& t = translation(text, nullptr);
    return std::make_unique<PgStatement>(*this, std::move(text), t, std::move(secret));
}

const oracle::Translation& PgConnection::translation(const std::string& sql, const oracle::BindShape* shape) {
    return translationOf(cache_, catalog_, sql, shape);
}

using pgsession::timestampText;

PgStatement::Bound PgStatement::bind(const std::vector<BoundValue>& values, bool unknownAsText) {
    Bound b;
    bool nlsRead = false;
    char decimal = '.';
    bool slashDates = false;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const BoundValue& v = values[i];
        const auto k = bindKinds_.find(static_cast<int>(i + 1));
        const oracle::ValueKind kind = k == bindKinds_.end() ? oracle::ValueKind::Unknown : k->second;
        Oid type = kind == oracle::ValueKind::Number ? kNumericOid
                   : kind == oracle::ValueKind::Date ? kTimestampOid
                   : kind == oracle::ValueKind::Text ? kTextOid
                                                     : (unknownAsText ? kTextOid : kUnknownOid);
        QByteArray text;
        bool null = v.value.isNull() || v.type == ParamType::Null;
        if (!null) {
            switch (v.type) {
            case ParamType::Float:
            case ParamType::Integer:
                text = QByteArray::number(v.value.toDouble(), 'g', 17);
                if (v.type == ParamType::Integer) text = QByteArray::number(v.value.toLongLong());
                if (kind != oracle::ValueKind::Text) type = kNumericOid;
                break;
            case ParamType::Date: text = timestampText(QDateTime(v.value.toDate(), QTime(0, 0))); type = kTimestampOid; break;
            case ParamType::DateTime: text = timestampText(v.value.toDateTime()); type = kTimestampOid; break;
            default: {
                const QString s = v.value.toString();
                if (s.contains(QChar(0))) throw DbError(QStringLiteral("ORA-01480: a bound text holds a NUL character"));
                if (s.isEmpty()) { // the empty string is NULL on the server
                    null = true;
                    break;
                }
                if (kind == oracle::ValueKind::Number || kind == oracle::ValueKind::Date) {
                    if (!nlsRead) conn_.nls(decimal, slashDates);
                    nlsRead = true;
                }
                if (kind == oracle::ValueKind::Number) {
                    text = pgsession::nlsNumberText(s, decimal);
                } else if (kind == oracle::ValueKind::Date) {
                    text = pgsession::nlsDateText(s, slashDates);
                } else {
                    text = s.toUtf8();
                    type = kTextOid;
                }
            }
            }
        }
        b.types.push_back(type);
        b.texts.push_back(null ? QByteArray() : text);
        b.values.push_back(nullptr);
        if (null) b.texts.back().clear();
        // marks NULL with a null pointer, a value by its text
        b.values.back() = null ? nullptr : reinterpret_cast<const char*>(1);
    }
    for (std::size_t i = 0; i < b.values.size(); ++i)
        if (b.values[i]) b.values[i] = b.texts[i].constData();
    return b;
}

PGresult* PgStatement::run(const std::string& sql, const std::vector<BoundValue>& values, bool send) {
    PGconn* pg = conn_.pg();
    for (int attempt = 0; attempt < 2; ++attempt) {
        Bound b = bind(values, attempt > 0);
        const int n = static_cast<int>(b.values.size());
        if (send) {
            if (!PQsendQueryParams(pg, sql.c_str(), n, b.types.data(), b.values.data(), nullptr, nullptr, 0))
                throw DbError(QStringLiteral("ORA-03113: end-of-file on communication channel"));
            PQsetSingleRowMode(pg);
            PGresult* r = PQgetResult(pg);
            const ExecStatusType st = PQresultStatus(r);
            if (st == PGRES_SINGLE_TUPLE || st == PGRES_TUPLES_OK) return r;
            const QByteArray state(PQresultErrorField(r, PG_DIAG_SQLSTATE));
            const DbError e(statementMessage(conn_.link().statementError(r)));
            PQclear(r);
            while (PGresult* rest = PQgetResult(pg)) PQclear(rest);
            // a NULL nobody typed, in a place that gives it no type: sent again as text
            if (state == "42P18" && attempt == 0) continue;
            throw e;
        }
        PGresult* r = PQexecParams(pg, sql.c_str(), n, b.types.data(), b.values.data(), nullptr, nullptr, 0);
        const ExecStatusType st = PQresultStatus(r);
        if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK) return r;
        const QByteArray state(PQresultErrorField(r, PG_DIAG_SQLSTATE));
        const DbError e(statementMessage(conn_.link().statementError(r)));
        PQclear(r);
        if (state == "42P18" && attempt == 0) continue;
        throw e;
    }
    return nullptr;
}

// The text of a statement's one value ("" for none or NULL).
std::string PgStatement::value(const char* sql) {
    PGresult* r = run(sql, {}, false);
    std::string v = PQntuples(r) == 1 && !PQgetisnull(r, 0, 0) ? PQgetvalue(r, 0, 0) : "";
    PQclear(r);
    return v;
}

void PgStatement::describe(const PGresult* r) {
    names_.clear();
    types_.clear();
    for (int i = 0; i < PQnfields(r); ++i) {
        QString name = QString::fromUtf8(PQfname(r, i));
        if (upperNames_) name = pgsession::oracleColumnName(name);
        names_.push_back(name);
        types_.push_back(fieldType(PQftype(r, i)));
    }
}

void PgStatement::execute(const std::vector<BoundValue>& values) {
    faults::checkpoint();
    close();
    conn_.quiesce();
    if (!shapeParams_.empty() && secret_.empty()) {
        // written for the values of its flags, so that the server plans only the work they ask for
        const oracle::BindShape shape = bindShapeOf(shapeParams_, values);
        const oracle::Translation& t = conn_.translation(sql_, &shape);
        statements_ = t.statements;
        bindKinds_ = t.bindKinds;
    }
    std::vector<BoundValue> secretValues;
    if (!secret_.empty()) {
        // the password itself never travels
        const std::string answer =
            pgsession::roleAnswer([this](const char* sql) { return value(sql); }, setRoleName(sql_), secret_);
        secretValues = {{ParamType::String, QString::fromStdString(answer)}};
    }
    for (std::size_t k = 0; k < statements_.size(); ++k) {
        const std::string& sql = statements_[k];
        const bool usesSecret = !secret_.empty() && sql.find("$1") != std::string::npos;
        const std::vector<BoundValue>& v = usesSecret ? secretValues : secret_.empty() ? values : std::vector<BoundValue>{};
        if (returnsRows_ && k + 1 == statements_.size()) {
            PGresult* first = run(sql, v, true);
            describe(first);
            if (PQresultStatus(first) == PGRES_SINGLE_TUPLE) {
                rows_.push_back(first);
                streaming_ = true;
                conn_.setStreaming(this);
            } else {
                PQclear(first);
                while (PGresult* rest = PQgetResult(conn_.pg())) PQclear(rest);
            }
            return;
        }
        PGresult* r = run(sql, v, false);
        if (usesSecret) {
            // the password was right: the session now takes the rights of the role the server named (naming
            // none is a refusal)
            const QByteArray role = PQntuples(r) == 1 && !PQgetisnull(r, 0, 0) ? QByteArray(PQgetvalue(r, 0, 0)) : QByteArray();
            PQclear(r);
            conn_.exec(pgsession::setRoleSql(role).constData());
            continue;
        }
        PQclear(r);
    }
}

bool PgStatement::fetch() {
    if (current_) {
        PQclear(current_);
        current_ = nullptr;
    }
    if (!rows_.empty()) {
        current_ = rows_.front();
        rows_.pop_front();
        return true;
    }
    if (!deferredError_.isEmpty()) {
        const QString m = deferredError_;
        deferredError_.clear();
        throw DbError(m);
    }
    if (!streaming_) return false;
    faults::checkpoint();
    PGresult* r = PQgetResult(conn_.pg());
    const ExecStatusType st = PQresultStatus(r);
    if (st == PGRES_SINGLE_TUPLE) {
        current_ = r;
        return true;
    }
    const QString error = st == PGRES_TUPLES_OK ? QString() : statementMessage(conn_.link().statementError(r));
    PQclear(r);
    finishStream();
    if (!error.isEmpty()) throw DbError(error);
    return false;
}

void PgStatement::drain() {
    while (streaming_) {
        PGresult* r = PQgetResult(conn_.pg());
        const ExecStatusType st = PQresultStatus(r);
        if (st == PGRES_SINGLE_TUPLE) {
            rows_.push_back(r);
            continue;
        }
        if (st != PGRES_TUPLES_OK) deferredError_ = statementMessage(conn_.link().statementError(r));
        PQclear(r);
        finishStream();
    }
}

void PgStatement::finishStream() {
    if (!streaming_) return;
    while (PGresult* rest = PQgetResult(conn_.pg())) PQclear(rest);
    streaming_ = false;
    if (conn_.streaming() == this) conn_.setStreaming(nullptr);
}

void PgStatement::clearRows() {
    for (PGresult* r : rows_) PQclear(r);
    rows_.clear();
    if (current_) PQclear(current_);
    current_ = nullptr;
}

void PgStatement::close() {
    if (streaming_) {
        // rows nobody will read: the server stops sending them
        conn_.link().cancel();
        while (streaming_) {
            PGresult* r = PQgetResult(conn_.pg());
            if (!r) break;
            PQclear(r);
        }
        finishStream();
    }
    clearRows();
    deferredError_.clear();
}

} // namespace

std::unique_ptr<ConnectionBackend> PostgresBackend::connect(const ParamList& params) {
    faults::checkpoint();
    const std::string server = params.value(QStringLiteral("SERVER NAME")).trimmed().toStdString();
    const std::string user = params.value(QStringLiteral("USER NAME")).toStdString();
    const std::string password = params.value(QStringLiteral("PASSWORD")).toStdString();
    // libpq's own sources first: the connection string, then PGUSER / PGPASSWORD and the password file
    const bool ownUser = libpq::PgLink::targetSets(server, "user") || qEnvironmentVariableIsSet("PGUSER");
    std::vector<std::pair<std::string, std::string>> settings{
        {"dbname", server}, {"client_encoding", "UTF8"}, {"application_name", "est026"}};
    if (!ownUser && !user.empty()) settings.emplace_back("user", user);
    auto open = [&]() -> libpq::PgLink {
        try {
            return libpq::PgLink(settings);
        } catch (const libpq::PgError& e) {
            if (e.needsPassword && !password.empty() && settings.back().first != "password") {
                settings.emplace_back("password", password);
                return libpq::PgLink(settings);
            }
            throw;
        }
    };
    try {
        auto conn = std::make_unique<PgConnection>(open());
        conn->setUp();
        return conn;
    } catch (const libpq::PgError& e) {
        // a string libpq cannot read is no server that failed to answer; its reason comes masked
        if (e.kind == libpq::PgError::Kind::Unreadable)
            throw DbError(QStringLiteral("ORA-12154: TNS:could not resolve the connect identifier specified: %1")
                              .arg(QString::fromStdString(e.what())));
        throw DbError(connectMessage(e));
    }
}

} // namespace zdb::postgres
