#pragma once
#include <QString>
#include <QStringList>

namespace zdb {

// Connection parameters: "KEY=VALUE" lines, in order. Reading a key ignores letter case and gives "" when absent.
class ParamList {
public:
    ParamList() = default;
    explicit ParamList(const QStringList& lines) : lines_(lines) {}
    static ParamList fromText(const QString& text); // one parameter per line; CR/LF and blank lines ignored

    QString value(const QString& key) const;
    bool contains(const QString& key) const;
    void setValue(const QString& key, const QString& value); // replaces the first line of that key, else appends
    void clear() { lines_.clear(); }
    const QStringList& lines() const { return lines_; }
    QString text() const; // lines joined, each followed by CR LF
    bool isEmpty() const { return lines_.isEmpty(); }

private:
    QStringList lines_;
};

} // namespace zdb
