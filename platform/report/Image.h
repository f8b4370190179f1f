#pragma once
#include "report/Component.h"

#include <QImage>

namespace report {

// A picture stretched into its box; an empty picture prints nothing.
class Image : public Component {
public:
    explicit Image(QString name);
    const QImage& picture() const { return picture_; }
    void setPicture(const QImage& p) { picture_ = p; }
    void clear() { picture_ = QImage(); }
    double render(const RenderContext& ctx, std::vector<PageItem>& out) const override;

private:
    QImage picture_;
};

} // namespace report
