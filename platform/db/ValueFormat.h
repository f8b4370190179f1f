#pragma once
#include <QChar>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

namespace zdb {

// The library's number and date formats as the engine uses them to turn values into text and back
// (field values read as text, text read as numbers). The application layer keeps them in step with its
// own format settings.
struct ValueFormat {
    QChar decimalSeparator = u',';
    QString shortDateFormat = QStringLiteral("dd/MM/yyyy"); // Qt notation
    QString longTimeFormat = QStringLiteral("hh:mm:ss");
};

ValueFormat& valueFormat();

// Shortest text of a float with up to 15 significant digits, decimal separator of the format, no grouping.
QString floatToText(double v);
// Date and time as text: the date alone when the time of day is midnight.
QString dateTimeToText(const QDateTime& dt);

// Conversions of a variant as a field delivers it. Text that is not of the kind asked for raises
// DbError(Conversion) with the platform's wording: "'abc' is not a valid floating point value".
QString variantToText(const QVariant& v);
double variantToFloat(const QVariant& v);
qint64 variantToInteger(const QVariant& v);
QDateTime variantToDateTime(const QVariant& v);

// Text read as a number with the format's decimal separator (a '.' is accepted too); nullopt when not one.
std::optional<double> textToFloat(const QString& text);

} // namespace zdb
