#pragma once
#include <QLocale>
#include <QString>
#include <QVariant>

namespace report {

// Formats a value with a display mask.
// Numeric masks: up to three sections "positive;negative;zero"; in a section '0' is a required digit,
// '#' an optional one, '.' the decimal point, ',' in the integer part turns on thousands grouping,
// text in single or double quotes and other characters are copied. The negative section prints the
// absolute value (its own '-' is literal text); with one section a negative value gets a leading minus.
// Rounding is half away from zero. Separators come from `locale` (pt-BR gives "1.234,500").
// Date/time masks (for QDate/QDateTime/QTime values): d dd ddd dddd m mm mmm mmmm yy yyyy h hh n nn
// s ss z zzz; "m"/"mm" right after an hour means minutes; '/' and ':' are the date and time separators.
// Null values give "". An empty mask gives the plain display text (numbers in `locale`, dates
// as dd/mm/yyyy). Text values that are not numbers are returned unchanged.
QString formatMask(const QString& mask, const QVariant& v, const QLocale& locale);

// True when `v` holds a number equal to zero (used for "blank when zero").
bool isZeroValue(const QVariant& v);

} // namespace report
