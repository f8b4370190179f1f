#pragma once
#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <algorithm>
#include <memory>
#include <type_traits>
#include <variant>
#include <vector>

namespace report {

// A font as the layouts describe it; sizes in points.
struct FontSpec {
    QString family = QStringLiteral("Arial");
    double sizePt = 8.0;
    bool bold = false;
    bool italic = false;
    bool operator==(const FontSpec&) const = default;
};

// Every coordinate below is in millimetres from the top-left corner of the paper.

// One line of text drawn in `rect` with `align` (horizontal part; text sits at the top of the rect).
// When `pageTemplate` is set, "%1" in the text stands for the page number and "%2" for the page count,
// filled in when the page is drawn (the count is only known once every page is laid out).
struct TextItem {
    QRectF rect;
    QString text;
    FontSpec font;
    Qt::Alignment align = Qt::AlignLeft;
    bool pageTemplate = false;
    QString name; // the component that produced it
};

struct LineItem {
    QPointF from, to;
    double weightPt = 0.75;
};

// An image stretched into its rect.
struct ImageItem {
    QRectF rect;
    QImage image;
};

struct BoxItem {
    QRectF rect;
    bool border = true;
    double weightPt = 0.75;
    QColor fill; // invalid: no fill
};

struct CheckBoxItem {
    QRectF rect;
    bool checked = false;
    QString name;
    // The square drawn: smaller than the frame and centred in its height, so that a caption placed
    // just after it, or a second box just under it, stays clear.
    QRectF box() const {
        const double side = std::min(rect.width(), rect.height()) * 0.75;
        return QRectF(rect.left(), rect.top() + (rect.height() - side) / 2, side, side);
    }
};

using PageItem = std::variant<TextItem, LineItem, ImageItem, BoxItem, CheckBoxItem>;

// Moves ITEM by DX, DY millimetres.
inline void translate(PageItem& item, double dx, double dy) {
    std::visit(
        [dx, dy](auto& it) {
            if constexpr (std::is_same_v<std::decay_t<decltype(it)>, LineItem>) {
                it.from += QPointF(dx, dy);
                it.to += QPointF(dx, dy);
            } else {
                it.rect.translate(dx, dy);
            }
        },
        item);
}

// One laid-out page: what every device draws.
struct Page {
    int number = 0; // from 1
    QSizeF sizeMm;  // paper size
    std::vector<PageItem> items;
};

// The pages of one run, in order; `complete` once the last page is laid out.
struct PageList {
    std::vector<std::unique_ptr<Page>> pages;
    bool complete = false;
    int count() const { return int(pages.size()); }
    const Page& page(int number) const { return *pages.at(size_t(number - 1)); }
};

} // namespace report
