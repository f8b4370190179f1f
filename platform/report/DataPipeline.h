#pragma once
#include <QString>
#include <QVariant>

namespace report {

// The rows a report reads, one at a time, in order. Rows may be fetched on demand: the engine never
// asks for a row count. Field names are matched in any letter case.
class DataPipeline {
public:
    virtual ~DataPipeline();
    // Moves to the first row (eof() when there is none).
    virtual void first() = 0;
    // True when the cursor is past the last row.
    virtual bool eof() const = 0;
    // Moves to the next row.
    virtual void next() = 0;
    // The value of `field` in the current row; an invalid QVariant for an unknown field is allowed,
    // raising is allowed too (the engine lets the exception through to its caller).
    virtual QVariant value(const QString& field) const = 0;
};

} // namespace report
