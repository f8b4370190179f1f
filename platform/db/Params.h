#pragma once
#include "Param.h"

#include <QStringList>
#include <vector>

namespace zdb {

// The parameters of a statement, in order of first appearance.
class Params {
public:
    int count() const { return static_cast<int>(items_.size()); }
    Param& operator[](int i) { return items_.at(static_cast<size_t>(i)); }
    const Param& operator[](int i) const { return items_.at(static_cast<size_t>(i)); }

    // Parameter by name in any letter case; raises DbError naming the parameter when absent.
    Param& paramByName(const QString& name);
    const Param& paramByName(const QString& name) const;
    Param* find(const QString& name);
    const Param* find(const QString& name) const;

    // Replaces the list by NAMES, keeping the values of the names that remain.
    void rederive(const QStringList& names);

private:
    std::vector<Param> items_;
};

} // namespace zdb
