#pragma once
#include "report/Component.h"

namespace report {

// A check box printed checked or unchecked; its state is usually set from a before-print event.
class CheckBox : public Component {
public:
    explicit CheckBox(QString name);
    bool checked() const { return checked_; }
    void setChecked(bool c) { checked_ = c; }
    double render(const RenderContext& ctx, std::vector<PageItem>& out) const override;

private:
    bool checked_ = false;
};

} // namespace report
