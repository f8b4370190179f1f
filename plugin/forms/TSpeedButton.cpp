/*
 * Draws a flat tool button with its picture above the caption and passes clicks to OnClick, which
 * may be empty. The style paints only the frame; paintEvent places the contents from GlyphRect and
 * CaptionRect. CaptionRect starts from the picture's height, so a change to one rectangle's
 * arithmetic must be matched in the other.
 */
#include "TSpeedButton.h"

#include "ToolBand.h"
#include "ui/Guard.h"

#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <algorithm>

TSpeedButton::TSpeedButton(const QString& name, QWidget* parent) : QToolButton(parent)
{
    setObjectName(name);
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setFixedSize(65, 26);
    setIconSize(QSize(12, 12));
    setFont(ToolBand::ButtonFont());
    QPalette p = palette();
    p.setColor(QPalette::ButtonText, QColor(0, 0, 128));
    setPalette(p);
    ui::connectGuarded0(this, &QToolButton::clicked, this, [this] { Click(); });
}

void TSpeedButton::Click()
{
    if (OnClick)
        OnClick(this);
}

void TSpeedButton::SetCaptionAndHint(const QString& caption, const QString& hint)
{
    setText(caption);
    setToolTip(hint);
}

void TSpeedButton::SetGlyph(const QIcon& glyph) { setIcon(glyph); }

void TSpeedButton::paintEvent(QPaintEvent* event)
{
    if (toolButtonStyle() != Qt::ToolButtonTextUnderIcon) {
        QToolButton::paintEvent(event);
        return;
    }
    QStylePainter p(this);
    QStyleOptionToolButton opt;
    initStyleOption(&opt);
    // The style draws the flat button's frame (hover, pressed) and nothing inside it.
    opt.text.clear();
    opt.icon = QIcon();
    p.drawComplexControl(QStyle::CC_ToolButton, opt);

    const QPoint shift = isDown() || isChecked() ? QPoint(1, 1) : QPoint(0, 0);
    const QRect glyph = GlyphRect();
    if (!glyph.isEmpty()) {
        const QPixmap pm =
            icon().pixmap(glyph.size(), devicePixelRatio(), isEnabled() ? QIcon::Normal : QIcon::Disabled);
        p.drawPixmap(glyph.topLeft() + shift, pm);
    }
    // Pressed, the caption moves right only when a step down would cut its foot.
    const QRect caption = CaptionRect();
    // At height 26, a caption whose bottom is 25 gets min(1, 0) = 0 and stays put, while one
    // ending at 23 moves down by 1.
    const QRect textRect = caption.translated(shift.x(), std::min(shift.y(), height() - 1 - caption.bottom()));
    style()->drawItemText(&p, textRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextShowMnemonic, palette(),
                          isEnabled(), text(), QPalette::ButtonText);
}

QRect TSpeedButton::CaptionRect() const
{
    const int line = std::min(fontMetrics().height(), height());
    const int glyph = GlyphRect().height();
    const int top = std::max(0, (height() - glyph - line) / 2) + glyph;
    return QRect(0, std::min(top, height() - line), width(), line);
}

QRect TSpeedButton::GlyphRect() const
{
    if (icon().isNull())
        return {};
    const int line = fontMetrics().height();
    // The caption has priority and the picture takes what is left: at height 26 with a 16-pixel
    // line, a 12-pixel icon shrinks to 10. A line of 26 or more leaves 0, and paintEvent then
    // skips the picture.
    const int side = std::max(0, std::min(iconSize().height(), height() - line));
    const int top = std::max(0, (height() - side - line) / 2);
    return QRect((width() - side) / 2, top, side, side);
}
