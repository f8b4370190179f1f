#pragma once
#include "report/Component.h"

namespace report {

// Fixed text; the caption may be changed from a before-print event.
class Label : public TextComponent {
public:
    explicit Label(QString name, QString caption = QString());
    const QString& caption() const { return caption_; }
    void setCaption(const QString& c) { caption_ = c; }
    double render(const RenderContext& ctx, std::vector<PageItem>& out) const override;

private:
    QString caption_;
};

} // namespace report
