#pragma once
// Keeps a line edit's text to the characters its key filter lets through, whatever brings them in:
// a paste by key or context menu, a drop, an input method. What cannot be typed cannot be pasted
// either; the allowed part of a pasted text is kept, the rest dropped.
#include <QValidator>

class AllowedCharsValidator : public QValidator {
public:
    // `allowed`: the characters a user may put into the edit (control characters are never kept).
    AllowedCharsValidator(const QString& allowed, QObject* parent);

    // Removes every character not allowed, moving `pos` with the text; always acceptable then.
    State validate(QString& input, int& pos) const override;

private:
    QString allowed_;
};
