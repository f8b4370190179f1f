#pragma once
// Conversions between text and values with the program's format settings.
// A text that cannot be converted raises ConvertError with the platform's
// kind of message ("'abc' is not a valid integer value").
//
// Reading rules:
//  - integers: leading blanks are skipped, trailing ones are not (" 12" reads
//    12, "12 " fails); an optional sign; decimal digits, or hexadecimal after
//    "$" or "0x"; out of range fails.
//  - floats: blanks around the number are skipped; optional sign, digits with
//    at most one decimal separator of the settings (the other mark, and the
//    thousands separator, fail), optional exponent "E[+-]n"; infinite results fail.
//  - dates: day, month, year in the order of the short date format, separated
//    by the date separator; day and month 1 or 2 digits; a year of 1-2 digits is
//    read within the century window, 3-4 digits as written; without a year the
//    current one; blanks around are skipped.
//  - date and time: a date, then optionally a blank and h:n[:s[.z]].

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>

namespace ui {

int strToInt(const QString& text);
qint64 strToInt64(const QString& text);
double strToFloat(const QString& text);
QDate strToDate(const QString& text);
QTime strToTime(const QString& text);
QDateTime strToDateTime(const QString& text);

// Non-throwing forms: false when the text does not convert (`out` untouched).
bool tryStrToInt(const QString& text, int& out);
bool tryStrToInt64(const QString& text, qint64& out);
bool tryStrToFloat(const QString& text, double& out);
bool tryStrToDate(const QString& text, QDate& out);
bool tryStrToDateTime(const QString& text, QDateTime& out);

// StrToIntDef: the value, or `fallback` when the text does not convert.
int strToIntDef(const QString& text, int fallback);

QString intToStr(qint64 value);

enum class FloatFormat {
    General, // shortest form up to `precision` significant digits, exponent when needed
    Fixed,   // exactly `digits` decimals, no thousands separators
    Number,  // as Fixed, with thousands separators
};

// Formats `value` with the settings' separators. A result that rounds to zero
// carries no minus sign. Beyond `precision` significant digits the digits are
// those of the double's shortest exact form, padded with zeros.
QString formatFloat(double value, FloatFormat format, int precision, int digits);

// FloatToStr: General with precision 15 ("1234,5", "1E20", "1E-5").
QString floatToStr(double value);

// Writes `dt` with a format of the tokens FormatSettings describes.
QString formatDateTime(const QString& format, const QDateTime& dt);
QString dateToStr(const QDate& date);       // short date format
QString timeToStr(const QTime& time);       // long time format
QString dateTimeToStr(const QDateTime& dt); // date, and the time unless it is midnight

// A variant as text: Null gives "", numbers use floatToStr/intToStr, dates
// dateToStr or dateTimeToStr, booleans "True"/"False", text as it is.
QString variantToText(const QVariant& value);

} // namespace ui
