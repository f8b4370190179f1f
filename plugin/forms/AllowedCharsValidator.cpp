/*
 * Filters a text in place down to the allowed set and moves the cursor back by the characters
 * dropped before it.
 */
#include "AllowedCharsValidator.h"

AllowedCharsValidator::AllowedCharsValidator(const QString& allowed, QObject* parent)
    : QValidator(parent), allowed_(allowed) {}

QValidator::State AllowedCharsValidator::validate(QString& input, int& pos) const {
    QString kept;
    kept.reserve(input.size());
    int newPos = 0;
    for (int i = 0; i < input.size(); ++i) {
        const QChar c = input.at(i);
        if (c.unicode() < 0x20 || !allowed_.contains(c)) continue;
        kept.append(c);
        // With digits allowed, "1a2" and pos 2 become "12" and pos 1.
        if (i < pos) ++newPos;
    }
    input = kept;
    pos = newPos;
    return Acceptable;
}
