#pragma once
// The seam between the engine and a database backend. The engine speaks the suite's SQL with positional
// placeholders ?N; a backend runs it on its server (the embedded one translates it for SQLite first).

#include "FieldType.h"
#include "Param.h"
#include "ParamList.h"

#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

namespace zdb {

struct BoundValue {
    ParamType type = ParamType::Null;
    QVariant value;
};

class StatementBackend {
public:
    virtual ~StatementBackend() = default;
    // Runs the statement with VALUES for ?1..?N. A query is then positioned before its first row.
    virtual void execute(const std::vector<BoundValue>& values) = 0;
    virtual bool returnsRows() const = 0;
    // Moves to the next row; false at the end (and from then on).
    virtual bool fetch() = 0;
    virtual int columnCount() const = 0;
    virtual QString columnName(int column) const = 0;
    virtual FieldType columnType(int column) const = 0; // Unknown when the server cannot tell
    virtual QVariant columnValue(int column) const = 0;  // of the current row; null QVariant for SQL NULL
    virtual void close() = 0;                            // frees the server cursor
};

class ConnectionBackend {
public:
    virtual ~ConnectionBackend() = default;
    virtual std::unique_ptr<StatementBackend> prepare(const QString& sql) = 0;
    virtual QString userName() const = 0;
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual std::unique_ptr<ConnectionBackend> connect(const ParamList& params) = 0;
};

} // namespace zdb
