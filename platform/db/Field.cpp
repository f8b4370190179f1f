/*
 * Reads and writes one column of the query's current row. The typed getters all go through
 * value(), which picks the edit buffer or the fetched rows, and then convert what it returns.
 * Writing reaches only the edit buffer.
 */
#include "Field.h"

#include "DbError.h"
#include "Query.h"
#include "ValueFormat.h"

namespace zdb {

FieldType Field::dataType() const {
    // A known type is answered without touching the row. Otherwise the answer follows the current
    // value, so it can change from row to row and stays Unknown on a null.
    if (type_ != FieldType::Unknown) return type_;
    // The server could not tell (a computed column): judge by the value at hand.
    const QVariant v = value();
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::LongLong:
    case QMetaType::Int:
        return FieldType::Float;
    case QMetaType::QDateTime:
        return FieldType::DateTime;
    case QMetaType::QByteArray:
        return FieldType::Blob;
    case QMetaType::QString:
        return FieldType::String;
    default:
        return FieldType::Unknown;
    }
}

QVariant Field::value() const {
    q_->checkActive();
    // In edit state the buffer takes precedence, so a value just written by setValue is read back
    // at once.
    if (q_->state_ == Query::State::Edit) return q_->editBuffer_.at(static_cast<size_t>(index_));
    // With no current row, as in an empty result, the column reads as null instead of indexing
    // outside the rows.
    if (q_->cur_ < 0 || q_->cur_ >= static_cast<int>(q_->rows_.size())) return {};
    return q_->rows_[static_cast<size_t>(q_->cur_)][static_cast<size_t>(index_)];
}

QString Field::asString() const { return variantToText(value()); }
double Field::asFloat() const { return variantToFloat(value()); }
qint64 Field::asInteger() const { return variantToInteger(value()); }
QDateTime Field::asDateTime() const { return variantToDateTime(value()); }

QByteArray Field::asBytes() const {
    const QVariant v = value();
    // Anything but a byte array is given as the UTF-8 bytes of its text; a null gives an empty
    // array.
    return v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
}

QString Field::displayText() const {
    const QVariant v = value();
    if (v.isNull()) return {};
    if (dataType() == FieldType::DateTime) return dateTimeToText(variantToDateTime(v));
    return variantToText(v);
}

void Field::setValue(const QVariant& v) {
    q_->checkActive();
    if (q_->state_ != Query::State::Edit)
        throw DbError(QStringLiteral("Dataset not in edit or insert mode"), DbError::Kind::Engine);
    q_->editBuffer_.at(static_cast<size_t>(index_)) = v;
}

} // namespace zdb
