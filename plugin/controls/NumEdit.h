#pragma once
// TNumEdit: the suite's single-line edit for numbers. The value lives in the
// text and is read from it on every access; while the edit has no focus it
// shows the value formatted (thousands separators when ShowSeparator), aligned
// as asked; typing is limited to the characters of a number; the minus key
// toggles the sign; the decimal separator key jumps over the separator; a full
// decimal part pushes its last digit out; leaving the edit checks the range.
//
// Details worth knowing:
//  - the edit never scrolls: a typed or pasted text that would not fit in its
//    width is refused;
//  - copy, cut and backspace never push a decimal digit out (they add nothing);
//  - every refused key beeps and emits beeped().

#include <cstdint>
#include <functional>

#include <QLineEdit>

class TNumEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(TAlignment Alignment READ Alignment WRITE setAlignment)
    Q_PROPERTY(int Decimals READ Decimals WRITE setDecimals)
    Q_PROPERTY(double MaxValue READ MaxValue WRITE setMaxValue)
    Q_PROPERTY(double MinValue READ MinValue WRITE setMinValue)
    Q_PROPERTY(bool ShowSeparator READ ShowSeparator WRITE setShowSeparator)
    Q_PROPERTY(double Value READ Value WRITE setValue)

public:
    enum TAlignment { taLeftJustify, taRightJustify, taCenter };
    Q_ENUM(TAlignment)

    using TNotifyEvent = std::function<void(QObject* Sender)>;
    // May change the key or clear it (a null QChar) before the edit's rules run.
    using TKeyPressEvent = std::function<void(QObject* Sender, QChar& Key)>;

    // Right-aligned, 2 decimals, no range, separators shown.
    explicit TNumEdit(QWidget* owner = nullptr);
    ~TNumEdit() override;

    // The text read as a number; a text equal to the object name reads 0.
    double Value() const;
    // Writes the value in fixed style with Decimals digits; selects all when focused.
    void setValue(double value);

    int Decimals() const { return FDecimals; }
    // Stores the digit count (0..255) and rewrites the text from the value.
    void setDecimals(int decimals);

    TAlignment Alignment() const { return FAlignment; }
    void setAlignment(TAlignment alignment);

    double MaxValue() const { return FMaxValue; }
    void setMaxValue(double v) { FMaxValue = v; }
    double MinValue() const { return FMinValue; }
    void setMinValue(double v) { FMinValue = v; }

    bool ShowSeparator() const { return FShowSeparator; }
    void setShowSeparator(bool show);

    // Called with this edit when leaving it fails the range check (else a beep).
    void setOnOutOfRange(TNotifyEvent handler) { FOnOutOfRange = std::move(handler); }
    void setOnKeyPress(TKeyPressEvent handler) { FOnKeyPress = std::move(handler); }

    // The text shown while the edit has no focus.
    QString DisplayText() const;

    // True when the range check passes (always when both bounds are 0).
    bool InRange() const;

signals:
    void entered(); // OnEnter: focus gained from another control
    void exited();  // OnExit: focus left and the range check passed
    void beeped();  // a key was refused or the range check failed without a handler

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Runs the key rules on one character key (control characters for the
    // clipboard keys and backspace).
    void KeyPress(QChar key);
    void Beep();
    QString FixedText(double value) const;
    // True when `candidate` fits in the edit's width (the edit never scrolls).
    bool Fits(const QString& candidate) const;
    bool AllSelected() const;
    QChar DecimalSeparator() const;

    TAlignment FAlignment = taRightJustify;
    std::uint8_t FDecimals = 2;
    double FMaxValue = 0;
    double FMinValue = 0;
    bool FShowSeparator = true;
    TNotifyEvent FOnOutOfRange;
    TKeyPressEvent FOnKeyPress;

    bool refocusing_ = false;
    bool selectOnMousePress_ = false;
};
