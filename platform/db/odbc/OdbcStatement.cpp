/*
 * Runs a prepared statement, which may consist of several SQL parts, and reads its result.
 * Construction takes one handle per part from the connection; execute() binds and runs the parts
 * in order and, if rows are expected, describes the last one. That step chooses between blocks of
 * rows in bound buffers and, when a column is long or of unknown length, single rows read with
 * SQLGetData. fetch() and columnValue() hide the difference. The handles go back to the connection
 * at the end, so it must outlive the statement.
 */
#include "odbc/OdbcStatement.h"

#include "backend/Translating.h"
#include "odbc/OdbcConnection.h"

#include "DayNumber.h"
#include "DbError.h"
#include "FaultInjection.h"
#include "ResourceCounters.h"
#include "sqlite/EngineSession.h"
#include "sqlite/ServerMessage.h"
#include "odbc/Diagnostics.h"
#include "odbc/OdbcConnection.h"
#include "pgsession/PgSession.h"

#include <QDateTime>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace zdb::odbc {

namespace {

bool ok(SQLRETURN rc) {
    return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO;
}

// A block holds at most this many bytes of bound columns and this many rows: a million-row result is a
// thousand driver calls, and a wide row still fits a few hundred at a time.
constexpr SQLLEN kBlockBytes = 4 << 20;
constexpr SQLULEN kMaxBlockRows = 1000;
// Texts up to Oracle's VARCHAR2 size are bound; longer ones (and binary data) are read whole, row by row.
constexpr SQLULEN kShortText = 4000;

// ODBC counts the fraction in billionths of a second, QTime in thousandths: 250000000 becomes 250.
QDateTime fromStruct(const SQL_TIMESTAMP_STRUCT& t) {
    return QDateTime(QDate(t.year, t.month, t.day),
                     QTime(t.hour, t.minute, t.second, static_cast<int>(t.fraction / 1000000)));
}

SQL_TIMESTAMP_STRUCT toStruct(const QDateTime& d) {
    SQL_TIMESTAMP_STRUCT t{};
    t.year = static_cast<SQLSMALLINT>(d.date().year());
    t.month = static_cast<SQLUSMALLINT>(d.date().month());
    t.day = static_cast<SQLUSMALLINT>(d.date().day());
    t.hour = static_cast<SQLUSMALLINT>(d.time().hour());
    t.minute = static_cast<SQLUSMALLINT>(d.time().minute());
    t.second = static_cast<SQLUSMALLINT>(d.time().second());
    return t; // whole seconds, as the server's DATE keeps them
}

// A number the driver handed as text. A text that is no finite number would be a zero or NaN in a sum of
// values: it is the column's error instead.
double numberText(const char* p, std::size_t room, const QString& column) {
    // The length is searched for within room only, so a buffer filled without a terminator is not
    // read past its end.
    const QByteArray text(p, static_cast<qsizetype>(qstrnlen(p, static_cast<uint>(room))));
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d))
        throw DbError(QStringLiteral("ORA-01722: invalid number (column %1: '%2')")
                          .arg(column, QString::fromUtf8(text.left(40))));
    return d;
}

QString wideText(const char* p, SQLLEN bytes) {
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(p), static_cast<qsizetype>(bytes / 2));
}

} // namespace

// The C type asked of the driver, both for bound columns and for SQLGetData. It has to agree with
// widthOf() and with the way boundValue() and readLong() decode the bytes.
SQLSMALLINT OdbcStatement::cTypeOf(Read read) {
    switch (read) {
    case Read::Double:
    case Read::DayNumber:
        return SQL_C_DOUBLE;
    case Read::Numeric:
        return SQL_C_CHAR; // as text: no locale inside the driver decides the decimal point
    case Read::Timestamp:
        return SQL_C_TYPE_TIMESTAMP;
    case Read::WideText:
        return SQL_C_WCHAR;
    case Read::Utf8Text:
        return SQL_C_CHAR;
    case Read::Binary:
        break;
    }
    return SQL_C_BINARY;
}

// Bytes one value takes in a block buffer, terminator included. A text of 10 characters takes (2 *
// 10 + 1) * 2 = 42 bytes as UTF-16 and 10 * 4 + 1 = 41 as UTF-8. Binary gives 0, because a binary
// column turns blocks off and is not bound.
SQLLEN OdbcStatement::widthOf(Read read, SQLULEN size) {
    switch (read) {
    case Read::Double:
    case Read::DayNumber:
        return sizeof(double);
    case Read::Numeric:
        return 96;
    case Read::Timestamp:
        return sizeof(SQL_TIMESTAMP_STRUCT);
    case Read::WideText: // a character outside the basic plane takes two UTF-16 units
        return static_cast<SQLLEN>((2 * size + 1) * sizeof(SQLWCHAR));
    case Read::Utf8Text:
        return static_cast<SQLLEN>(size * 4 + 1);
    case Read::Binary:
        break;
    }
    return 0;
}

OdbcStatement::OdbcStatement(OdbcConnection& c, std::vector<Part> parts, bool returnsRows,
                             std::map<int, oracle::ValueKind> kinds,
                             std::vector<oracle::ValueKind> resultKinds, bool upperNames, std::string secret,
                             std::string role)
    : conn_(c), parts_(std::move(parts)), returnsRows_(returnsRows), kinds_(std::move(kinds)),
      resultKinds_(std::move(resultKinds)), upperNames_(upperNames), secret_(std::move(secret)),
      role_(std::move(role)) {
    prepareParts();
    counters::statementOpened(); // only once fully built: a throwing constructor runs no destructor
}

// Fills handles_ and prepared_ in step with parts_, index for index. A handle from the
// connection's idle list already has this exact text prepared and is used as it is.
void OdbcStatement::prepareParts() {
    for (const Part& p : parts_) {
        bool prepared = false;
        SQLHSTMT h = conn_.takeHandle(p.markers.sql, prepared);
        handles_.push_back(h);
        prepared_.push_back(prepared);
        if (prepared) continue;
        SQLRETURN rc;
        if (conn_.wideText()) {
            const QString text = QString::fromStdString(p.markers.sql);
            rc = SQLPrepareW(h, const_cast<SQLWCHAR*>(text.utf16()), static_cast<SQLINTEGER>(text.size()));
        } else {
            rc = SQLPrepare(h, reinterpret_cast<SQLCHAR*>(const_cast<char*>(p.markers.sql.c_str())),
                            static_cast<SQLINTEGER>(p.markers.sql.size()));
        }
        if (!ok(rc)) {
            try {
                // fail() throws in every case. It is caught here because the message has to be
                // read from the handle before the handles are freed; those taken for earlier parts
                // are freed too, not given back.
                fail(h);
            } catch (...) {
                for (SQLHSTMT x : handles_)
                    SQLFreeHandle(SQL_HANDLE_STMT, x);
                handles_.clear();
                prepared_.clear();
                parts_.clear(); // nothing prepared: the next run prepares again
                throw;
            }
        }
        prepared_.back() = true;
    }
}

// The cursor is closed first: releaseParts() removes bindings but does not close a cursor, and the
// idle list must not receive an open one.
OdbcStatement::~OdbcStatement() {
    close();
    releaseParts();
    counters::statementClosed();
}

// Removes from each handle the addresses of this object's buffers and of blockRows_, into which
// the driver would otherwise write for the handle's next user. parts_ must still hold the texts
// the handles were prepared with, since these are their keys in the idle list.
void OdbcStatement::releaseParts() {
    for (std::size_t k = 0; k < handles_.size(); ++k) {
        SQLHSTMT h = handles_[k];
        SQLFreeStmt(h, SQL_UNBIND);
        SQLFreeStmt(h, SQL_RESET_PARAMS);
        SQLSetStmtAttr(h, SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0);
        SQLSetStmtAttr(h, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(1), 0);
        conn_.giveBack(parts_[k].markers.sql, h);
    }
    handles_.clear();
    prepared_.clear();
}

// A statement whose flags the values settle (":FLAG = 1") runs as written for those values, so that the server
// plans only the work they ask for; each shape's statements are kept among the connection's prepared ones.
void OdbcStatement::useShapeOf(const std::vector<BoundValue>& values) {
    // Without parameters that settle a shape, the general translation made by prepare() stays in
    // use.
    if (shapeParams_.empty()) return;
    const oracle::BindShape shape = bindShapeOf(shapeParams_, values);
    const oracle::Translation& t = conn_.translation(sql_, &shape);
    std::vector<Part> parts = conn_.partsOf(t, secret_);
    // Equal SQL texts mean that the prepared handles still fit. After a failed prepare parts_ is
    // empty, so a translation with any statement counts as different and is prepared anew.
    bool same = parts.size() == parts_.size();
    for (std::size_t k = 0; same && k < parts.size(); ++k) same = parts[k].markers.sql == parts_[k].markers.sql;
    if (same) return;
    // The old handles go back under the old texts before parts_ changes. prepareParts() may then
    // find this shape's handles idle from an earlier run.
    releaseParts();
    parts_ = std::move(parts);
    kinds_ = t.bindKinds;
    prepareParts();
}

// Always throws, with the first diagnostic record put in the dialect's form and the password taken
// out. It must come before any other call on the handle, as the next ODBC call replaces the
// diagnostics.
void OdbcStatement::fail(SQLHSTMT h) const {
    const std::vector<DiagRecord> recs = diagnostics(SQL_HANDLE_STMT, h);
    const DiagRecord r = recs.empty() ? DiagRecord{} : recs.front();
    const QString text = serverText(r);
    QString m;
    switch (conn_.dialect()) {
    case Dialect::Postgres:
        m = pgsession::statementMessage(r.state, text);
        break;
    case Dialect::Sqlite: {
        // the SQLite driver appends SQLite's result code: "ORA-01722: invalid number (1)"
        static const QRegularExpression code(QStringLiteral(" \\(\\d+\\)$"));
        // A text the engine's routines raised keeps its own ORA- message; for anything else the
        // message is taken from the SQLite connection itself.
        m = text.startsWith(QLatin1String("ORA-")) ? QString(text).remove(code)
                                                   : sqlite::serverMessage(conn_.sqliteDb());
        break;
    }
    case Dialect::PassThrough:
        m = text;
        break;
    }
    if (m.isEmpty())
        m = QStringLiteral("ORA-03113: end-of-file on communication channel (%1)").arg(conn_.source());
    throw DbError(withoutSecret(m, QString::fromStdString(secret_)));
}

// Turns one value into the buffer, C type and SQL type the driver needs. The driver is given the
// addresses of b's data and indicator, so b must neither move nor change until the statement has
// run. The kind is what the translation expects at this place: it decides how a text is converted
// and which type a NULL is declared with.
void OdbcStatement::bindOne(SQLHSTMT h, SQLUSMALLINT position, const BoundValue& v, oracle::ValueKind kind,
                            ParamBuffer& b) {
    const Dialect dialect = conn_.dialect();
    SQLSMALLINT cType = SQL_C_CHAR;
    SQLSMALLINT sqlType = kind == oracle::ValueKind::Number ? SQL_NUMERIC
                          : kind == oracle::ValueKind::Date ? SQL_TYPE_TIMESTAMP
                                                            : SQL_VARCHAR;
    SQLULEN size = 1;
    SQLSMALLINT digits = 0;
    auto setDouble = [&](double d) {
        b.data = QByteArray(reinterpret_cast<const char*>(&d), sizeof d);
        cType = SQL_C_DOUBLE;
        sqlType = SQL_DOUBLE;
        size = 15;
        b.indicator = sizeof d;
    };
    // The number travels as text under the type SQL_NUMERIC. For "12.50" the point is at index 2
    // of 5 characters, so digits is 5 - 2 - 1 = 2 and size is 5; a text without a point or with an
    // exponent gets digits 0.
    auto setNumberText = [&](const QByteArray& t) {
        b.data = t;
        cType = SQL_C_CHAR;
        sqlType = SQL_NUMERIC;
        const qsizetype dot = t.indexOf('.');
        digits =
            static_cast<SQLSMALLINT>(dot < 0 || t.contains('e') || t.contains('E') ? 0 : t.size() - dot - 1);
        size = static_cast<SQLULEN>(std::max<qsizetype>(t.size(), 1));
        b.indicator = t.size();
    };
    auto setTimestamp = [&](const QDateTime& d) {
        // SQLite gets dates as day numbers, the form that Read::DayNumber turns back into a date
        // on the way out.
        if (dialect == Dialect::Sqlite) return setDouble(toDayNumber(d));
        const SQL_TIMESTAMP_STRUCT t = toStruct(d);
        b.data = QByteArray(reinterpret_cast<const char*>(&t), sizeof t);
        cType = SQL_C_TYPE_TIMESTAMP;
        sqlType = SQL_TYPE_TIMESTAMP;
        size = 19;
        b.indicator = sizeof t;
    };
    auto setText = [&](const QString& s) {
        if (conn_.wideText()) {
            b.data = QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
            cType = SQL_C_WCHAR;
            sqlType = SQL_WVARCHAR;
        } else {
            b.data = s.toUtf8();
            cType = SQL_C_CHAR;
            sqlType = SQL_VARCHAR;
        }
        // The size counts UTF-16 units while the indicator counts bytes: "é" sent as UTF-8 has
        // size 1 and indicator 2.
        size = static_cast<SQLULEN>(std::max<qsizetype>(s.size(), 1));
        b.indicator = b.data.size();
    };

    // A value may also become null further down, when its text is empty, so the buffer for NULL is
    // set up after the switch.
    bool null = v.value.isNull() || v.type == ParamType::Null || v.type == ParamType::Unbound;
    if (!null) {
        switch (v.type) {
        case ParamType::Float:
        case ParamType::Integer:
            if (dialect == Dialect::Sqlite) {
                setDouble(v.value.toDouble());
            } else {
                // 17 significant digits are enough to bring any double back unchanged; 0.1 goes as
                // "0.10000000000000001".
                const QByteArray t = v.type == ParamType::Integer
                                         ? QByteArray::number(v.value.toLongLong())
                                         : QByteArray::number(v.value.toDouble(), 'g', 17);
                // PostgreSQL does not compare a text with a numeric by itself, so a number bound
                // where the translation expects text is sent as text.
                if (kind == oracle::ValueKind::Text && dialect == Dialect::Postgres)
                    setText(QString::fromLatin1(t));
                else
                    setNumberText(t);
            }
            break;
        case ParamType::Date:
            setTimestamp(QDateTime(v.value.toDate(), QTime(0, 0)));
            break;
        case ParamType::DateTime:
            setTimestamp(v.value.toDateTime());
            break;
        default: {
            const QString s = v.value.toString();
            if (s.contains(QChar(0)))
                throw DbError(QStringLiteral("ORA-01480: a bound text holds a NUL character"));
            if (s.isEmpty()) { // the empty string is NULL on the server
                null = true;
                break;
            }
            // A text bound where a number or date is expected is read by the session's own NLS
            // settings. Pass-through statements have no kinds, so their texts go as they are.
            const bool converts = dialect != Dialect::PassThrough &&
                                  (kind == oracle::ValueKind::Number || kind == oracle::ValueKind::Date);
            if (!converts) {
                setText(s);
                break;
            }
            char decimal = '.';
            bool slashDates = false;
            if (dialect == Dialect::Sqlite) {
                decimal = conn_.sqliteState()->decimalSeparator;
                slashDates = conn_.sqliteState()->dateFormat.find('/') != std::string::npos;
            } else {
                // This runs a query on the server for every text converted, so a change of the
                // settings during the session takes effect at once.
                conn_.nls(decimal, slashDates);
            }
            if (kind == oracle::ValueKind::Number) {
                const QByteArray t = pgsession::nlsNumberText(s, decimal);
                if (dialect == Dialect::Sqlite)
                    setDouble(t.toDouble());
                else
                    setNumberText(t);
            } else {
                setTimestamp(QDateTime::fromString(QString::fromLatin1(pgsession::nlsDateText(s, slashDates)),
                                                   QStringLiteral("yyyy-MM-dd HH:mm:ss")));
            }
        }
        }
    }
    // The single byte gives the driver a real address to hold, though the indicator alone says
    // NULL. sqlType keeps the type chosen from the kind, so that the server can type the NULL.
    if (null) {
        b.data = QByteArray(1, '\0');
        b.indicator = SQL_NULL_DATA;
        cType = SQL_C_CHAR;
    }
    // psqlODBC sends long texts as PostgreSQL's text, short ones untyped
    if (untypedAsText_ && kind == oracle::ValueKind::Unknown &&
        (sqlType == SQL_VARCHAR || sqlType == SQL_WVARCHAR))
        sqlType = conn_.wideText() ? SQL_WLONGVARCHAR : SQL_LONGVARCHAR;
    const SQLRETURN rc = SQLBindParameter(h, position, SQL_PARAM_INPUT, cType, sqlType, size, digits,
                                          b.data.data(), b.data.size(), &b.indicator);
    if (!ok(rc)) fail(h);
}

// Binds the k-th "?" to the value its number names: with the order {2, 1, 2}, positions 1, 2 and 3
// take values[1], values[0] and values[1]. The buffers live in params_ and are replaced at the
// next call, so each part has to be run before the next one is bound.
void OdbcStatement::bindParameters(SQLHSTMT h, const Part& part, const std::vector<BoundValue>& values) {
    SQLFreeStmt(h, SQL_RESET_PARAMS);
    // every buffer in place before the first is bound: the driver keeps their addresses until the execution
    params_.assign(part.markers.order.size(), ParamBuffer{});
    static const BoundValue none{};
    for (std::size_t k = 0; k < part.markers.order.size(); ++k) {
        const int n = part.markers.order[k];
        // Numbers count from 1. One outside the given values binds an empty value, which goes as
        // NULL.
        const BoundValue& v = n >= 1 && static_cast<std::size_t>(n) <= values.size() ? values[n - 1] : none;
        // kinds_ describes the values the caller passes. The part that uses the secret binds a
        // computed answer instead, so its kind stays Unknown.
        const auto kind = kinds_.find(n);
        bindOne(h, static_cast<SQLUSMALLINT>(k + 1), v,
                kind == kinds_.end() || part.usesSecret ? oracle::ValueKind::Unknown : kind->second,
                params_[k]);
    }
}

// Runs all parts with these values. An earlier cursor is closed first, since ODBC refuses to
// execute a handle whose cursor is open, and the shape is settled before anything is bound,
// because it may replace parts_, handles_ and kinds_.
void OdbcStatement::execute(const std::vector<BoundValue>& values) {
    faults::checkpoint();
    close();
    useShapeOf(values);
    if (conn_.dialect() == Dialect::Sqlite) sqlite::startStatement(conn_.sqliteDb(), *conn_.sqliteState());
    std::vector<BoundValue> secretValues;
    if (!secret_.empty()) {
        // the password itself never travels
        const auto value = [this](const char* sql) {
            const auto r = conn_.rows(QString::fromLatin1(sql));
            return r.size() == 1 && !r[0].empty() ? r[0][0].toStdString() : std::string();
        };
        secretValues = {{ParamType::String, QString::fromStdString(pgsession::roleAnswer(value, role_, secret_))}};
    }
    for (std::size_t k = 0; k < parts_.size(); ++k) {
        const Part& part = parts_[k];
        SQLHSTMT h = handles_[k];
        // In a statement with a password, only the part that uses it gets a value, namely the
        // computed answer. The other parts get an empty list, whatever the caller passed.
        const std::vector<BoundValue>& v = part.usesSecret   ? secretValues
                                           : secret_.empty() ? values
                                                             : std::vector<BoundValue>{};
        bindParameters(h, part, v);
        SQLRETURN rc = SQLExecute(h);
        // SQL_NO_DATA is no failure here: ODBC 3 gives it for an UPDATE or DELETE that touched no
        // row.
        if (!ok(rc) && rc != SQL_NO_DATA && conn_.dialect() == Dialect::Postgres && !untypedAsText_) {
            // a NULL nobody typed, in a place that gives it no type: sent again as text (and so from now on)
            const auto recs = diagnostics(SQL_HANDLE_STMT, h);
            if (!recs.empty() && recs.front().state == QLatin1String("42P18")) {
                // Set before binding again, because bindOne() reads it. It also limits the retry
                // to one: a second failure goes to fail() below.
                untypedAsText_ = true;
                bindParameters(h, part, v);
                rc = SQLExecute(h);
            } else {
                throw DbError(withoutSecret(
                    pgsession::statementMessage(recs.empty() ? QString() : recs.front().state,
                                                recs.empty() ? QString() : serverText(recs.front())),
                    QString::fromStdString(secret_)));
            }
        }
        if (!ok(rc) && rc != SQL_NO_DATA) fail(h);
        // Only the last part can give the statement's rows. Its cursor stays open for fetch(),
        // which reads from handles_.back().
        if (returnsRows_ && k + 1 == parts_.size()) {
            describe(h);
            open_ = true;
            return;
        }
        if (part.usesSecret) {
            // the password was right: the session now takes the rights of the role the server named
            QByteArray role;
            // The name stays empty if there is no row or the value is NULL. A longer name is cut
            // to the 255 bytes that fit before the terminator.
            if (ok(SQLFetch(h))) {
                char name[256];
                SQLLEN ind = 0;
                if (ok(SQLGetData(h, 1, SQL_C_CHAR, name, sizeof name, &ind)) && ind > 0)
                    role = QByteArray(name, static_cast<qsizetype>(std::min<SQLLEN>(ind, sizeof name - 1)));
            }
            SQLFreeStmt(h, SQL_CLOSE);
            conn_.rows(QString::fromUtf8(pgsession::setRoleSql(role))); // naming no role is a refusal
            continue;
        }
        // Any result of a part that is not read here is dropped, which leaves the handle ready for
        // the next execution.
        SQLFreeStmt(h, SQL_CLOSE);
    }
}

// Decides for each column the type shown and the way it is read, then sets the handle up for
// blocks or for single rows. It runs after each execution that gives rows, since the shape of the
// values may have changed the statement.
void OdbcStatement::describe(SQLHSTMT h) {
    SQLSMALLINT n = 0;
    if (!ok(SQLNumResultCols(h, &n))) fail(h);
    // The handle may still hold addresses in the buffers of the last run, which the next line
    // destroys.
    SQLFreeStmt(h, SQL_UNBIND);
    columns_.assign(static_cast<std::size_t>(n), Column{});
    blocks_ = true;
    SQLLEN rowBytes = 0;
    for (SQLSMALLINT i = 0; i < n; ++i) {
        Column& c = columns_[static_cast<std::size_t>(i)];
        SQLSMALLINT len = 0, digits = 0, nullable = 0;
        if (conn_.wideText()) {
            SQLWCHAR name[256] = {};
            if (!ok(SQLDescribeColW(h, static_cast<SQLUSMALLINT>(i + 1), name, 256, &len, &c.sqlType, &c.size,
                                    &digits, &nullable)))
                fail(h);
            // len is the full length of the name and can be more than the buffer holds, so it is
            // capped at the 255 units that fit.
            c.name =
                QString::fromUtf16(reinterpret_cast<const char16_t*>(name), std::min<qsizetype>(len, 255));
        } else {
            // the driver manager would count a UTF-8 name's bytes as characters
            SQLCHAR name[1024] = {};
            if (!ok(SQLDescribeCol(h, static_cast<SQLUSMALLINT>(i + 1), name, sizeof name, &len, &c.sqlType,
                                   &c.size, &digits, &nullable)))
                fail(h);
            c.name = QString::fromUtf8(reinterpret_cast<const char*>(name));
        }
        if (upperNames_) c.name = pgsession::oracleColumnName(c.name);
        switch (c.sqlType) {
        case SQL_NUMERIC:
        case SQL_DECIMAL:
            c.type = FieldType::Float;
            c.read = Read::Numeric;
            break;
        case SQL_INTEGER:
        case SQL_SMALLINT:
        case SQL_TINYINT:
        case SQL_BIGINT:
        case SQL_FLOAT:
        case SQL_REAL:
        case SQL_DOUBLE:
        case SQL_BIT:
            c.type = FieldType::Float;
            c.read = Read::Double;
            break;
        case SQL_TYPE_DATE:
        case SQL_TYPE_TIMESTAMP:
        case SQL_DATE:
        case SQL_TIMESTAMP:
            c.type = FieldType::DateTime;
            c.read = Read::Timestamp;
            break;
        case SQL_BINARY:
        case SQL_VARBINARY:
        case SQL_LONGVARBINARY:
            c.type = FieldType::Blob;
            c.read = Read::Binary;
            break;
        case SQL_CHAR:
        case SQL_VARCHAR:
        case SQL_WCHAR:
        case SQL_WVARCHAR:
        case SQL_LONGVARCHAR:
        case SQL_WLONGVARCHAR:
            c.type = FieldType::String;
            c.read = conn_.wideText() ? Read::WideText : Read::Utf8Text;
            break;
        default:
            c.type = FieldType::Unknown;
            c.read = conn_.wideText() ? Read::WideText : Read::Utf8Text;
            break;
        }
        if (conn_.dialect() == Dialect::Sqlite) {
            // The file's own declared types, as the embedded backend reads them: the driver calls NUMBER a
            // text.
            char decl[128] = {};
            SQLSMALLINT declLen = 0;
            SQLColAttribute(h, static_cast<SQLUSMALLINT>(i + 1), SQL_DESC_TYPE_NAME, decl, sizeof decl,
                            &declLen, nullptr);
            // The translation's kind first: the driver names a computed column's type by guess, where SQLite
            // itself declares none.
            c.type = FieldType::Unknown;
            // resultKinds_ goes by column position. A column beyond its end, or of a kind not
            // listed here, is left Unknown and takes its declared type below.
            if (static_cast<std::size_t>(i) < resultKinds_.size()) {
                switch (resultKinds_[static_cast<std::size_t>(i)]) {
                case oracle::ValueKind::Date:
                    c.type = FieldType::DateTime;
                    break;
                case oracle::ValueKind::Number:
                    c.type = FieldType::Float;
                    break;
                case oracle::ValueKind::Text:
                    c.type = FieldType::String;
                    break;
                default:
                    break;
                }
            }
            // An empty type name is passed as null, meaning that no type is declared.
            if (c.type == FieldType::Unknown) c.type = sqlite::declaredFieldType(decl[0] ? decl : nullptr);
            // Numbers as the driver's text, read with a check: asked for a double, the driver makes a text
            // that is no number (a column of numbers may hold one in SQLite) a silent 0.
            c.read = c.type == FieldType::Float      ? Read::Numeric
                     : c.type == FieldType::DateTime ? Read::DayNumber
                     : c.type == FieldType::Blob     ? Read::Binary
                                                     : Read::Utf8Text;
            // the driver's sizes of SQLite texts are guesses: texts are read whole
            if (c.read == Read::Utf8Text) blocks_ = false;
        }
        // A size of 0 means the driver does not know the length, so such a text counts as long.
        const bool shortText = (c.read == Read::WideText || c.read == Read::Utf8Text) && c.size > 0 &&
                               c.size <= kShortText && c.sqlType != SQL_LONGVARCHAR &&
                               c.sqlType != SQL_WLONGVARCHAR;
        // One long column turns blocks off for the whole result: it is read with SQLGetData, which
        // many drivers allow only when rows are fetched one at a time.
        if (c.read == Read::Binary || ((c.read == Read::WideText || c.read == Read::Utf8Text) && !shortText))
            blocks_ = false;
        c.width = widthOf(c.read, c.size);
        rowBytes += c.width + static_cast<SQLLEN>(sizeof(SQLLEN));
    }
    blockSize_ = 1;
    if (blocks_ && n > 0) {
        // With 8-byte indicators, a double and a wide text of 4000 characters take 8 + 8 + 16002 +
        // 8 = 16026 bytes a row, so 4194304 / 16026 gives 261 rows. A lone double would give
        // 262144 and is held to 1000; a row wider than the whole block still gets 1.
        blockSize_ = std::clamp<SQLULEN>(static_cast<SQLULEN>(kBlockBytes / std::max<SQLLEN>(rowBytes, 1)), 1,
                                         kMaxBlockRows);
        SQLSetStmtAttr(h, SQL_ATTR_ROW_BIND_TYPE, reinterpret_cast<SQLPOINTER>(SQL_BIND_BY_COLUMN), 0);
        // A driver that refuses row arrays still works through the bound buffers, with blocks of
        // one row.
        if (!ok(SQLSetStmtAttr(h, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(blockSize_), 0)))
            blockSize_ = 1;
        SQLSetStmtAttr(h, SQL_ATTR_ROWS_FETCHED_PTR, &blockRows_, 0);
        for (SQLSMALLINT i = 0; i < n; ++i) {
            Column& c = columns_[static_cast<std::size_t>(i)];
            // Each buffer has its final size before it is bound, because SQLFetch writes to these
            // addresses. Until the columns are unbound, columns_ must not be resized and no buffer
            // reallocated.
            c.data = QByteArray(static_cast<qsizetype>(c.width * static_cast<SQLLEN>(blockSize_)), '\0');
            c.indicators.assign(blockSize_, 0);
            if (!ok(SQLBindCol(h, static_cast<SQLUSMALLINT>(i + 1), cTypeOf(c.read), c.data.data(), c.width,
                               c.indicators.data())))
                fail(h);
        }
    } else {
        blocks_ = false;
        // The handle may have read blocks in an earlier run; row-by-row reading needs these
        // settings undone.
        SQLSetStmtAttr(h, SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0);
        SQLSetStmtAttr(h, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(1), 0);
    }
}

// Moves to the next row and returns false at the end or when nothing is open. In block mode most
// calls only advance current_: 2500 rows in blocks of 1000 take three fetches from the driver and
// a fourth that reports the end.
bool OdbcStatement::fetch() {
    if (!open_) return false;
    faults::checkpoint();
    SQLHSTMT h = handles_.back();
    if (blocks_ && onRow_ && current_ + 1 < blockRows_) {
        ++current_;
        return true;
    }
    for (;;) {
        // Cleared first, so that a count left from the last block is not taken for this one.
        blockRows_ = 0;
        const SQLRETURN rc = SQLFetch(h);
        if (rc == SQL_NO_DATA) {
            // Closing at the end clears open_, so further calls return false without asking the
            // driver.
            close();
            return false;
        }
        if (!ok(rc)) fail(h);
        if (!blocks_) {
            longRow_.clear();
            // The columns are read from left to right, the order many drivers demand of
            // SQLGetData. The whole row is kept, so columnValue() may then be asked for columns in
            // any order and more than once.
            for (std::size_t i = 0; i < columns_.size(); ++i)
                longRow_.push_back(readLong(h, static_cast<SQLUSMALLINT>(i + 1), columns_[i]));
            onRow_ = true;
            return true;
        }
        if (rc == SQL_SUCCESS_WITH_INFO) {
            // a text longer than its column said is never shown cut short
            for (const Column& c : columns_) {
                if (c.read != Read::WideText && c.read != Read::Utf8Text) continue;
                // The indicator holds the full length even when the text was cut. A UTF-8 column
                // of size 10 has width 41 and room for 40 bytes, so an indicator of 45 raises the
                // error. The whole block is checked before its first row is shown.
                const SQLLEN room = c.width - (c.read == Read::WideText ? 2 : 1);
                for (SQLULEN r = 0; r < blockRows_; ++r)
                    if (c.indicators[r] == SQL_NO_TOTAL || c.indicators[r] > room)
                        throw DbError(
                            QStringLiteral("ORA-01406: fetched column value was truncated (%1)").arg(c.name));
            }
        }
        // A fetch may succeed without giving rows; the next block is asked for rather than ending
        // the result.
        if (blockRows_ == 0) continue;
        current_ = 0;
        onRow_ = true;
        return true;
    }
}

// Decodes one value from the block buffers. Each column has its own buffer with rows at fixed
// steps: at width 42, row 3 starts at byte 126. The caller makes sure that row lies within the
// fetched block.
QVariant OdbcStatement::boundValue(const Column& c, SQLULEN row) const {
    const SQLLEN ind = c.indicators[row];
    if (ind == SQL_NULL_DATA) return {};
    const char* p = c.data.constData() + static_cast<SQLLEN>(row) * c.width;
    switch (c.read) {
    case Read::Double: {
        double d;
        // Copied out because a position in a byte buffer need not be aligned for a double.
        std::memcpy(&d, p, sizeof d);
        return d;
    }
    case Read::DayNumber: {
        double d;
        std::memcpy(&d, p, sizeof d);
        return fromDayNumber(d);
    }
    case Read::Numeric:
        return numberText(p, static_cast<std::size_t>(c.width), c.name);
    case Read::Timestamp: {
        SQL_TIMESTAMP_STRUCT t;
        std::memcpy(&t, p, sizeof t);
        return fromStruct(t);
    }
    case Read::WideText: {
        if (ind <= 0) return {}; // Oracle has no empty text
        return wideText(p, std::min<SQLLEN>(ind, c.width - 2));
    }
    case Read::Utf8Text: {
        if (ind <= 0) return {};
        return QString::fromUtf8(p, static_cast<qsizetype>(std::min<SQLLEN>(ind, c.width - 1)));
    }
    case Read::Binary:
        break;
    }
    return {};
}

// Reads one column of the current row straight from the driver, for results not read in blocks.
// Types of fixed size and numbers take one call, texts and binary data as many as they need. A
// value can be read this way once per row, which is why fetch() stores the results.
QVariant OdbcStatement::readLong(SQLHSTMT h, SQLUSMALLINT position, const Column& c) {
    SQLLEN ind = 0;
    switch (c.read) {
    case Read::Double:
    case Read::DayNumber: {
        double d = 0;
        if (!ok(SQLGetData(h, position, SQL_C_DOUBLE, &d, sizeof d, &ind))) fail(h);
        if (ind == SQL_NULL_DATA) return {};
        return c.read == Read::Double ? QVariant(d) : QVariant(fromDayNumber(d));
    }
    case Read::Numeric: {
        char buf[128];
        if (!ok(SQLGetData(h, position, SQL_C_CHAR, buf, sizeof buf, &ind))) fail(h);
        if (ind == SQL_NULL_DATA) return {};
        return numberText(buf, sizeof buf, c.name);
    }
    case Read::Timestamp: {
        SQL_TIMESTAMP_STRUCT t{};
        if (!ok(SQLGetData(h, position, SQL_C_TYPE_TIMESTAMP, &t, sizeof t, &ind))) fail(h);
        if (ind == SQL_NULL_DATA) return {};
        return fromStruct(t);
    }
    case Read::WideText:
    case Read::Utf8Text:
    case Read::Binary:
        break;
    }
    // whole, however long: piece by piece until the driver says it is done
    const SQLSMALLINT cType = cTypeOf(c.read);
    const SQLLEN terminator = c.read == Read::WideText ? 2 : c.read == Read::Utf8Text ? 1 : 0;
    QByteArray all;
    QByteArray buf(64 * 1024, '\0');
    for (;;) {
        const SQLRETURN rc = SQLGetData(h, position, cType, buf.data(), buf.size(), &ind);
        if (rc == SQL_NO_DATA) break;
        if (!ok(rc)) fail(h);
        if (ind == SQL_NULL_DATA) return {};
        // A text piece ends with a terminator that must not get into the result. A UTF-8 text of
        // 100000 bytes first reports 100000, more than the room of 65535, so 65535 bytes are kept;
        // the second call reports the remaining 34465.
        const SQLLEN room = buf.size() - terminator;
        const SQLLEN got = (ind == SQL_NO_TOTAL || ind > room) ? room : ind;
        all.append(buf.constData(), static_cast<qsizetype>(got));
        if (rc == SQL_SUCCESS) break;
    }
    if (c.read == Read::Binary) return all;
    if (all.isEmpty()) return {};
    // Decoded only once complete, since a piece may end in the middle of a character.
    return c.read == Read::WideText ? wideText(all.constData(), all.size()) : QString::fromUtf8(all);
}

// Without a current row, or for a column number out of range, the result is an empty QVariant and
// not an error.
QVariant OdbcStatement::columnValue(int c) const {
    if (!onRow_ || c < 0 || static_cast<std::size_t>(c) >= columns_.size()) return {};
    if (!blocks_) return longRow_[static_cast<std::size_t>(c)];
    return boundValue(columns_[static_cast<std::size_t>(c)], current_);
}

// Ends the reading but keeps the handles, their prepared SQL and their bindings, so execute() can
// run the statement again. Only the last handle needs closing, because execute() closes the
// cursors of the parts before it. Calling it twice does no harm: the second call finds open_
// false.
void OdbcStatement::close() {
    if (open_ && !handles_.empty()) SQLFreeStmt(handles_.back(), SQL_CLOSE);
    open_ = false;
    onRow_ = false;
    blockRows_ = 0;
    current_ = 0;
    longRow_.clear();
}

} // namespace zdb::odbc
