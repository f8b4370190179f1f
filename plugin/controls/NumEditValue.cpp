/*
 * Rebuilds edit text as a plain C-style number and parses that, so grouping marks vanish: with ','
 * as separator, "-1.234,5" becomes "01234.5" and then -1234.5.
 */
#include "NumEditValue.h"

#include <cfloat>
#include <charconv>
#include <string>

double ReadNumEditValue(QStringView text, QChar decimalSeparator) {
    std::string acc = "0";
    bool separatorSeen = false;
    bool nonZeroIntegerDigit = false;
    for (QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            acc += char(c.unicode());
            if (!separatorSeen && c != QLatin1Char('0')) nonZeroIntegerDigit = true;
        } else if (c == decimalSeparator && !separatorSeen) {
            acc += '.';
            separatorSeen = true;
        }
    }
    // from_chars reads the C spelling whatever the process locale is.
    double value = 0;
    const auto [end, ec] = std::from_chars(acc.data(), acc.data() + acc.size(), value);
    (void)end;
    // Overflow and underflow share this error code; a nonzero integer digit tells them apart: 400
    // nines saturate, a 1 after 400 decimal zeros reads 0.
    if (ec == std::errc::result_out_of_range) value = nonZeroIntegerDigit ? DBL_MAX : 0.0;
    if (acc != "0" && !text.isEmpty() && text.front() == QLatin1Char('-')) value = -value;
    return value;
}
