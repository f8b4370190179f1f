/*
 * Runs one statement on a database found by alias and serves its rows through a cursor over a
 * local cache. Text changes pass through setSql(), which derives the parameters that open() and
 * execSql() later bind by position. After open(), cursor moves call fetchOne() to append rows to
 * rows_ when the cache runs short, and cur_ indexes that cache. Edits live in editBuffer_ until
 * post() copies them into the cache; moving the cursor posts a pending edit first.
 */
#include "Query.h"

#include "Database.h"
#include "DayNumber.h"
#include "DbError.h"
#include "ParamScanner.h"
#include "ResourceCounters.h"
#include "Session.h"
#include "backend/Backend.h"

namespace zdb {

Query::Query(const QString& databaseName) : databaseName_(databaseName) { counters::queryCreated(); }

Query::~Query() {
    try {
        close();
    } catch (...) { // closing never reports from a destructor
    }
    counters::queryDestroyed();
}

void Query::setSql(const QStringList& lines) {
    if (active()) close();
    lines_ = lines;
    params_.rederive(scanParameters(text()).names);
}

void Query::setText(const QString& text) {
    QStringList lines = text.split(u'\n');
    // Text with CR LF line ends leaves a CR on each piece: "a\r\nb" becomes the two lines "a" and
    // "b".
    for (QString& l : lines)
        if (l.endsWith(u'\r')) l.chop(1);
    setSql(lines);
}

// The whole text is scanned again through setSql(), since a quote or block comment opened on an
// earlier line can reach into the new one.
void Query::addLine(const QString& line) {
    QStringList l = lines_;
    l << line;
    setSql(l);
}

void Query::clearSql() { setSql({}); }

Database& Query::database() const {
    Database* db = Session::defaultSession().findDatabase(databaseName_);
    if (!db) throw DbError(QStringLiteral("Unknown database: %1").arg(databaseName_), DbError::Kind::Engine);
    return *db;
}

void Query::checkActive() const {
    if (!active()) throw DbError(QStringLiteral("Cannot perform this operation on a closed dataset"), DbError::Kind::Engine);
}

namespace {
// The placeholder number of a column the backend named after a bare "?N" in the select list, or 0.
int placeholderNumber(const QString& columnName) {
    // "?3" gives 3; a lone "?" is too short and "?x" fails the conversion, so both give 0.
    if (columnName.size() < 2 || columnName.front() != u'?') return 0;
    bool ok = false;
    const int n = QStringView(columnName).mid(1).toInt(&ok);
    return ok ? n : 0;
}
} // namespace

void Query::echoedParameter(const QStringList& names, QString& name, FieldType& type) const {
    // A parameter echoed in the select list reaches the backend as "?N" and comes back named so. The
    // server names such a column after its expression (":P_LINHA"), and a date bound there comes back
    // as a date (here the backend sees only the stored day number).
    const int n = placeholderNumber(name);
    // A name such as "?-1" parses as a number too, so both bounds are needed before names[n - 1]
    // is read.
    if (n < 1 || n > names.size()) return;
    const QString& param = names[n - 1];
    name = u':' + param;
    const ParamType bound = params_.paramByName(param).type();
    if (bound == ParamType::Date || bound == ParamType::DateTime) type = FieldType::DateTime;
}

namespace {
// Values follow the order of NAMES, so that ?1 takes the first name's value. A parameter without a
// value raises here, before the statement is executed.
std::vector<BoundValue> boundValues(const Params& params, const QStringList& names) {
    std::vector<BoundValue> values;
    values.reserve(static_cast<size_t>(names.size()));
    for (const QString& n : names) {
        const Param& p = params.paramByName(n);
        if (!p.isBound()) throw DbError(QStringLiteral("No value for parameter '%1'").arg(p.name()), DbError::Kind::Engine);
        values.push_back({p.type(), p.value()});
    }
    return values;
}
} // namespace

void Query::open() {
    if (active()) return;
    // Runs before the alias, text and parameters are read, so whatever the handler changes in them
    // counts for this opening.
    if (beforeOpen) beforeOpen(*this);
    Database& db = database();
    const ScannedSql scanned = scanParameters(text());
    auto stmt = db.connection().prepare(scanned.sql);
    stmt->execute(boundValues(params_, scanned.names));
    // This is asked only after executing, so a statement without rows has already run when the
    // error is raised. The query itself stays inactive, as stmt_ is not set yet.
    if (!stmt->returnsRows()) {
        stmt->close();
        throw DbError(QStringLiteral("SQL statement does not return a result set"), DbError::Kind::Engine);
    }
    stmt_ = std::move(stmt);
    fields_.clear();
    for (int i = 0; i < stmt_->columnCount(); ++i) {
        QString name = stmt_->columnName(i);
        FieldType t = stmt_->columnType(i);
        // Renaming comes before the declared types are matched: a type declared for ":NAME" finds
        // its column and wins over the date-time type derived from the parameter.
        echoedParameter(scanned.names, name, t);
        for (const auto& [n, dt] : declaredTypes_)
            if (n.compare(name, Qt::CaseInsensitive) == 0) t = dt;
        fields_.emplace_back(this, i, name, t);
    }
    rows_.clear();
    exhausted_ = false;
    state_ = State::Browse;
    openOn_ = &db;
    db.registerDataset(this);
    // first() raises on an inactive query, and fetchOne() sizes and converts a row by fields_, so
    // the state and the fields must be set by now.
    first();
    if (afterOpen) afterOpen(*this);
}

// Drops a pending edit without posting it and puts the cursor back to its initial values. Field
// references and cached rows are gone afterwards; the text, parameters and declared types remain
// for the next open().
void Query::close() {
    if (!active()) return;
    if (stmt_) stmt_->close();
    stmt_.reset();
    rows_.clear();
    fields_.clear();
    editBuffer_.clear();
    state_ = State::Inactive;
    cur_ = -1;
    eof_ = bof_ = exhausted_ = true;
    // Uses the database remembered at opening rather than a new lookup, because the alias may have
    // been changed while the query was open.
    if (openOn_) openOn_->unregisterDataset(this);
    openOn_ = nullptr;
}

void Query::execSql() {
    if (active()) close();
    Database& db = database();
    const ScannedSql scanned = scanParameters(text());
    // The statement stays local, so the query remains inactive and exposes no fields or rows; a
    // result, if there is one, is read to its end and discarded.
    auto stmt = db.connection().prepare(scanned.sql);
    stmt->execute(boundValues(params_, scanned.names));
    if (stmt->returnsRows())
        while (stmt->fetch()) {
        }
    stmt->close();
}

bool Query::fetchOne() {
    // Once the end is seen, exhausted_ keeps later calls from asking the backend to fetch again.
    if (exhausted_ || !stmt_) return false;
    if (!stmt_->fetch()) {
        exhausted_ = true;
        return false;
    }
    std::vector<QVariant> row;
    row.reserve(fields_.size());
    for (int i = 0; i < static_cast<int>(fields_.size()); ++i) {
        QVariant v = stmt_->columnValue(i);
        // A date-time field may arrive as a stored day number; it is converted once here, so the
        // cache already holds a QDateTime.
        if (fields_[static_cast<size_t>(i)].type_ == FieldType::DateTime && !v.isNull() &&
            v.typeId() != QMetaType::QDateTime)
            v = fromDayNumber(v.toDouble());
        row.push_back(std::move(v));
    }
    rows_.push_back(std::move(row));
    return true;
}

bool Query::fetchMore(int count) {
    bool any = false;
    for (int i = 0; i < count && fetchOne(); ++i) any = true;
    return any;
}

bool Query::moveTo(int row) {
    checkActive();
    if (state_ == State::Edit) post();
    // With three rows cached, moveTo(5) fetches up to three more. If they run out it returns false
    // and the cursor stays where it was, though a pending edit has been posted. A negative row
    // fetches nothing.
    while (row >= static_cast<int>(rows_.size()) && fetchOne()) {
    }
    if (row < 0 || row >= static_cast<int>(rows_.size())) return false;
    cur_ = row;
    eof_ = bof_ = false;
    return true;
}

void Query::first() {
    checkActive();
    if (state_ == State::Edit) post();
    if (rows_.empty()) fetchOne();
    bof_ = true;
    if (rows_.empty()) {
        cur_ = -1;
        eof_ = true;
        return;
    }
    cur_ = 0;
    eof_ = false;
}

void Query::next() {
    checkActive();
    if (state_ == State::Edit) post();
    bof_ = false;
    if (cur_ + 1 < static_cast<int>(rows_.size()) || fetchOne()) {
        ++cur_;
        eof_ = false;
    } else {
        // cur_ stays on the last row: with three rows, the third next() from the first row sets
        // eof_ and leaves cur_ at 2.
        eof_ = true;
    }
}

void Query::prior() {
    checkActive();
    if (state_ == State::Edit) post();
    eof_ = false;
    if (cur_ > 0) {
        --cur_;
        bof_ = false;
    } else {
        bof_ = true;
    }
}

bool Query::isEmpty() const {
    checkActive();
    // The cache alone can answer, because open() has already tried to fetch the first row.
    return rows_.empty();
}

int Query::recordCount() {
    checkActive();
    while (fetchOne()) {
    }
    return static_cast<int>(rows_.size());
}

void Query::gotoBookmark(Bookmark b) {
    if (!moveTo(b)) throw DbError(QStringLiteral("Record not found"), DbError::Kind::Engine);
}

void Query::edit() {
    checkActive();
    if (state_ == State::Edit) return;
    if (cur_ < 0) throw DbError(QStringLiteral("Cannot modify an empty dataset"), DbError::Kind::Engine);
    // Work happens on a copy, so cancel() only has to drop the buffer to leave the cached row as
    // it was.
    editBuffer_ = rows_[static_cast<size_t>(cur_)];
    state_ = State::Edit;
}

void Query::post() {
    if (state_ != State::Edit) return;
    rows_[static_cast<size_t>(cur_)] = editBuffer_;
    editBuffer_.clear();
    state_ = State::Browse;
}

void Query::cancel() {
    if (state_ != State::Edit) return;
    editBuffer_.clear();
    state_ = State::Browse;
}

Field& Query::field(int index) {
    checkActive();
    if (index < 0 || index >= fieldCount())
        throw DbError(QStringLiteral("Field index out of range: %1").arg(index), DbError::Kind::Engine);
    return fields_[static_cast<size_t>(index)];
}

// The pointer leads into fields_, so it must not be kept across close() or a new open().
Field* Query::findField(const QString& name) {
    for (auto& f : fields_)
        if (f.fieldName().compare(name, Qt::CaseInsensitive) == 0) return &f;
    return nullptr;
}

Field& Query::fieldByName(const QString& name) {
    checkActive();
    if (Field* f = findField(name)) return *f;
    throw DbError(QStringLiteral("Field '%1' not found").arg(name), DbError::Kind::Engine);
}

void Query::setFieldType(const QString& name, FieldType type) {
    for (auto& [n, t] : declaredTypes_)
        if (n.compare(name, Qt::CaseInsensitive) == 0) {
            t = type;
            return;
        }
    declaredTypes_.emplace_back(name, type);
}

QVariant Query::valueAt(int row, int column) const {
    // Never fetches: a row not yet cached gives a null value, just as an index out of range does.
    if (row < 0 || row >= static_cast<int>(rows_.size()) || column < 0 || column >= static_cast<int>(fields_.size()))
        return {};
    if (state_ == State::Edit && row == cur_) return editBuffer_[static_cast<size_t>(column)];
    return rows_[static_cast<size_t>(row)][static_cast<size_t>(column)];
}

} // namespace zdb
