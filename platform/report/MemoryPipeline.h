#pragma once
#include "report/DataPipeline.h"

#include <QHash>
#include <QStringList>
#include <QVariantList>
#include <vector>

namespace report {

// Rows held in memory: a list of field names and a list of rows (one value per field).
class MemoryPipeline : public DataPipeline {
public:
    MemoryPipeline() = default;
    explicit MemoryPipeline(const QStringList& fields);
    // Replaces the field list; clears the rows.
    void setFields(const QStringList& fields);
    // Appends a row; missing trailing values are null, extra ones are an error (std::invalid_argument).
    void addRow(const QVariantList& values);
    int rowCount() const { return int(rows_.size()); }
    // How many times value() was asked for (lets tests see that rows are read lazily).
    long long valueReads() const { return valueReads_; }

    void first() override;
    bool eof() const override;
    void next() override;
    QVariant value(const QString& field) const override;

private:
    QStringList fields_;
    QHash<QString, int> index_; // upper-case field name -> column
    std::vector<QVariantList> rows_;
    size_t current_ = 0;
    mutable long long valueReads_ = 0;
};

} // namespace report
