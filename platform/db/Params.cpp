/*
 * Looks parameters up by a linear scan on their names and rebuilds the list when a statement gets
 * new names.
 */
#include "Params.h"

#include "DbError.h"

namespace zdb {

Param* Params::find(const QString& name) {
    for (auto& p : items_)
        if (p.name().compare(name, Qt::CaseInsensitive) == 0) return &p;
    return nullptr;
}

const Param* Params::find(const QString& name) const { return const_cast<Params*>(this)->find(name); }

Param& Params::paramByName(const QString& name) {
    if (Param* p = find(name)) return *p;
    throw DbError(QStringLiteral("Parameter '%1' not found").arg(name), DbError::Kind::Engine);
}

const Param& Params::paramByName(const QString& name) const { return const_cast<Params*>(this)->paramByName(name); }

void Params::rederive(const QStringList& names) {
    std::vector<Param> next;
    next.reserve(static_cast<size_t>(names.size()));
    for (const QString& n : names) {
        Param p(n);
        // Values are copied out of the old list, so it must stay whole until the loop ends.
        if (const Param* old = find(n)) p.assignFrom(*old);
        next.push_back(std::move(p));
    }
    // Pointers and references handed out earlier by find() or paramByName() stop being valid here.
    items_ = std::move(next);
}

} // namespace zdb
