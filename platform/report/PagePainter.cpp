/*
 * Draws a page's items in their stored order, so later ones cover earlier ones. Mapper turns
 * millimetres into device pixels, penFor does the same for line weights given in points, and
 * displayText fills in page numbers at the last moment. The page itself is never changed, so it
 * can be drawn again at another zoom or with a newly known page count.
 */
#include "report/PagePainter.h"

#include "report/TextMetrics.h"

#include <QPaintDevice>
#include <QPainter>

namespace report {
namespace {

constexpr double kMmPerPt = 25.4 / 72.0;

struct Mapper {
    double k;
    QPointF origin;
    QPointF pt(QPointF mm) const { return origin + mm * k; }
    QRectF rect(const QRectF& mm) const { return QRectF(pt(mm.topLeft()), mm.size() * k); }
};

QPen penFor(double weightPt, double k) {
    QPen pen(Qt::black);
    // Qt draws a pen of width 0 one pixel wide at any scale, so the width is kept just above zero.
    // A 0.75 pt line is about 0.26 mm, or 2.6 pixels at 10 pixels per millimetre.
    pen.setWidthF(std::max(weightPt * kMmPerPt * k, 1e-3));
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

} // namespace

QString PagePainter::displayText(const TextItem& item, int pageNumber, int pageCount) {
    if (!item.pageTemplate) return item.text;
    QString s = item.text;
    // On page 3 of 12, "%1 / %2" becomes "3 / 12", or "3 / ?" while the count is 0.
    s.replace(QStringLiteral("%1"), QString::number(pageNumber));
    s.replace(QStringLiteral("%2"), pageCount > 0 ? QString::number(pageCount) : QStringLiteral("?"));
    return s;
}

void PagePainter::paint(QPainter& painter, const Page& page, double pxPerMm, QPointF originPx,
                        int pageCount) {
    const Mapper map{pxPerMm, originPx};
    // Fonts are sized in points and the device turns points into its own pixels; this factor makes
    // the text follow the zoom instead.
    const QPaintDevice* device = painter.device();
    const double deviceDpi = device ? device->logicalDpiY() : 96.0;
    // At 96 dpi and 96 / 25.4 pixels per millimetre the factor is 1 and fonts keep their size; at
    // twice the zoom it is 2, so an 8 pt font is set as 16 pt.
    const double fontScale = pxPerMm / (deviceDpi / 25.4);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const PageItem& item : page.items) {
        if (const auto* t = std::get_if<TextItem>(&item)) {
            FontSpec fontSpec = t->font;
            fontSpec.sizePt *= fontScale;
            painter.setFont(TextMetrics::font(fontSpec));
            painter.setPen(Qt::black);
            // Text wider than its rect runs on past it instead of being cut or wrapped, as line
            // breaking was settled during layout.
            const int flags = int(t->align & Qt::AlignHorizontal_Mask) | Qt::AlignTop | Qt::TextDontClip |
                              Qt::TextSingleLine;
            painter.drawText(map.rect(t->rect), flags, displayText(*t, page.number, pageCount));
        } else if (const auto* l = std::get_if<LineItem>(&item)) {
            painter.setPen(penFor(l->weightPt, pxPerMm));
            painter.drawLine(map.pt(l->from), map.pt(l->to));
        } else if (const auto* im = std::get_if<ImageItem>(&item)) {
            if (!im->image.isNull()) painter.drawImage(map.rect(im->rect), im->image);
        } else if (const auto* b = std::get_if<BoxItem>(&item)) {
            painter.setPen(b->border ? penFor(b->weightPt, pxPerMm) : QPen(Qt::NoPen));
            painter.setBrush(b->fill.isValid() ? QBrush(b->fill) : QBrush(Qt::NoBrush));
            painter.drawRect(map.rect(b->rect));
            painter.setBrush(Qt::NoBrush);
        } else if (const auto* c = std::get_if<CheckBoxItem>(&item)) {
            const QRectF box = map.rect(c->box());
            const double side = box.width();
            painter.setPen(penFor(0.75, pxPerMm));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(box);
            if (c->checked) {
                // A tick, drawn so it reads on paper and on screen alike.
                QPen tick = penFor(1.5, pxPerMm);
                tick.setCapStyle(Qt::RoundCap);
                tick.setJoinStyle(Qt::RoundJoin);
                painter.setPen(tick);
                // The tick's points are fractions of the square, so it scales along: in a square
                // of side 10 it runs from (2, 5.5) down to (4.2, 7.8) and up to (8.2, 2.2).
                const QPointF a(box.left() + side * 0.2, box.top() + side * 0.55);
                const QPointF m(box.left() + side * 0.42, box.top() + side * 0.78);
                const QPointF e(box.left() + side * 0.82, box.top() + side * 0.22);
                painter.drawPolyline(QList<QPointF>{a, m, e});
            }
        }
    }
    painter.restore();
}

} // namespace report
