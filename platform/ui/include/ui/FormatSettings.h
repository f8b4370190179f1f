#pragma once
// The program's format settings: how dates and numbers are written and read
// when no explicit format is given. One process-wide set.

#include <QChar>
#include <QLocale>
#include <QString>

namespace ui {

struct FormatSettings {
    QChar decimalSeparator = QLatin1Char('.');
    QChar thousandSeparator = QLatin1Char(',');
    QChar dateSeparator = QLatin1Char('/');
    QChar timeSeparator = QLatin1Char(':');
    // Tokens: d dd m mm yy yyyy h hh n nn s ss z zzz; '/' and ':' stand for the
    // separators above; text in quotes is copied.
    QString shortDateFormat = QStringLiteral("dd/mm/yyyy");
    QString longTimeFormat = QStringLiteral("hh:nn:ss");
    // Two-digit years are read within this many years around the current one.
    int twoDigitYearCenturyWindow = 50;

    // Separators taken from `locale` (pt-BR gives ',' and '.'); the rest stays.
    void loadSeparatorsFrom(const QLocale& locale);
};

// The process-wide settings (separators initialised from the default locale, QLocale(): the system's unless
// the program set another first).
FormatSettings& formatSettings();

// Restores the settings from the default locale with the default formats.
void resetFormatSettings();

} // namespace ui
