#pragma once
#include "report/Page.h"

#include <QFont>
#include <QStringList>

namespace report {

// Text measured in millimetres, independent of any screen: the layout uses it so that every device
// gets the same page.
class TextMetrics {
public:
    // The QFont for `fontSpec` with its size in points (devices scale points by their own resolution).
    static QFont font(const FontSpec& fontSpec);
    // Width of `text` in one line.
    static double widthMm(const FontSpec& fontSpec, const QString& text);
    // Height of one line (ascent + descent).
    static double lineHeightMm(const FontSpec& fontSpec);
    // Distance from one line to the next.
    static double lineSpacingMm(const FontSpec& fontSpec);
    // The longest beginning of `text` that fits in `widthMm` (the whole text when it fits).
    static QString fitPrefix(const FontSpec& fontSpec, const QString& text, double widthMm);
    // `text` broken into lines no wider than `widthMm`, at word boundaries only (a word longer than
    // the width stays whole); explicit line breaks are kept; an empty text gives no lines.
    static QStringList wrap(const FontSpec& fontSpec, const QString& text, double widthMm);
};

} // namespace report
