#pragma once
// TSpeedButton: the suite's flat tool button. It never takes the focus, so
// the field being edited keeps it until a handler moves it. Its click
// handler is a replaceable property (OnClick), as the form descriptions bind
// it: a user's click runs the handler through the handler guard, Click()
// runs it directly and lets its exceptions reach the caller.

#include <functional>

#include <QToolButton>

class TSpeedButton : public QToolButton {
    Q_OBJECT

public:
    using TNotifyEvent = std::function<void(QObject* Sender)>;

    // Flat, bold navy "MS Sans Serif" 8 points, picture above the caption,
    // 65 by 26 pixels (the tool band's size).
    explicit TSpeedButton(const QString& name, QWidget* parent = nullptr);

    // The click handler; empty means the button does nothing.
    TNotifyEvent OnClick;

    // Performs a click: runs OnClick with this button as sender.
    void Click();

    // Sets the caption ("&Sair") and the hint shown as tool tip.
    void SetCaptionAndHint(const QString& caption, const QString& hint);
    // The picture above the caption; its disabled state is derived from it.
    void SetGlyph(const QIcon& glyph);

    // Where the picture and the caption are drawn, in the button's coordinates. The caption's line is
    // whole (descenders included) at the foot of the button; the picture takes what is left above it,
    // no larger than its size.
    QRect GlyphRect() const;
    QRect CaptionRect() const;

protected:
    // Picture above caption drawn within the button's own height: the style's layout of that
    // arrangement needs more room than the tool band's 26 pixels and cut the caption off.
    void paintEvent(QPaintEvent* event) override;
};
