#pragma once
#include "report/Component.h"

namespace report {

// A straight line: horizontal along the top of its box, or vertical along its left side.
class Line : public Component {
public:
    enum class Orientation { Horizontal, Vertical };
    explicit Line(QString name);
    Orientation orientation() const { return orientation_; }
    void setOrientation(Orientation o) { orientation_ = o; }
    double weightPt() const { return weight_; }
    void setWeightPt(double w) { weight_ = w; }
    double render(const RenderContext& ctx, std::vector<PageItem>& out) const override;

private:
    Orientation orientation_ = Orientation::Horizontal;
    double weight_ = 0.75;
};

} // namespace report
