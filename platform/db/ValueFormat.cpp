/*
 * Converts between variants and text, numbers and dates by one shared set of format settings. The
 * variant functions switch on the stored type, and types without a case of their own go through
 * variantToText() and are then parsed. Null gives an empty text, zero or an invalid date-time
 * instead of an error, while text that cannot be parsed raises a conversion error.
 */
#include "ValueFormat.h"

#include "DayNumber.h"
#include "DbError.h"

#include <QRegularExpression>
#include <cmath>
#include <optional>

namespace zdb {

// One instance serves the whole process, so changing a setting affects every later conversion.
ValueFormat& valueFormat() {
    static ValueFormat f;
    return f;
}

QString floatToText(double v) {
    if (std::isnan(v)) return QStringLiteral("NAN");
    if (std::isinf(v)) return v > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 is written as 0.3.
    QString s = QString::number(v, 'g', 15);
    const qsizetype e = s.indexOf(u'e');
    if (e >= 0) { // 1e+20 -> 1E20, 1e-05 -> 1E-5
        QString mant = s.left(e);
        int exp = s.mid(e + 1).toInt();
        s = mant + u'E' + QString::number(exp);
    }
    s.replace(u'.', valueFormat().decimalSeparator);
    return s;
}

QString dateTimeToText(const QDateTime& dt) {
    if (!dt.isValid()) return {};
    QString s = dt.date().toString(valueFormat().shortDateFormat);
    // Exact midnight is written as the date alone, so a time of 00:00:00 cannot be told from no
    // time in the text.
    if (dt.time().msecsSinceStartOfDay() != 0) s += u' ' + dt.time().toString(valueFormat().longTimeFormat);
    return s;
}

std::optional<double> textToFloat(const QString& text) {
    QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    const QChar sep = valueFormat().decimalSeparator;
    // With a comma as separator, "1,5" and "1.5" both read as 1.5, but "1.234,5" is refused
    // because thousands marks are not accepted.
    if (sep != u'.') {
        if (t.contains(u'.') && t.contains(sep)) return std::nullopt;
        t.replace(sep, u'.');
    }
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (!re.match(t).hasMatch()) return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    // A text of the right shape can still be out of range, as "1e999" is.
    if (!ok) return std::nullopt;
    return v;
}

QString variantToText(const QVariant& v) {
    if (v.isNull()) return {};
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return floatToText(v.toDouble());
    case QMetaType::QDateTime:
        return dateTimeToText(v.toDateTime());
    case QMetaType::QDate:
        return v.toDate().toString(valueFormat().shortDateFormat);
    case QMetaType::QByteArray:
        return QString::fromUtf8(v.toByteArray());
    default:
        return v.toString();
    }
}

double variantToFloat(const QVariant& v) {
    if (v.isNull()) return 0;
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        return v.toDouble();
    case QMetaType::QDateTime:
        return toDayNumber(v.toDateTime());
    case QMetaType::QDate:
        return toDayNumber(v.toDate());
    default: {
        const QString s = variantToText(v);
        if (auto d = textToFloat(s)) return *d;
        throw DbError(QStringLiteral("'%1' is not a valid floating point value").arg(s), DbError::Kind::Conversion);
    }
    }
}

qint64 variantToInteger(const QVariant& v) {
    if (v.isNull()) return 0;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        return v.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float:
        // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3. The text "2.5" is not
        // rounded but raises below.
        return std::llround(v.toDouble());
    default: {
        const QString s = variantToText(v);
        static const QRegularExpression re(QStringLiteral("^\\s*[+-]?\\d+\\s*$"));
        if (re.match(s).hasMatch()) {
            bool ok = false;
            const qint64 n = s.trimmed().toLongLong(&ok);
            // Digits beyond the 64-bit range fail the conversion and fall through to the same
            // error as malformed text.
            if (ok) return n;
        }
        throw DbError(QStringLiteral("'%1' is not a valid integer value").arg(s), DbError::Kind::Conversion);
    }
    }
}

QDateTime variantToDateTime(const QVariant& v) {
    if (v.isNull()) return {};
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return v.toDateTime();
    case QMetaType::QDate:
        return v.toDate().startOfDay();
    // Plain numbers are taken as day numbers, the counterpart of what variantToFloat() returns for
    // a date.
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
        return fromDayNumber(v.toDouble());
    default: {
        const QString s = variantToText(v).trimmed();
        const ValueFormat& f = valueFormat();
        // The configured formats are tried before the ISO ones and the first that fits the whole
        // text wins, so an ambiguous date follows the settings. A text without a time gets
        // midnight.
        for (const QString& fmt : {f.shortDateFormat + u' ' + f.longTimeFormat, f.shortDateFormat,
                                   QStringLiteral("yyyy-MM-dd HH:mm:ss"), QStringLiteral("yyyy-MM-dd")}) {
            const QDateTime dt = QDateTime::fromString(s, fmt);
            if (dt.isValid()) return dt;
        }
        throw DbError(QStringLiteral("'%1' is not a valid date and time").arg(s), DbError::Kind::Conversion);
    }
    }
}

} // namespace zdb
