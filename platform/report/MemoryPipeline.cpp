/*
 * Serves rows from memory through a cursor that first resets and next advances until it stands one
 * past the last row, where eof holds and value gives null.
 */
#include "report/MemoryPipeline.h"

#include <stdexcept>

namespace report {

MemoryPipeline::MemoryPipeline(const QStringList& fields) {
    setFields(fields);
}

void MemoryPipeline::setFields(const QStringList& fields) {
    fields_ = fields;
    index_.clear();
    // If two names differ only in case, the later column wins the lookup.
    for (int i = 0; i < fields.size(); ++i)
        index_.insert(fields[i].toUpper(), i);
    rows_.clear();
    current_ = 0;
}

void MemoryPipeline::addRow(const QVariantList& values) {
    // Checked before anything is stored, so a rejected row leaves the data unchanged.
    if (values.size() > fields_.size()) throw std::invalid_argument("row has more values than fields");
    QVariantList row = values;
    while (row.size() < fields_.size())
        row.append(QVariant());
    rows_.push_back(std::move(row));
}

void MemoryPipeline::first() {
    current_ = 0;
}

bool MemoryPipeline::eof() const {
    return current_ >= rows_.size();
}

void MemoryPipeline::next() {
    if (current_ < rows_.size()) ++current_;
}

QVariant MemoryPipeline::value(const QString& field) const {
    ++valueReads_;
    if (eof()) return QVariant();
    const auto it = index_.constFind(field.toUpper());
    // An unknown field reads as null, just like an empty value.
    if (it == index_.constEnd()) return QVariant();
    return rows_[current_][*it];
}

} // namespace report
