#include "report/Band.h"

#include <algorithm>
#include <iterator>
#include <numeric>

namespace report {

namespace {
constexpr double kEpsilon = 1e-6;
}

Band::Band(BandKind kind, Group* group) : kind_(kind), group_(group) {}

Component* Band::find(const QString& name) const {
    for (const auto& c : components_)
        if (c->name() == name) return c.get();
    return nullptr;
}

// A stretching component that outgrows its design box pushes down every component that lies wholly
// under that box (wherever it stands across the band), by the same amount, and so do the pushes of
// the components above it: what stood under a memo stays under it, and nothing is printed over it.
// Items keep the components' order, which is the order they are painted in.
Band::Rendered Band::render(const RenderContext& ctx) const {
    std::vector<size_t> byTop(components_.size());
    std::iota(byTop.begin(), byTop.end(), size_t(0));
    std::stable_sort(byTop.begin(), byTop.end(),
                     [&](size_t a, size_t b) { return components_[a]->top() < components_[b]->top(); });

    struct Push {
        double designBottom;
        double by;
    };
    std::vector<Push> pushes;
    std::vector<std::vector<PageItem>> items(components_.size());
    double growth = 0;
    for (size_t i : byTop) {
        const Component& c = *components_[i];
        if (!c.visible()) continue;
        double shift = 0;
        for (const Push& p : pushes)
            if (p.designBottom <= c.top() + kEpsilon) shift = std::max(shift, p.by);
        const double bottom = c.render(ctx, items[i]);
        for (PageItem& item : items[i])
            translate(item, 0, shift);
        if (c.stretches()) {
            const double designBottom = c.top() + c.height();
            const double by = shift + std::max(0.0, bottom - designBottom);
            pushes.push_back({designBottom, by});
            growth = std::max(growth, by);
        }
    }
    Rendered r;
    for (auto& list : items)
        std::move(list.begin(), list.end(), std::back_inserter(r.items));
    r.height = height_ + growth;
    return r;
}

} // namespace report
