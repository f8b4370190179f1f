#include "PostgresBackend.h"

#include "DbError.h"
#include "FaultInjection.h"
#include "PostgresErrors.h"
#include "ResourceCounters.h"
#include "backend/Translating.h"
#include "pgsession/ServerCatalog.h"
#include "oracle/SetRole.h"
#include "oracle/TranslationCache.h"
#include "oracle/Translator.h"
#include "pgsession/PgSession.h"
#include "secrets/ServerNameSecrets.h"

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

struct ResultGuard {
    PGresult* r;
    ~ResultGuard() { PQclear(r); }
};

class PgStatement;

// The rows of a catalog query, as texts; raises the suite's error when it fails.
std::vector<std::vector<std::string>> catalogRows(PGconn* c, const std::string& sql, const std::vector<std::string>& params) {
    std::vector<const char*> values;
    for (const std::string& p : params) values.push_back(p.c_str());
    ResultGuard r{PQexecParams(c, sql.c_str(), int(values.size()), nullptr, values.data(), nullptr, nullptr, 0)};
    if (PQresultStatus(r.r) != PGRES_TUPLES_OK) throw DbError(statementMessage(r.r, c));
    std::vector<std::vector<std::string>> out;
    for (int i = 0; i < PQntuples(r.r); ++i) {
        auto& row = out.emplace_back();
        for (int j = 0; j < PQnfields(r.r); ++j) row.emplace_back(PQgetvalue(r.r, i, j));
    }
    return out;
}

class PgConnection : public ConnectionBackend {
public:
    explicit PgConnection(PGconn* c)
        : conn_(c), catalog_("$1", [c](const std::string& sql, const std::vector<std::string>& params) {
              return catalogRows(c, sql, params);
          }),
          cache_(oracle::Target::Postgres) {}
    ~PgConnection() override { PQfinish(conn_); }
    std::unique_ptr<StatementBackend> prepare(const QString& sql) override;
    QString userName() const override { return user_; }
    // The general translation of SQL, or with SHAPE the one for those values.
    const oracle::Translation& translation(const std::string& sql, const oracle::BindShape* shape);

    PGconn* pg() const { return conn_; }
    // Another command is about to go to the server: a statement still receiving rows takes them all first.
    void quiesce();
    void setStreaming(PgStatement* s) { streaming_ = s; }
    PgStatement* streaming() const { return streaming_; }
    // The session's decimal character and date format, as NLS conversions of bound texts need them.
    void nls(char& decimal, bool& slashDates);
    // Pins the session's settings, learns its login (USER) and creates its private objects.
    void setUp();
    // Runs SQL without parameters; raises the suite's error.
    void exec(const char* sql, int n = 0, const char* const* values = nullptr);

private:
    PGconn* conn_;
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

void PgConnection::exec(const char* sql, int n, const char* const* values) {
    quiesce();
    ResultGuard r{PQexecParams(conn_, sql, n, nullptr, values, nullptr, nullptr, 0)};
    const ExecStatusType st = PQresultStatus(r.r);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) throw DbError(statementMessage(r.r, conn_));
}

void PgConnection::quiesce() {
    if (streaming_) streaming_->drain();
}

void PgConnection::nls(char& decimal, bool& slashDates) {
    quiesce();
    ResultGuard r{PQexec(conn_, pgsession::nlsSql())};
    if (PQresultStatus(r.r) != PGRES_TUPLES_OK) throw DbError(statementMessage(r.r, conn_));
    const char* n = PQgetvalue(r.r, 0, 0);
    decimal = n && n[0] ? n[0] : '.';
    slashDates = QByteArray(PQgetvalue(r.r, 0, 1)).contains('/');
}

// What a new session needs before the host's own after-connect statements: the settings the engine's SQL
// relies on, the login USER returns, and the suite's session-private objects.
void PgConnection::setUp() {
    const QByteArray zone = pgsession::localTimeZone();
    const char* v[] = {zone.constData()};
    ResultGuard settings{PQexecParams(conn_, pgsession::settingsSql("$1").constData(), 1, nullptr, v, nullptr, nullptr, 0)};
    if (PQresultStatus(settings.r) != PGRES_TUPLES_OK || PQntuples(settings.r) != 1)
        throw DbError(statementMessage(settings.r, conn_));
    user_ = QString::fromUtf8(PQgetvalue(settings.r, 0, PQnfields(settings.r) - 1));
    ResultGuard has{PQexec(conn_, pgsession::hasSessionStartSql())};
    if (PQresultStatus(has.r) != PGRES_TUPLES_OK || PQntuples(has.r) != 1) throw DbError(statementMessage(has.r, conn_));
    std::map<std::string, std::string> objects;
    if (PQgetvalue(has.r, 0, 0)[0] == 't') {
        ResultGuard r{PQexec(conn_, pgsession::sessionStartSql())};
        if (PQresultStatus(r.r) != PGRES_TUPLES_OK) throw DbError(statementMessage(r.r, conn_));
        for (int i = 0; i < PQntuples(r.r); ++i)
            objects[QString::fromUtf8(PQgetvalue(r.r, i, 0)).toUpper().toStdString()] = PQgetvalue(r.r, i, 1);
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
    if (PQstatus(conn_) == CONNECTION_BAD)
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
            const DbError e(statementMessage(r, pg));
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
        const DbError e(statementMessage(r, pg));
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
        const std::string answer = pgsession::roleAnswer([this](const char* sql) { return value(sql); }, secret_);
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
    const QString error = st == PGRES_TUPLES_OK ? QString() : statementMessage(r, conn_.pg());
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
        if (st != PGRES_TUPLES_OK) deferredError_ = statementMessage(r, conn_.pg());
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
        if (PGcancel* c = PQgetCancel(conn_.pg())) {
            char err[256];
            PQcancel(c, err, sizeof err);
            PQfreeCancel(c);
        }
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

bool hasKeyword(const char* conninfo, const char* keyword) {
    char* err = nullptr;
    PQconninfoOption* opts = PQconninfoParse(conninfo, &err);
    if (err) PQfreemem(err);
    bool found = false;
    for (PQconninfoOption* o = opts; o && o->keyword; ++o)
        if (qstrcmp(o->keyword, keyword) == 0 && o->val && o->val[0]) found = true;
    PQconninfoFree(opts);
    return found;
}

} // namespace

std::unique_ptr<ConnectionBackend> PostgresBackend::connect(const ParamList& params) {
    faults::checkpoint();
    const QByteArray server = params.value(QStringLiteral("SERVER NAME")).trimmed().toUtf8();
    const QByteArray user = params.value(QStringLiteral("USER NAME")).toUtf8();
    const QByteArray password = params.value(QStringLiteral("PASSWORD")).toUtf8();
    // a string libpq cannot read is no server that failed to answer; libpq's own reason quotes what it
    // could not read, so it comes masked
    if (const auto reason = secrets::unreadableReason(QString::fromUtf8(server)))
        throw DbError(QStringLiteral("ORA-12154: TNS:could not resolve the connect identifier specified: the "
                                     "connection string cannot be read: %1 (%2)")
                          .arg(*reason, secrets::shownServerName(QString::fromUtf8(server))));
    // libpq's own sources first: the connection string, then PGUSER / PGPASSWORD and the password file
    const bool ownUser = hasKeyword(server.constData(), "user") || qEnvironmentVariableIsSet("PGUSER");
    std::vector<const char*> keys{"dbname", "client_encoding", "application_name"};
    std::vector<const char*> vals{server.constData(), "UTF8", "est026"};
    if (!ownUser && !user.isEmpty()) {
        keys.push_back("user");
        vals.push_back(user.constData());
    }
    keys.push_back(nullptr);
    vals.push_back(nullptr);
    PGconn* c = PQconnectdbParams(keys.data(), vals.data(), 1);
    if (PQstatus(c) == CONNECTION_BAD && PQconnectionNeedsPassword(c) && !password.isEmpty()) {
        PQfinish(c);
        keys.back() = "password";
        vals.back() = password.constData();
        keys.push_back(nullptr);
        vals.push_back(nullptr);
        c = PQconnectdbParams(keys.data(), vals.data(), 1);
    }
    if (PQstatus(c) == CONNECTION_BAD) {
        const DbError e(connectMessage(c));
        PQfinish(c);
        throw e;
    }
    // libpq prints what the server says outside a statement (a session ended by the server says FATAL while
    // idle) straight to stderr; the engine's errors already carry what the user must read.
    PQsetNoticeProcessor(c, [](void*, const char*) {}, nullptr);
    auto conn = std::make_unique<PgConnection>(c);
    conn->setUp();
    return conn;
}

} // namespace zdb::postgres
