#pragma once
#include "FieldType.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace zdb {

class Query;

// A result column of an open query, read on the query's current row.
class Field {
public:
    Field(Query* query, int index, QString name, FieldType type) : q_(query), index_(index), name_(std::move(name)), type_(type) {}

    int index() const { return index_; }
    const QString& fieldName() const { return name_; }
    // The column's alias unless a display label was set.
    QString displayName() const { return label_.isEmpty() ? name_ : label_; }
    void setDisplayLabel(const QString& label) { label_ = label; }
    FieldType dataType() const;

    // SQL NULL: value() is a null QVariant, asString() "", asFloat()/asInteger() 0, asDateTime() invalid.
    QVariant value() const;
    bool isNull() const { return value().isNull(); }
    QString asString() const;
    double asFloat() const;
    qint64 asInteger() const;
    QDateTime asDateTime() const;
    QByteArray asBytes() const;
    QString displayText() const;

    // Writes the current row's value in the query's local cache; the query must be in edit state.
    void setValue(const QVariant& v);

private:
    friend class Query;
    Query* q_;
    int index_;
    QString name_;
    QString label_;
    FieldType type_;
};

} // namespace zdb
