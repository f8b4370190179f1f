#include "EmbeddedBackend.h"

#include "DayNumber.h"
#include "DbError.h"
#include "FaultInjection.h"
#include "ResourceCounters.h"
#include "backend/Translating.h"
#include "oracle/OracleDialect.h"
#include "sqlite/EngineSession.h"
#include "sqlite/ServerMessage.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <sqlite3.h>

#include <cmath>
#include <set>

namespace zdb::embedded {

using sqlite::serverMessage;
using sqlite::SessionState;

namespace {

// How long a statement waits for another user's write lock on the file before it gives up, unless the
// connection's "LOCK WAIT" parameter (seconds) says otherwise. Readers never wait on a file in
// write-ahead-log mode; a writer waits for the one writer before it, whose statements are short.
constexpr int kDefaultLockWaitSeconds = 60;

// Text read as a number the way the session's NLS settings say; "ORA-01722: invalid number" otherwise.
double nlsNumber(const QString& text, const SessionState& s) {
    QString t = text.trimmed();
    const QChar dec = QChar::fromLatin1(s.decimalSeparator);
    if (dec != u'.') {
        if (t.contains(u'.')) throw DbError(QStringLiteral("ORA-01722: invalid number"));
        t.replace(dec, u'.');
    }
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    bool ok = re.match(t).hasMatch();
    const double v = ok ? t.toDouble(&ok) : 0;
    if (!ok) throw DbError(QStringLiteral("ORA-01722: invalid number"));
    return v;
}

// Text read as a date by the session's NLS date format (DD/MM/YYYY or the default DD-MON-RR), with an
// optional time of day.
double nlsDate(const QString& text, const SessionState& s) {
    const QString t = text.trimmed();
    const bool slashes = s.dateFormat.find('/') != std::string::npos;
    static const QStringList months{"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    QDate d;
    QTime time(0, 0);
    const QStringList parts = t.split(u' ', Qt::SkipEmptyParts);
    if (!parts.isEmpty()) {
        if (slashes) {
            d = QDate::fromString(parts[0], QStringLiteral("d/M/yyyy"));
        } else {
            const QStringList dm = parts[0].split(u'-');
            if (dm.size() == 3) {
                const int m = static_cast<int>(months.indexOf(dm[1].toUpper())) + 1;
                int y = dm[2].toInt();
                if (dm[2].size() <= 2) y += y < 50 ? 2000 : 1900;
                d = QDate(y, m, dm[0].toInt());
            }
        }
        if (parts.size() > 1) time = QTime::fromString(parts[1], QStringLiteral("H:m:s"));
    }
    if (!d.isValid() || !time.isValid() || parts.size() > 2)
        throw DbError(QStringLiteral("ORA-01861: literal does not match format string"));
    return toDayNumber(QDateTime(d, time));
}

class EmbeddedConnection;

class EmbeddedStatement : public StatementBackend {
public:
    EmbeddedStatement(EmbeddedConnection& c, std::string sql, const oracle::Translation& t);
    ~EmbeddedStatement() override {
        close();
        counters::statementClosed();
    }
    void execute(const std::vector<BoundValue>& values) override;
    bool returnsRows() const override { return returnsRows_; }
    bool fetch() override;
    int columnCount() const override { return static_cast<int>(names_.size()); }
    QString columnName(int c) const override { return names_[static_cast<size_t>(c)]; }
    FieldType columnType(int c) const override { return types_[static_cast<size_t>(c)]; }
    QVariant columnValue(int c) const override;
    void close() override;

private:
    void bind(sqlite3_stmt* s, const std::vector<BoundValue>& values);
    void prepareStatements(const oracle::Translation& t);
    void useShapeOf(const std::vector<BoundValue>& values);

    EmbeddedConnection& conn_;
    const std::string sql_;         // the suite's text, for translations that follow the bound values
    const std::set<int> shapeParams_;
    std::vector<std::string> texts_; // what stmts_ were prepared from
    std::map<int, oracle::ValueKind> bindKinds_;
    std::vector<sqlite3_stmt*> stmts_;
    bool returnsRows_ = false;
    bool done_ = true;
    std::vector<QString> names_;
    std::vector<FieldType> types_;
};

class EmbeddedConnection : public ConnectionBackend {
public:
    EmbeddedConnection(sqlite3* db, std::string user) : db_(db), catalog_(db) { state_.userName = std::move(user); }
    ~EmbeddedConnection() override { sqlite3_close_v2(db_); }
    std::unique_ptr<StatementBackend> prepare(const QString& sql) override {
        faults::checkpoint();
        // SQLite reads a statement only up to a NUL character: the rest would be dropped silently, and its
        // error would quote the text cut there (a password, for SET ROLE). The server refuses such text too.
        if (sql.contains(QChar(0))) throw DbError(QStringLiteral("ORA-00911: invalid character"));
        std::string text = sql.toStdString();
        const oracle::Translation& t = translation(text, nullptr);
        return std::make_unique<EmbeddedStatement>(*this, std::move(text), t);
    }
    // The general translation of SQL, or with SHAPE the one for those values.
    const oracle::Translation& translation(const std::string& sql, const oracle::BindShape* shape) {
        return translationOf(cache_, catalog_, sql, shape);
    }
    QString userName() const override { return QString::fromStdString(state_.userName); }

    sqlite3* db() const { return db_; }
    SessionState& state() { return state_; }

private:
    sqlite3* db_;
    SessionState state_;
    oracle::SqliteCatalog catalog_;
    oracle::TranslationCache cache_;
};

EmbeddedStatement::EmbeddedStatement(EmbeddedConnection& c, std::string sql, const oracle::Translation& t)
    : conn_(c), sql_(std::move(sql)), shapeParams_(t.shapeParams), returnsRows_(t.returnsRows) {
    prepareStatements(t);
    if (returnsRows_ && !stmts_.empty()) {
        sqlite3_stmt* s = stmts_.back();
        for (int i = 0; i < sqlite3_column_count(s); ++i) {
            names_.push_back(QString::fromUtf8(sqlite3_column_name(s, i)));
            FieldType ft = sqlite::declaredFieldType(sqlite3_column_decltype(s, i));
            if (ft == FieldType::Unknown && static_cast<size_t>(i) < t.resultKinds.size()) {
                switch (t.resultKinds[static_cast<size_t>(i)]) {
                case oracle::ValueKind::Date: ft = FieldType::DateTime; break;
                case oracle::ValueKind::Number: ft = FieldType::Float; break;
                case oracle::ValueKind::Text: ft = FieldType::String; break;
                default: break;
                }
            }
            types_.push_back(ft);
        }
    }
    counters::statementOpened(); // only once fully built: a throwing constructor runs no destructor
}

void EmbeddedStatement::prepareStatements(const oracle::Translation& t) {
    close();
    texts_ = t.statements;
    bindKinds_ = t.bindKinds;
    for (const std::string& sql : t.statements) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(conn_.db(), sql.c_str(), static_cast<int>(sql.size()), &s, nullptr) != SQLITE_OK) {
            const DbError e(serverMessage(conn_.db()));
            close();
            texts_.clear();
            throw e;
        }
        stmts_.push_back(s);
    }
}

// A statement whose flags the values settle (":FLAG = 1") runs as written for those values, so that SQLite
// plans only the work they ask for; the statements of the last shape stay prepared for the next run.
void EmbeddedStatement::useShapeOf(const std::vector<BoundValue>& values) {
    if (shapeParams_.empty()) return;
    const oracle::BindShape shape = bindShapeOf(shapeParams_, values);
    const oracle::Translation& t = conn_.translation(sql_, &shape);
    if (t.statements != texts_) prepareStatements(t);
}

void EmbeddedStatement::bind(sqlite3_stmt* s, const std::vector<BoundValue>& values) {
    const int n = sqlite3_bind_parameter_count(s);
    for (int i = 1; i <= n && i <= static_cast<int>(values.size()); ++i) {
        const BoundValue& b = values[static_cast<size_t>(i - 1)];
        const auto kindIt = bindKinds_.find(i);
        const oracle::ValueKind kind = kindIt == bindKinds_.end() ? oracle::ValueKind::Unknown : kindIt->second;
        int rc = SQLITE_OK;
        if (b.value.isNull() || b.type == ParamType::Null) {
            rc = sqlite3_bind_null(s, i);
        } else {
            switch (b.type) {
            case ParamType::Float: rc = sqlite3_bind_double(s, i, b.value.toDouble()); break;
            case ParamType::Integer: rc = sqlite3_bind_int64(s, i, b.value.toLongLong()); break;
            case ParamType::Date: rc = sqlite3_bind_double(s, i, toDayNumber(b.value.toDate())); break;
            case ParamType::DateTime: rc = sqlite3_bind_double(s, i, toDayNumber(b.value.toDateTime())); break;
            default: {
                const QString text = b.value.toString();
                // SQLite's LIKE and text functions stop at a NUL character, so such a value would match and
                // compare as its first part only: refused rather than answered wrongly.
                if (text.contains(QChar(0)))
                    throw DbError(QStringLiteral("ORA-01480: a bound text holds a NUL character"));
                if (text.isEmpty()) // the empty string is NULL on the server
                    rc = sqlite3_bind_null(s, i);
                else if (kind == oracle::ValueKind::Number)
                    rc = sqlite3_bind_double(s, i, nlsNumber(text, conn_.state()));
                else if (kind == oracle::ValueKind::Date)
                    rc = sqlite3_bind_double(s, i, nlsDate(text, conn_.state()));
                else {
                    const QByteArray u = text.toUtf8();
                    rc = sqlite3_bind_text(s, i, u.constData(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
                }
            }
            }
        }
        if (rc != SQLITE_OK) sqlite::raise(conn_.db());
    }
}

void EmbeddedStatement::execute(const std::vector<BoundValue>& values) {
    faults::checkpoint();
    useShapeOf(values);
    sqlite::startStatement(conn_.db(), conn_.state());
    for (sqlite3_stmt* s : stmts_) {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
    done_ = false;
    for (size_t k = 0; k < stmts_.size(); ++k) {
        sqlite3_stmt* s = stmts_[k];
        bind(s, values);
        if (returnsRows_ && k + 1 == stmts_.size()) return; // rows come with fetch()
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE) {
            const DbError e(serverMessage(conn_.db()));
            sqlite3_reset(s);
            throw e;
        }
        sqlite3_reset(s);
    }
    done_ = true;
}

bool EmbeddedStatement::fetch() {
    if (done_ || stmts_.empty()) return false;
    faults::checkpoint();
    sqlite3_stmt* s = stmts_.back();
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) return true;
    done_ = true;
    if (rc != SQLITE_DONE) {
        const DbError e(serverMessage(conn_.db()));
        sqlite3_reset(s);
        throw e;
    }
    sqlite3_reset(s);
    return false;
}

QVariant EmbeddedStatement::columnValue(int c) const {
    sqlite3_stmt* s = stmts_.back();
    switch (sqlite3_column_type(s, c)) {
    case SQLITE_INTEGER: // every Oracle number is a NUMBER: no integer fields on this connection
    case SQLITE_FLOAT: return sqlite3_column_double(s, c);
    case SQLITE_TEXT:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, c)), sqlite3_column_bytes(s, c));
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(s, c)), sqlite3_column_bytes(s, c));
    default: return {};
    }
}

void EmbeddedStatement::close() {
    for (sqlite3_stmt* s : stmts_) sqlite3_finalize(s);
    stmts_.clear();
    done_ = true;
}

} // namespace

namespace {

// Why FILE cannot serve as the suite database, in words a user can act on; the file's name is no secret.
[[noreturn]] void refuse(sqlite3* db, const QString& file, const QString& why) {
    sqlite3_close_v2(db);
    throw DbError(QStringLiteral("%1 (%2)").arg(why, file));
}

// Opens FILE as the suite database: an existing SQLite file holding the suite's objects, readable and
// writable, served in write-ahead-log mode so that a long report never blocks another user and a writer
// never fails a reader.
sqlite3* openSuiteFile(const QString& file, int lockWaitSeconds) {
    const QString kNotFound = QStringLiteral("ORA-12154: TNS:could not resolve the connect identifier specified: "
                                             "no database file of that name");
    const QString kNotSuite = QStringLiteral("ORA-01122: database file failed verification check: the file is not a "
                                             "suite database");
    const QString kDamaged = QStringLiteral("ORA-01578: ORACLE data block corrupted: the database file is damaged or "
                                            "truncated");
    if (file.isEmpty()) throw DbError(kNotFound);
    const bool uri = file.startsWith(QLatin1String("file:"));
    if (!uri && !QFileInfo(file).isFile()) throw DbError(QStringLiteral("%1 (%2)").arg(kNotFound, file));

    sqlite3* db = nullptr;
    const QByteArray path = file.toUtf8();
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI, nullptr) != SQLITE_OK)
        refuse(db, file, serverMessage(db));
    sqlite3_busy_timeout(db, lockWaitSeconds * 1000);
    if (sqlite3_db_readonly(db, "main") == 1)
        refuse(db, file, QStringLiteral("ORA-16000: database open for read-only access: the database file cannot be "
                                        "written (check its permissions and those of its folder)"));

    // Reading the schema is the first touch of the file's pages: not a database, damaged, or locked.
    sqlite3_stmt* s = nullptr;
    // The server's own settings table marks a file this engine serves.
    int rc = sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master WHERE name = 'zdb_server_settings'", -1, &s,
                                nullptr);
    const bool suite = rc == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW && sqlite3_column_int(s, 0) == 1;
    sqlite3_finalize(s);
    if (!suite) {
        rc = sqlite3_errcode(db);
        if (rc == SQLITE_NOTADB) refuse(db, file, kNotSuite);
        if (rc == SQLITE_CORRUPT) refuse(db, file, kDamaged);
        if (rc == SQLITE_BUSY || rc == SQLITE_IOERR || rc == SQLITE_CANTOPEN)
            refuse(db, file, serverMessage(db));
        refuse(db, file, kNotSuite);
    }

    if (!uri) {
        // A copy cut short still opens: its header says how many pages it should have.
        sqlite3_int64 pages = 0, pageSize = 0;
        if (sqlite3_prepare_v2(db, "SELECT page_count, page_size FROM pragma_page_count, pragma_page_size", -1, &s,
                               nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW) {
            pages = sqlite3_column_int64(s, 0);
            pageSize = sqlite3_column_int64(s, 1);
        }
        sqlite3_finalize(s);
        const QFileInfo wal(file + QStringLiteral("-wal"));
        if (!(wal.exists() && wal.size() > 0) && QFileInfo(file).size() < pages * pageSize)
            refuse(db, file, kDamaged);

        // Files written before write-ahead logging are switched on first use; a file another program holds
        // in exclusive mode stays as it is and is served with the busy wait.
        if (sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW &&
            qstricmp(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "wal") != 0) {
            sqlite3_finalize(s);
            s = nullptr;
            sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
        }
        sqlite3_finalize(s);
    }
    return db;
}

} // namespace

std::unique_ptr<ConnectionBackend> EmbeddedBackend::connect(const ParamList& params) {
    faults::checkpoint();
    bool given = false;
    const int wait = params.value(QStringLiteral("LOCK WAIT")).toInt(&given);
    sqlite3* db = openSuiteFile(params.value(QStringLiteral("SERVER NAME")),
                                given && wait >= 0 ? wait : kDefaultLockWaitSeconds);
    auto conn = std::make_unique<EmbeddedConnection>(db, params.value(QStringLiteral("USER NAME")).toUpper().toStdString());
    sqlite::installEngineSession(db, conn->state(), modules_);
    return conn;
}

} // namespace zdb::embedded

