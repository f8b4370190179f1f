/*
 * Shows a query as a table that grows as rows are fetched. known_ is the number of rows the views
 * have been told of, and it may lag behind what the query has fetched; announceFetched closes that
 * gap with an insert. lastCurrent_ does the same for the cursor, and noteCurrent reports the
 * change. A method that moves or fetches must announce rows first and the cursor second, so that
 * the views never hear of a row they do not have. Opening, closing or exchanging the query goes
 * through reset().
 */
#include "grid/QueryModel.h"

#include <QCoreApplication>

#include "Query.h"
#include "ValueFormat.h"
#include "ui/Guard.h"

#include <QCoreApplication>
#include <QFont>

namespace grid {

QueryModel::QueryModel(QObject* parent) : QAbstractTableModel(parent) {}

void QueryModel::setQuery(zdb::Query* query) {
    query_ = query;
    reset();
}

// The field numbers are not checked here but on each use in fieldOfColumn, so a binding may be set
// before the query is open.
void QueryModel::setColumnBinding(std::vector<int> fieldForColumn) {
    beginResetModel();
    binding_ = std::move(fieldForColumn);
    endResetModel();
}

bool QueryModel::active() const { return query_ && query_->active(); }

// Answers -1 for whatever cannot be read now. With the binding {2, -1, 0}, column 0 gives field 2
// and column 1 gives -1; if the open query has just two fields, column 0 gives -1 too.
int QueryModel::fieldOfColumn(int column) const {
    if (column < 0) return -1;
    if (binding_.empty()) return active() && column < query_->fieldCount() ? column : -1;
    if (column >= static_cast<int>(binding_.size())) return -1;
    const int f = binding_[static_cast<size_t>(column)];
    return active() && f >= 0 && f < query_->fieldCount() ? f : -1;
}

QString QueryModel::fieldNameOfColumn(int column) const {
    const int f = fieldOfColumn(column);
    return f < 0 ? QString() : query_->field(f).fieldName();
}

void QueryModel::setCheckColumn(int column, const QString& checked, const QString& unchecked) {
    beginResetModel();
    checkColumn_ = column;
    checked_ = checked;
    unchecked_ = unchecked;
    endResetModel();
}

void QueryModel::setColumnCaption(int column, const QString& caption) {
    if (column < 0) return;
    // Columns skipped by the growth get null captions, which means they show their field's name.
    if (column >= static_cast<int>(captions_.size())) captions_.resize(static_cast<size_t>(column) + 1);
    captions_[static_cast<size_t>(column)] = caption;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

// Needs a query to have been set. The reset on failure makes the views drop rows of the earlier
// result before the error goes on to the caller.
void QueryModel::openQuery() {
    try {
        query_->open();
    } catch (...) {
        reset();
        throw;
    }
    reset();
}

void QueryModel::closeQuery() {
    if (query_) query_->close();
    reset();
}

void QueryModel::reset() {
    beginResetModel();
    // Set between begin and end, so that views asking for rowCount() on the reset signal get the
    // new number.
    known_ = active() ? query_->fetchedRowCount() : 0;
    // Forgetting the old row makes noteCurrent report the new one even if its number is the same.
    // An empty query stays at -1 and sends nothing.
    lastCurrent_ = -1;
    endResetModel();
    noteCurrent();
}

// Handles growth only: from 256 known to 512 fetched, rows 256 to 511 are inserted. A result that
// got smaller needs reset().
void QueryModel::announceFetched() {
    if (!active()) return;
    const int now = query_->fetchedRowCount();
    if (now <= known_) return;
    beginInsertRows({}, known_, now - 1);
    known_ = now;
    endInsertRows();
}

void QueryModel::noteCurrent() {
    const int cur = currentRow();
    if (cur == lastCurrent_) return;
    const int before = lastCurrent_;
    // Stored before the signals go out, because headerData draws the mark from it and a nested
    // call must find nothing left to report.
    lastCurrent_ = cur;
    // The row indicator lives in the vertical header.
    if (before >= 0 && before < known_) emit headerDataChanged(Qt::Vertical, before, before);
    if (cur >= 0 && cur < known_) emit headerDataChanged(Qt::Vertical, cur, cur);
    emit currentRowChanged(cur);
}

void QueryModel::syncFromQuery() {
    announceFetched();
    noteCurrent();
}

bool QueryModel::setCurrentRow(int row) {
    if (!active()) return false;
    const bool ok = query_->moveTo(row);
    // Done even when the move failed, since rows may have been fetched on the way.
    announceFetched();
    noteCurrent();
    return ok;
}

int QueryModel::currentRow() const {
    if (!active() || query_->isEmpty()) return -1;
    return query_->recNo();
}

// The cursor's trip to the row and back is not reported, as noteCurrent is not called, so the
// grid's current row stays put. The row is announced before dataChanged names it.
void QueryModel::setCellValue(int row, int column, const QVariant& value) {
    const int f = fieldOfColumn(column);
    if (f < 0 || !active()) return;
    const int back = query_->recNo();
    if (!query_->moveTo(row)) return;
    announceFetched();
    query_->edit();
    query_->field(f).setValue(value);
    query_->post();
    if (back >= 0) query_->moveTo(back);
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

bool QueryModel::isChecked(int row) const {
    const int f = fieldOfColumn(checkColumn_);
    if (f < 0) return false;
    // Compares text, so a numeric field and a padded one both match: " 1 " counts as "1".
    return zdb::variantToText(query_->valueAt(row, f)).trimmed() == checked_;
}

int QueryModel::rowCount(const QModelIndex& parent) const { return parent.isValid() || !active() ? 0 : known_; }

int QueryModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    if (!binding_.empty()) return static_cast<int>(binding_.size());
    return active() ? query_->fieldCount() : 0;
}

QVariant QueryModel::data(const QModelIndex& index, int role) const {
    // Rows the query has fetched but not announced do not exist for the views yet.
    if (!index.isValid() || index.row() >= known_) return {};
    const int f = fieldOfColumn(index.column());
    if (f < 0) return {};
    const QVariant v = query_->valueAt(index.row(), f);
    // The check column yields its tick and nothing else, so the raw "1" or "0" is not drawn beside
    // the box.
    if (index.column() == checkColumn_) {
        if (role == Qt::CheckStateRole) return isChecked(index.row()) ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
        return zdb::variantToText(v);
    case Qt::EditRole:
        return v;
    case Qt::TextAlignmentRole: {
        const auto t = query_->field(f).dataType();
        const bool numeric = t == zdb::FieldType::Float || t == zdb::FieldType::Integer;
        return QVariant::fromValue(Qt::Alignment((numeric ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    }
    default:
        return {};
    }
}

QVariant QueryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical) {
        // The row indicator: a mark on the current row only.
        if (role == Qt::DisplayRole) return section == lastCurrent_ ? QString(QChar(0x25B6)) : QString();
        return {};
    }
    if (role == Qt::DisplayRole) {
        // A null caption falls through to the field's name, while an empty one that is not null is
        // shown as a blank title. Captions also work with the query closed.
        if (section < static_cast<int>(captions_.size()) && !captions_[static_cast<size_t>(section)].isNull())
            return captions_[static_cast<size_t>(section)];
        const int f = fieldOfColumn(section);
        // A column's title is the statement's name for it, shown as the session's catalogues word it.
        return f < 0 ? QString()
                     : QCoreApplication::translate("grid::ColumnTitles",
                                                   query_->field(f).displayName().toUtf8().constData());
    }
    return {};
}

Qt::ItemFlags QueryModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags fl = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == checkColumn_ && fieldOfColumn(index.column()) >= 0) fl |= Qt::ItemIsUserCheckable;
    return fl;
}

bool QueryModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.column() != checkColumn_ || role != Qt::CheckStateRole) return false;
    if (fieldOfColumn(index.column()) < 0) return false;
    const bool on = value.toInt() == Qt::Checked;
    const int f = fieldOfColumn(index.column());
    const auto t = query_->field(f).dataType();
    const QString text = on ? checked_ : unchecked_;
    const bool numeric = t == zdb::FieldType::Float || t == zdb::FieldType::Integer;
    // The tick texts are turned into numbers for a numeric field: "1" is written as 1.0.
    setCellValue(index.row(), index.column(), numeric ? QVariant(text.toDouble()) : QVariant(text));
    return true;
}

bool QueryModel::canFetchMore(const QModelIndex& parent) const {
    if (parent.isValid() || !active()) return false;
    // More can come from two places: rows the query already holds but the views do not know, and
    // rows still to be read.
    return known_ < query_->fetchedRowCount() || !query_->allRowsFetched();
}

void QueryModel::fetchMore(const QModelIndex& parent) {
    if (parent.isValid() || !active()) return;
    // Called from painting: a failing fetch goes to the application's handler, not into Qt.
    ui::guard([&] {
        // Rows already waiting are announced first without reading another batch.
        if (known_ >= query_->fetchedRowCount()) query_->fetchMore(batch_);
    });
    // Stands outside the guarded part so that rows that did arrive are still announced.
    announceFetched();
}

} // namespace grid
