#include "report/Component.h"

#include "report/TextMetrics.h"

namespace report {

Component::Component(QString name) : name_(std::move(name)) {}

Component::~Component() = default;

void Component::setGeometry(double left, double top, double width, double height) {
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
}

double TextComponent::emitText(const QString& text, bool pageTemplate, std::vector<PageItem>& out) const {
    const double lineH = TextMetrics::lineHeightMm(font_);
    double x = left();
    double w = width();
    if (autoSize() && !pageTemplate) {
        const double textW = TextMetrics::widthMm(font_, text);
        if (align_ & Qt::AlignRight)
            x = left() + width() - textW;
        else if (align_ & Qt::AlignHCenter)
            x = left() + (width() - textW) / 2;
        w = textW;
    }
    const double h = std::max(height(), lineH);
    // A fixed box cuts left-aligned text at its right edge, as it would be clipped, so that it does
    // not run into the next column. Numbers are right-aligned and never cut: a cut number reads as
    // another number.
    const QString shown = !autoSize() && !pageTemplate && (align_ & Qt::AlignLeft) && w > 0
                              ? TextMetrics::fitPrefix(font_, text, w)
                              : text;
    if (!shown.isEmpty())
        out.emplace_back(TextItem{QRectF(x, top(), w, h), shown, font_, align_, pageTemplate, name()});
    return top() + h;
}

} // namespace report
