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

    const QSize glyph = icon().isNull() ? QSize(0, 0) : iconSize();
    const int lineHeight = fontMetrics().height();
    const int top = std::max(0, (height() - glyph.height() - lineHeight) / 2);
    const bool down = isDown() || isChecked();
    const QPoint shift = down ? QPoint(1, 1) : QPoint(0, 0);
    if (!glyph.isEmpty()) {
        const QPixmap pm = icon().pixmap(glyph, devicePixelRatio(), isEnabled() ? QIcon::Normal : QIcon::Disabled);
        p.drawPixmap(QPoint((width() - glyph.width()) / 2, top) + shift, pm);
    }
    const QRect textRect = QRect(0, top + glyph.height(), width(), height() - top - glyph.height()).translated(shift);
    style()->drawItemText(&p, textRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextShowMnemonic, palette(),
                          isEnabled(), text(), QPalette::ButtonText);
}
