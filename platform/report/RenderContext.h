#pragma once
#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QVariant>
#include <vector>

namespace report {

// The values of one data row, read once from the pipeline for the fields the layout uses.
struct RowSnapshot {
    std::vector<QVariant> values;
};

// What a component may ask while it prints: the row being printed, the page, the print time.
struct RenderContext {
    const QHash<QString, int>* fieldIndex = nullptr; // upper-case field name -> position in the row
    const RowSnapshot* row = nullptr;
    int pageNumber = 1;
    QDateTime printTime;
    QLocale locale;

    // The value of `field` (any letter case) in the row; invalid when there is no row or no such field.
    QVariant value(const QString& field) const {
        if (!fieldIndex || !row) return QVariant();
        const auto it = fieldIndex->constFind(field.toUpper());
        if (it == fieldIndex->constEnd() || size_t(*it) >= row->values.size()) return QVariant();
        return row->values[size_t(*it)];
    }
};

} // namespace report
