#include "TSpeedButton.h"

#include "ToolBand.h"
#include "ui/Guard.h"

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
