/*
 * Turns the report's printable elements into page items. A render call appends to `out` in band
 * coordinates and returns the bottom edge even when it appends nothing, so an empty element still
 * keeps its room. The one-line text kinds hand their string to emitText for placing, while Memo
 * wraps and places its own lines. DBText and Memo can read the current row through the context,
 * whereas DBCalc prints a running sum that accumulate must have been fed beforehand.
 */
#include "report/CheckBox.h"
#include "report/DBCalc.h"
#include "report/DBText.h"
#include "report/FormatMask.h"
#include "report/Image.h"
#include "report/Label.h"
#include "report/Line.h"
#include "report/Memo.h"
#include "report/Shape.h"
#include "report/SystemVariable.h"
#include "report/TextMetrics.h"

#include <cmath>

namespace report {

Label::Label(QString name, QString caption) : TextComponent(std::move(name)), caption_(std::move(caption)) {
    setAutoSize(true);
}

double Label::render(const RenderContext&, std::vector<PageItem>& out) const {
    return emitText(caption_, false, out);
}

DBText::DBText(QString name, QString field) : TextComponent(std::move(name)), field_(std::move(field)) {}

double DBText::render(const RenderContext& ctx, std::vector<PageItem>& out) const {
    const QVariant v = ctx.value(field_);
    const QString text = blankWhenZero_ && isZeroValue(v) ? QString() : formatMask(mask_, v, ctx.locale);
    return emitText(text, false, out);
}

Memo::Memo(QString name) : Component(std::move(name)) {}

double Memo::render(const RenderContext& ctx, std::vector<PageItem>& out) const {
    const QString source = field_.isEmpty() ? text_ : formatMask(QString(), ctx.value(field_), ctx.locale);
    const QStringList lines = TextMetrics::wrap(font_, source, width());
    const double spacing = TextMetrics::lineSpacingMm(font_);
    const double lineH = TextMetrics::lineHeightMm(font_);
    double y = top();
    // With height 10, line height 4 and spacing 5, a fixed memo prints lines at 0 and 5 and stops
    // at 10, since 10 + 4 passes the box. The small tolerance keeps a line that fits exactly from
    // being lost to rounding.
    for (const QString& line : lines) {
        // A fixed memo keeps to its box.
        if (!stretch_ && y + lineH > top() + height() + 1e-6) break;
        if (!line.isEmpty())
            out.emplace_back(TextItem{QRectF(left(), y, width(), lineH), line, font_, align_, false, name()});
        // Empty lines advance too, so a blank line in the text leaves its gap.
        y += spacing;
    }
    // A stretching memo never reports less than its set height, but it grows with its lines.
    return stretch_ ? std::max(top() + height(), y) : top() + height();
}

Image::Image(QString name) : Component(std::move(name)) {}

double Image::render(const RenderContext&, std::vector<PageItem>& out) const {
    if (!picture_.isNull()) out.emplace_back(ImageItem{QRectF(left(), top(), width(), height()), picture_});
    return top() + height();
}

Line::Line(QString name) : Component(std::move(name)) {}

double Line::render(const RenderContext&, std::vector<PageItem>& out) const {
    if (orientation_ == Orientation::Horizontal)
        out.emplace_back(LineItem{QPointF(left(), top()), QPointF(left() + width(), top()), weight_});
    else
        out.emplace_back(LineItem{QPointF(left(), top()), QPointF(left(), top() + height()), weight_});
    return top() + height();
}

Shape::Shape(QString name) : Component(std::move(name)) {}

double Shape::render(const RenderContext&, std::vector<PageItem>& out) const {
    if (border_ || fill_.isValid())
        out.emplace_back(BoxItem{QRectF(left(), top(), width(), height()), border_, weight_, fill_});
    return top() + height();
}

CheckBox::CheckBox(QString name) : Component(std::move(name)) {}

double CheckBox::render(const RenderContext&, std::vector<PageItem>& out) const {
    out.emplace_back(CheckBoxItem{QRectF(left(), top(), width(), height()), checked_, name()});
    return top() + height();
}

SystemVariable::SystemVariable(QString name, Kind kind) : TextComponent(std::move(name)), kind_(kind) {
    format_ =
        kind == Kind::PrintDateTime ? QStringLiteral("dd/mm/yyyy hh:nn") : QStringLiteral("Página %1 de %2");
    setAutoSize(true);
}

double SystemVariable::render(const RenderContext& ctx, std::vector<PageItem>& out) const {
    if (kind_ == Kind::PrintDateTime)
        return emitText(formatMask(format_, ctx.printTime, ctx.locale), false, out);
    // The text leaves with its page placeholders unfilled. The template flag makes emitText keep
    // the full width and skip cutting, as the final text length is not known here.
    return emitText(format_, true, out);
}

DBCalc::DBCalc(QString name, QString field) : TextComponent(std::move(name)), field_(std::move(field)) {}

void DBCalc::accumulate(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (ok) sum_ += d;
}

double DBCalc::render(const RenderContext& ctx, std::vector<PageItem>& out) const {
    // The tolerance lets a sum such as 0.1 + 0.2 - 0.3, which leaves a tiny binary remainder,
    // still count as zero.
    const QString text =
        blankWhenZero_ && std::fabs(sum_) < 1e-9 ? QString() : formatMask(mask_, sum_, ctx.locale);
    return emitText(text, false, out);
}

} // namespace report
