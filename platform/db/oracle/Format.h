#pragma once
// Oracle's conversions between numbers, dates and text, as the SQL functions of the adapter need them
// (internal to the adapter; plain functions so they can be tested without a database).

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zdb::oracle::detail {

// An Oracle error raised by a conversion ("ORA-01722: invalid number").
struct OracleError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

extern const char* const kInvalidNumber;    // ORA-01722
extern const char* const kDivisorZero;      // ORA-01476
extern const char* const kBadNumberFormat;  // ORA-01481
extern const char* const kBadDateFormat;    // ORA-01821

// TO_NUMBER of a text: optional blanks and sign, digits with at most one DECIMAL separator, optional exponent.
// nullopt when the text is not a number.
std::optional<double> parseNumber(std::string_view text, char decimal);

// TO_CHAR(n): integers plainly, fractions without a leading zero (".5"), with DECIMAL as separator.
std::string numberToText(double v, char decimal);

// TO_CHAR(n, fmt) for models of 9, 0, D, G, '.', ',' with an optional FM prefix. One position is kept for the sign.
// A value too wide for the model gives '#' characters. Throws OracleError for another model.
std::string formatNumber(double v, std::string_view fmt, char decimal, char group);

// TO_CHAR(date, fmt) for day numbers (days since 1899-12-30, time as the fraction): YYYY, RRRR, YY, RR, MM, MON,
// DD, HH24, HH12, HH, MI, SS, AM/PM and punctuation or "quoted" text. Throws OracleError for another element.
std::string formatDate(double dayNumber, std::string_view fmt);

// Oracle's text of a number value in concatenation: numberToText.
// Character helpers on UTF-8 text (Latin letters, with accents, change case).
std::string upperText(std::string_view s);
std::string lowerText(std::string_view s);
// SUBSTR on characters with Oracle's rules; nullopt for NULL.
std::optional<std::string> substrText(std::string_view s, double start, std::optional<double> length);

} // namespace zdb::oracle::detail
