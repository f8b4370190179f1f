#pragma once
#include "report/Component.h"

#include <functional>
#include <memory>

namespace report {

class Group;

enum class BandKind { PageHeader, GroupHeader, Detail, GroupFooter, Summary, PageFooter };

// A horizontal strip of the page printed as a whole: once per page (page header/footer), per group,
// per row (detail) or once at the end (summary). A band with stretching components grows by as much
// as they outgrow their design height, and what lies under such a component moves down with it. An
// invisible band prints nothing.
class Band {
public:
    // Result of printing a band once: its height and its items, in band coordinates.
    struct Rendered {
        double height = 0;
        std::vector<PageItem> items;
    };

    explicit Band(BandKind kind, Group* group = nullptr);
    Band(const Band&) = delete;
    Band& operator=(const Band&) = delete;

    BandKind kind() const { return kind_; }
    Group* group() const { return group_; }
    double height() const { return height_; }
    void setHeight(double mm) { height_ = mm; }
    bool visible() const { return visible_; }
    void setVisible(bool v) { visible_ = v; }

    // Adds a component owned by the band and returns it.
    template <class T, class... Args> T& add(Args&&... args) {
        auto p = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *p;
        components_.push_back(std::move(p));
        return ref;
    }
    // The component called `name`, or nullptr.
    Component* find(const QString& name) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Runs each time the band is about to print, before it is measured; may change its components.
    std::function<void(Band&)> beforePrint;

    // Prints the visible components once.
    Rendered render(const RenderContext& ctx) const;

private:
    BandKind kind_;
    Group* group_;
    double height_ = 0;
    bool visible_ = true;
    std::vector<std::unique_ptr<Component>> components_;
};

} // namespace report
