#include "report/Band.h"

#include <algorithm>

namespace report {

Band::Band(BandKind kind, Group* group) : kind_(kind), group_(group) {}

Component* Band::find(const QString& name) const {
    for (const auto& c : components_)
        if (c->name() == name) return c.get();
    return nullptr;
}

Band::Rendered Band::render(const RenderContext& ctx) const {
    Rendered r;
    double growth = 0;
    for (const auto& c : components_) {
        if (!c->visible()) continue;
        const double bottom = c->render(ctx, r.items);
        if (c->stretches()) growth = std::max(growth, bottom - (c->top() + c->height()));
    }
    r.height = height_ + growth;
    return r;
}

} // namespace report
