/*
 * Paints the button pictures with QPainter instead of loading image files. Each public function
 * passes a painting lambda to drawn(), which runs it once per icon size on a 32 by 32 coordinate
 * square and collects the results in one QIcon. Shapes painted later cover earlier ones, so the
 * order of calls inside a lambda is part of the picture.
 */
#include "ToolIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

namespace {

// The icon at the sizes the buttons use, each drawn on a 32-unit square scaled to it.
QIcon drawn(const std::function<void(QPainter&)>& draw) {
    QIcon icon;
    for (int size : {12, 16, 24, 32, 48}) {
        QPixmap pm(size, size);
        // A new pixmap has undefined contents, so it is cleared before painting.
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        // Pen widths scale along with the shapes: at size 16 the factor is 0.5 and a pen of 4
        // units comes out 2 pixels wide.
        p.scale(size / 32.0, size / 32.0);
        draw(p);
        // Painting ends before the pixmap is handed over, so the icon never takes one with a
        // painter still active on it.
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

const QColor kNavy(0, 0, 128);
const QColor kInk(60, 60, 60);

// Draws a sheet with its top right corner cut off and grey text lines on it. For the 18 by 24
// sheet at (3, 2) the cut is 5.4 units, and the lines fall at y = 9.4, 13.4, 17.4 and 21.4; the
// next, 25.4, is past the limit of 24.
void page(QPainter& p, const QRectF& r) {
    QPainterPath sheet;
    const qreal fold = r.width() * 0.3;
    sheet.moveTo(r.topLeft());
    sheet.lineTo(r.right() - fold, r.top());
    sheet.lineTo(r.right(), r.top() + fold);
    sheet.lineTo(r.bottomRight());
    sheet.lineTo(r.bottomLeft());
    sheet.closeSubpath();
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(Qt::white);
    p.drawPath(sheet);
    p.setPen(QPen(QColor(150, 150, 150), 1.5));
    for (qreal y = r.top() + fold + 2; y < r.bottom() - 2; y += 4)
        p.drawLine(QPointF(r.left() + 3, y), QPointF(r.right() - 3, y));
}

} // namespace

QIcon PreviewIcon() {
    return drawn([](QPainter& p) {
        page(p, QRectF(3, 2, 18, 24));
        // The glass over the page, its handle to the lower right.
        p.setPen(QPen(kNavy, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(22, 22), QPointF(29, 29));
        p.setPen(QPen(kNavy, 2.5));
        // Alpha 150 out of 255 lets the page's lines show through the lens.
        p.setBrush(QColor(170, 200, 255, 150));
        p.drawEllipse(QPointF(17, 17), 7, 7);
    });
}

QIcon PrintIcon() {
    return drawn([](QPainter& p) {
        // Sheet going in at the back, the body, the printed sheet coming out in front.
        p.setPen(QPen(kInk, 1.5));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(9, 2, 14, 11));
        p.setBrush(QColor(190, 190, 200));
        p.drawRoundedRect(QRectF(2, 12, 28, 12), 2, 2);
        p.setBrush(QColor(70, 170, 70));
        p.drawEllipse(QPointF(25, 16), 1.5, 1.5);
        p.setBrush(Qt::white);
        // Painted after the body, whose lower edge is at y = 24, so the sheet overlaps it from y =
        // 20 and seems to come out of it.
        p.drawRect(QRectF(8, 20, 16, 10));
        p.setPen(QPen(QColor(150, 150, 150), 1.2));
        p.drawLine(QPointF(11, 24), QPointF(21, 24));
        p.drawLine(QPointF(11, 27), QPointF(19, 27));
    });
}

QIcon ExitIcon() {
    return drawn([](QPainter& p) {
        // Door frame, the door swung open, and an arrow leaving through it.
        p.setPen(QPen(kInk, 1.5));
        p.setBrush(QColor(235, 225, 205));
        p.drawRect(QRectF(4, 3, 16, 26));
        QPolygonF door;
        // The left edge lies on the frame (x = 4, y 3 to 29) while the right edge is shifted down
        // (y 6 to 31), which gives the slant of an open door.
        door << QPointF(4, 3) << QPointF(13, 6) << QPointF(13, 31) << QPointF(4, 29);
        p.setBrush(QColor(150, 95, 45));
        p.drawPolygon(door);
        p.setBrush(QColor(230, 200, 60));
        p.drawEllipse(QPointF(11, 18), 1.2, 1.2);
        p.setPen(QPen(QColor(200, 30, 30), 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPointF(16, 16), QPointF(29, 16));
        p.drawLine(QPointF(24, 11), QPointF(29, 16));
        p.drawLine(QPointF(24, 21), QPointF(29, 16));
    });
}

QIcon OkIcon() {
    return drawn([](QPainter& p) {
        p.setPen(QPen(QColor(30, 140, 40), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QList<QPointF>{{5, 17}, {13, 25}, {27, 7}});
    });
}

QIcon CancelIcon() {
    return drawn([](QPainter& p) {
        p.setPen(QPen(QColor(200, 30, 30), 5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(7, 7), QPointF(25, 25));
        p.drawLine(QPointF(25, 7), QPointF(7, 25));
    });
}

QIcon SearchIcon() {
    return drawn([](QPainter& p) {
        p.setPen(QPen(kNavy, 5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(20, 20), QPointF(28, 28));
        p.setPen(QPen(kNavy, 3));
        p.setBrush(QColor(170, 200, 255, 150));
        // The rim reaches 9 + 1.5 = 10.5 units from the centre and the handle starts about 9.9
        // away, so the circle, drawn last, hides the handle's inner end.
        p.drawEllipse(QPointF(13, 13), 9, 9);
    });
}

QIcon TableIcon() {
    return drawn([](QPainter& p) {
        p.setPen(QPen(kInk, 2));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3, 5, 26, 22));
        for (qreal y : {12.0, 19.0})
            p.drawLine(QPointF(3, y), QPointF(29, y));
        p.drawLine(QPointF(12, 5), QPointF(12, 27));
    });
}
