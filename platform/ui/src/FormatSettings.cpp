#include "ui/FormatSettings.h"

namespace ui {
namespace {

// The program's default locale: the system's unless the program chose another before the first use (a
// host does, for a plug-in it loads afterwards).
FormatSettings fromDefaultLocale() {
    FormatSettings s;
    s.loadSeparatorsFrom(QLocale());
    return s;
}

} // namespace

void FormatSettings::loadSeparatorsFrom(const QLocale& locale) {
    // Qt returns strings (some locales use multi-character marks); one character is kept.
    const QString dec = locale.decimalPoint();
    const QString group = locale.groupSeparator();
    if (!dec.isEmpty()) decimalSeparator = dec.at(0);
    thousandSeparator = group.isEmpty() ? QChar() : group.at(0);
    // No-break spaces are typed as plain blanks by users.
    if (thousandSeparator == QChar(0x00A0) || thousandSeparator == QChar(0x202F))
        thousandSeparator = QLatin1Char(' ');
}

FormatSettings& formatSettings() {
    static FormatSettings settings = fromDefaultLocale();
    return settings;
}

void resetFormatSettings() {
    formatSettings() = fromDefaultLocale();
}

} // namespace ui
