/*
 * Declares a rectangle component whose border, line weight and fill are plain settings, read by a
 * const render.
 */
#pragma once
#include "report/Component.h"

#include <QColor>

namespace report {

// A rectangle, with or without its border, optionally filled.
class Shape : public Component {
public:
    explicit Shape(QString name);
    bool border() const { return border_; }
    void setBorder(bool b) { border_ = b; }
    double weightPt() const { return weight_; }
    void setWeightPt(double w) { weight_ = w; }
    QColor fill() const { return fill_; }
    void setFill(const QColor& c) { fill_ = c; }
    double render(const RenderContext& ctx, std::vector<PageItem>& out) const override;

private:
    bool border_ = true;
    // In points: 0.75 / 72 of an inch, about 0.26 mm.
    double weight_ = 0.75;
    // Invalid until setFill gives it a colour.
    QColor fill_;
};

} // namespace report
