#pragma once
#include <QString>

namespace grid {

// Formats COUNT with a number format of the kind footers use: literal text around one number pattern of
// '#', '0', ',' (group thousands) and '.' (decimals). "Total:,0" gives "Total:1,234" with ',' as the
// thousands separator. Texts in double or single quotes are copied without their quotes.
QString formatCount(const QString& format, double count, QChar thousandSeparator = u',', QChar decimalSeparator = u'.');

} // namespace grid
