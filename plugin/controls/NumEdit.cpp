#include "NumEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include "NumEditValue.h"
#include "ui/Conversions.h"
#include "ui/FormatSettings.h"
#include "ui/Guard.h"

namespace {

// Character codes of the keys that the rules treat as characters.
constexpr char16_t kCopy = 3; // Ctrl+C
constexpr char16_t kBackspace = 8;
constexpr char16_t kEnter = 13;
constexpr char16_t kPaste = 22; // Ctrl+V
constexpr char16_t kCut = 24;   // Ctrl+X
constexpr char16_t kEscape = 27;

// QLineEdit draws its text this far inside its contents rectangle.
constexpr int kLineEditHorizontalMargin = 2;

// Focus changes caused by switching windows or opening menus are not a
// departure from the control: no enter/exit handling, no range check.
bool IsWindowOrPopupReason(Qt::FocusReason reason) {
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

Qt::Alignment ToQt(TNumEdit::TAlignment a) {
    switch (a) {
    case TNumEdit::taLeftJustify:
        return Qt::AlignLeft | Qt::AlignVCenter;
    case TNumEdit::taCenter:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case TNumEdit::taRightJustify:
        break;
    }
    return Qt::AlignRight | Qt::AlignVCenter;
}

} // namespace

TNumEdit::TNumEdit(QWidget* owner) : QLineEdit(owner) {
    QLineEdit::setAlignment(ToQt(FAlignment));
}

TNumEdit::~TNumEdit() = default;

QChar TNumEdit::DecimalSeparator() const {
    return ui::formatSettings().decimalSeparator;
}

double TNumEdit::Value() const {
    const QString t = text();
    if (!objectName().isEmpty() && t == objectName()) return 0;
    return ReadNumEditValue(t, DecimalSeparator());
}

QString TNumEdit::FixedText(double value) const {
    return ui::formatFloat(value, ui::FloatFormat::Fixed, 20, FDecimals);
}

void TNumEdit::setValue(double value) {
    setText(FixedText(value));
    if (hasFocus()) selectAll();
    update();
}

void TNumEdit::setDecimals(int decimals) {
    FDecimals = std::uint8_t(qBound(0, decimals, 255));
    setValue(Value());
}

void TNumEdit::setAlignment(TAlignment alignment) {
    if (alignment == FAlignment) return;
    FAlignment = alignment;
    QLineEdit::setAlignment(ToQt(alignment));
    if (hasFocus()) selectAll();
    update();
}

void TNumEdit::setShowSeparator(bool show) {
    if (show == FShowSeparator) return;
    FShowSeparator = show;
    update();
}

QString TNumEdit::DisplayText() const {
    return ui::formatFloat(Value(), FShowSeparator ? ui::FloatFormat::Number : ui::FloatFormat::Fixed, 20,
                           FDecimals);
}

bool TNumEdit::InRange() const {
    if (FMaxValue == 0 && FMinValue == 0) return true;
    const double v = Value();
    return FMinValue <= v && v <= FMaxValue;
}

bool TNumEdit::AllSelected() const {
    const QString t = text();
    return t.isEmpty() || (hasSelectedText() && selectedText().size() == t.size());
}

void TNumEdit::Beep() {
    QApplication::beep();
    emit beeped();
}

namespace {

// Keys that only move the caret or the selection (with Ctrl: by words, to the ends).
bool IsCaretMove(int key) {
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Up:
    case Qt::Key_Down:
        return true;
    default:
        return false;
    }
}

// A modifier going down on its own is no key of the edit's.
bool IsModifierKey(int key) {
    return key == Qt::Key_Control || key == Qt::Key_Shift || key == Qt::Key_Alt || key == Qt::Key_Meta ||
           key == Qt::Key_AltGr;
}

} // namespace

void TNumEdit::keyPressEvent(QKeyEvent* event) {
    QChar key;
    if (event->matches(QKeySequence::Copy))
        key = QChar(kCopy);
    else if (event->matches(QKeySequence::Paste))
        key = QChar(kPaste);
    else if (event->matches(QKeySequence::Cut))
        key = QChar(kCut);
    else if (event->key() == Qt::Key_Backspace && !(event->modifiers() & ~Qt::ShiftModifier))
        key = QChar(kBackspace);
    else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        key = QChar(kEnter);
    else if (event->key() == Qt::Key_Escape)
        key = QChar(kEscape);
    else if (event->modifiers() & (Qt::AltModifier | Qt::MetaModifier)) {
        // Alt and Meta combinations are accelerators, never characters: the edit takes nothing from
        // them and lets them travel on to the window.
        event->ignore();
        return;
    } else if (event->modifiers() & Qt::ControlModifier) {
        // Ctrl+letter is a control character, and so is Ctrl with any other key that is not a caret
        // move (Ctrl+Backspace would delete a word): the rules refuse them.
        const int k = event->key();
        if (k >= Qt::Key_A && k <= Qt::Key_Z) {
            key = QChar(char16_t(k - Qt::Key_A + 1));
        } else if (IsCaretMove(k)) {
            QLineEdit::keyPressEvent(event);
            return;
        } else if (IsModifierKey(k)) {
            return;
        } else {
            key = QChar(char16_t(0x7F));
        }
    } else if (!event->text().isEmpty() && event->text().at(0).isPrint()) {
        key = event->text().at(0);
    } else {
        // Navigation and editing keys that are not characters (arrows, Home, Delete).
        QLineEdit::keyPressEvent(event);
        return;
    }
    event->accept();
    KeyPress(key);
}

void TNumEdit::KeyPress(QChar key) {
    if (FOnKeyPress) {
        // A failing handler clears the key.
        if (!ui::guard([&] { FOnKeyPress(this, key); })) key = QChar();
    }
    if (key.isNull()) return;

    const QChar sep = DecimalSeparator();

    // 1. Filter.
    if (key == QLatin1Char(',') || key == QLatin1Char('.')) key = sep;
    const char16_t k = key.unicode();
    const bool allowed = k == kCopy || k == kBackspace || k == kPaste || k == kCut || key == sep ||
                         key == QLatin1Char('-') || (key >= QLatin1Char('0') && key <= QLatin1Char('9'));
    if (!allowed || (Value() < 0 && cursorPosition() == 0 && !hasSelectedText() && key != QLatin1Char('-')) ||
        (key == sep && FDecimals == 0)) {
        Beep();
        return;
    }
    if (isReadOnly()) {
        if (k == kCopy) copy();
        return;
    }

    // 2. Minus key: toggles the sign unless it replaces the whole text.
    if (key == QLatin1Char('-') && !AllSelected()) {
        const int caret = cursorPosition();
        const int before = int(text().size());
        const double v = Value();
        QString t = text();
        if (v > 0)
            t.prepend(QLatin1Char('-'));
        else if (v < 0)
            t.remove(0, 1);
        else
            return;
        setText(t);
        setCursorPosition(qMax(0, caret + int(t.size()) - before));
        return;
    }

    bool shortened = false; // a rule below removed characters for this key

    // 3. Decimal separator key.
    if (key == sep && !AllSelected()) {
        const QString t = text();
        const int sepAt = int(t.indexOf(sep));
        if (sepAt >= 0) {
            setCursorPosition(sepAt + 1);
            return;
        }
        const int caret = cursorPosition();
        if (caret + FDecimals < t.size()) {
            // At most Decimals digits may follow the separator about to be typed.
            setText(t.left(caret + FDecimals));
            setCursorPosition(caret);
            shortened = true;
        }
    }

    // 4. Decimal limit: a full decimal part takes no more digits at its end and
    // pushes its last digit out when typed into. Keys that add nothing are exempt.
    const bool addsNothing = k == kCopy || k == kCut || k == kBackspace;
    if (!addsNothing) {
        const QString t = text();
        const int sepAt = int(t.indexOf(sep));
        const int caret = cursorPosition();
        if (sepAt >= 0 && caret >= sepAt + 1 && t.size() - sepAt - 1 >= FDecimals && !hasSelectedText()) {
            if (caret < t.size()) {
                setText(t.left(t.size() - 1));
                setCursorPosition(caret);
                shortened = true;
            } else {
                Beep();
                return;
            }
        }
    }

    // The edit does not scroll: what would not fit in its width is refused.
    if (!shortened && (k == kPaste || !addsNothing)) {
        const QString added = k == kPaste ? QGuiApplication::clipboard()->text() : QString(key);
        QString candidate = text();
        if (hasSelectedText()) candidate.remove(selectionStart(), int(selectedText().size()));
        candidate.insert(hasSelectedText() ? selectionStart() : cursorPosition(), added);
        if (!Fits(candidate)) {
            Beep();
            return;
        }
    }

    switch (k) {
    case kCopy:
        copy();
        break;
    case kPaste:
        paste();
        break;
    case kCut:
        cut();
        break;
    case kBackspace:
        backspace();
        break;
    default:
        insert(QString(key));
        break;
    }
}

bool TNumEdit::Fits(const QString& candidate) const {
    QStyleOptionFrame opt;
    initStyleOption(&opt);
    const QRect r =
        style()->subElementRect(QStyle::SE_LineEditContents, &opt, this).marginsRemoved(textMargins());
    // Room for the margins on both sides and the caret.
    const int room = r.width() - 2 * kLineEditHorizontalMargin - 1;
    return fontMetrics().horizontalAdvance(candidate) <= room;
}

void TNumEdit::focusInEvent(QFocusEvent* event) {
    if (refocusing_ || IsWindowOrPopupReason(event->reason())) {
        QLineEdit::focusInEvent(event);
        if (refocusing_) selectAll();
        return;
    }
    setText(FixedText(Value()));
    QLineEdit::focusInEvent(event);
    emit entered();
    selectAll();
    // A click that gave the focus must not put the caret under the mouse.
    selectOnMousePress_ = event->reason() == Qt::MouseFocusReason;
}

void TNumEdit::mousePressEvent(QMouseEvent* event) {
    QLineEdit::mousePressEvent(event);
    if (selectOnMousePress_ && event->button() == Qt::LeftButton) selectAll();
    selectOnMousePress_ = false;
}

void TNumEdit::focusOutEvent(QFocusEvent* event) {
    selectOnMousePress_ = false;
    if (refocusing_ || IsWindowOrPopupReason(event->reason()) || !isVisible() || !isEnabled()) {
        QLineEdit::focusOutEvent(event);
        update();
        return;
    }
    if (InRange()) {
        QLineEdit::focusOutEvent(event);
        update();
        emit exited();
        return;
    }
    if (FOnOutOfRange)
        ui::guard([this] { FOnOutOfRange(this); });
    else
        Beep();
    // The focus comes straight back; the exit handling does not run.
    refocusing_ = true;
    setFocus(Qt::OtherFocusReason);
    selectAll();
    refocusing_ = false;
}

void TNumEdit::paintEvent(QPaintEvent* event) {
    if (hasFocus()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter p(this);
    QStyleOptionFrame opt;
    initStyleOption(&opt);
    // Background in the control's colour and the frame, as the edit draws them.
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &opt, &p, this);
    QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &opt, this);
    r = r.marginsRemoved(textMargins());

    const QString shown = DisplayText();
    p.setFont(font());
    const QFontMetrics fm(font());
    const int width = fm.horizontalAdvance(shown);
    const int margin = kLineEditHorizontalMargin;
    const int right = r.x() + r.width(); // exclusive
    int x = r.x() + margin;
    if (FAlignment == taRightJustify)
        x = right - width - margin - 1;
    else if (FAlignment == taCenter)
        x = (r.x() + right - width) / 2;
    // Vertically where the edit itself draws its text, so focusing does not make it jump.
    const int y = r.y() + (r.height() - fm.height() + 1) / 2;

    p.setClipRect(r);
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    p.drawText(QPoint(x, y + fm.ascent()), shown);
}
