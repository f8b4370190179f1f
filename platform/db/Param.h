#pragma once
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace zdb {

// The type a parameter was bound as: the setter chosen is the type sent to the server.
enum class ParamType { Unbound, Null, Float, String, Integer, Date, DateTime };

// One named parameter of a query.
class Param {
public:
    explicit Param(QString name) : name_(std::move(name)) {}

    const QString& name() const { return name_; }
    ParamType type() const { return type_; }
    const QVariant& value() const { return value_; }
    bool isBound() const { return type_ != ParamType::Unbound; }
    bool isNull() const { return value_.isNull(); }

    void setAsFloat(double v) { set(ParamType::Float, v); }
    void setAsString(const QString& v) { set(ParamType::String, v); }
    void setAsInteger(qint64 v) { set(ParamType::Integer, v); }
    void setAsDate(const QDate& v) { set(ParamType::Date, v.isValid() ? QVariant(v) : QVariant()); } // time dropped
    void setAsDateTime(const QDateTime& v) { set(ParamType::DateTime, v.isValid() ? QVariant(v) : QVariant()); }
    void clear() { set(ParamType::Null, QVariant()); } // bound, as SQL NULL

    // Keeps the bound value of another parameter (used when the statement text is replaced).
    void assignFrom(const Param& other) {
        type_ = other.type_;
        value_ = other.value_;
    }

private:
    void set(ParamType t, QVariant v) {
        type_ = t;
        value_ = std::move(v);
    }

    QString name_;
    ParamType type_ = ParamType::Unbound;
    QVariant value_;
};

} // namespace zdb
