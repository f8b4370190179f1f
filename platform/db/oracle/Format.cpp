/*
 * Does Oracle's conversions between numbers, dates and text, and its character functions on UTF-8.
 * The number and date formatters upper-case the format model first, then walk it, and throw
 * OracleError for an element they do not know; parseNumber instead returns nullopt, leaving the
 * error to its caller. The text functions decode to code points, work on those and encode again,
 * so positions and lengths count characters and not bytes. Decimal and group characters are passed
 * in by the caller, and the functions keep no state between calls.
 */
#include "oracle/Format.h"

#include "oracle/Lexer.h"

#include "common/DayNumber.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace zdb::oracle::detail {

const char* const kInvalidNumber = "ORA-01722: invalid number";
const char* const kDivisorZero = "ORA-01476: divisor is equal to zero";
const char* const kBadNumberFormat = "ORA-01481: invalid number format model";
const char* const kBadDateFormat = "ORA-01821: date format not recognized";

// Copies the accepted characters into a plain form with '.' as the decimal point and lets strtod
// read that. Blanks are allowed around the number but not after its sign, and anything left over
// makes the whole text invalid.
std::optional<double> parseNumber(std::string_view t, char decimal) {
    std::size_t i = 0, n = t.size();
    while (i < n && std::isspace(static_cast<unsigned char>(t[i]))) ++i;
    while (n > i && std::isspace(static_cast<unsigned char>(t[n - 1]))) --n;
    std::string s;
    if (i < n && (t[i] == '+' || t[i] == '-')) s += t[i++];
    std::size_t digits = 0;
    while (i < n && std::isdigit(static_cast<unsigned char>(t[i]))) s += t[i++], ++digits;
    if (i < n && t[i] == decimal) {
        s += '.';
        ++i;
        while (i < n && std::isdigit(static_cast<unsigned char>(t[i]))) s += t[i++], ++digits;
    }
    // Digits on either side of the decimal character are enough, so "5." and ".5" pass, while a
    // lone sign, a lone decimal character and blank text do not.
    if (digits == 0) return std::nullopt;
    if (i < n && (t[i] == 'e' || t[i] == 'E')) {
        s += 'e';
        ++i;
        if (i < n && (t[i] == '+' || t[i] == '-')) s += t[i++];
        std::size_t ed = 0;
        while (i < n && std::isdigit(static_cast<unsigned char>(t[i]))) s += t[i++], ++ed;
        // An exponent mark needs at least one digit after it, so "1e" and "1e+" are not numbers.
        if (ed == 0) return std::nullopt;
    }
    if (i != n) return std::nullopt;
    return std::strtod(s.c_str(), nullptr);
}

std::string numberToText(double v, char decimal) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "~" : "-~";
    char buf[64];
    // Whole numbers below 1e15 are written directly, as a double holds them exactly and they need
    // neither exponent nor fraction.
    if (v == std::floor(v) && std::fabs(v) < 1e15) {
        std::snprintf(buf, sizeof buf, "%.0f", v);
        // Negative zero would otherwise print its sign.
        return std::string(buf) == "-0" ? "0" : buf;
    }
    // Fifteen significant digits hide the binary noise of a double, so 0.1 + 0.2 comes out as .3.
    std::snprintf(buf, sizeof buf, "%.15g", v);
    std::string s = buf;
    // %g switches to an exponent for small values, so they are written again in fixed form and the
    // padding zeros cut: 0.00001 goes from "1e-05" to "0.00001", and below to ".00001".
    if (s.find('e') != std::string::npos) {
        std::snprintf(buf, sizeof buf, "%.20f", v);
        s = buf;
        if (s.find('.') != std::string::npos) {
            while (!s.empty() && s.back() == '0') s.pop_back();
            if (!s.empty() && s.back() == '.') s.pop_back();
        }
    }
    // Oracle writes no zero before the decimal point: 0.5 becomes ".5" and -0.5 becomes "-.5".
    if (s.rfind("0.", 0) == 0) s.erase(0, 1);
    else if (s.rfind("-0.", 0) == 0) s.erase(1, 1);
    for (char& c : s)
        if (c == '.') c = decimal;
    return s;
}

// Checks the model, rounds the value to its fraction digits, fills one cell per character of the
// integer part, then adds the fraction and the sign. With 1234.5 and "9G999D99" the scaled value
// is 123450, split into "1234" and "50", and the result is a blank, then 1234.50 with the caller's
// group and decimal characters.
std::string formatNumber(double v, std::string_view fmtIn, char decimal, char group) {
    std::string fmt = upper(fmtIn);
    bool fm = false;
    if (fmt.rfind("FM", 0) == 0) {
        fm = true;
        fmt.erase(0, 2);
    }
    int intDigits = 0, fracDigits = 0;
    bool seenDecimal = false;
    for (char c : fmt) {
        if (c == '9' || c == '0') {
            (seenDecimal ? fracDigits : intDigits)++;
        } else if (c == 'D' || c == '.') {
            // A model has at most one decimal position, and no group separator may follow it.
            if (seenDecimal) throw OracleError(kBadNumberFormat);
            seenDecimal = true;
        } else if (c == 'G' || c == ',') {
            if (seenDecimal) throw OracleError(kBadNumberFormat);
        } else {
            throw OracleError(kBadNumberFormat);
        }
    }
    if (intDigits + fracDigits == 0) throw OracleError(kBadNumberFormat);
    const bool negative = v < 0;
    // Rounding happens once, on the scaled absolute value with halves going up, so a carry out of
    // the fraction reaches the integer digits before they are counted.
    const double scaled = std::round(std::fabs(v) * std::pow(10.0, fracDigits));
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.0f", scaled);
    std::string all = buf;
    // Keeps at least one integer digit in front of the fraction: 0.05 with two fraction digits
    // scales to "5", is padded to "005" and splits into "0" and "05".
    if (int(all.size()) < fracDigits + 1) all.insert(0, std::size_t(fracDigits + 1 - int(all.size())), '0');
    std::string intPart = all.substr(0, all.size() - std::size_t(fracDigits));
    const std::string fracPart = all.substr(all.size() - std::size_t(fracDigits));
    while (intPart.size() > 1 && intPart[0] == '0') intPart.erase(0, 1);
    // An integer part of zero counts as no digits, so a model such as "D99" can still show 0.5.
    if (intPart == "0") intPart.clear();
    // Too many integer digits fill the field with '#', one more than the model's length to cover
    // the sign: 1234 with "999" gives "####".
    if (int(intPart.size()) > intDigits) return std::string(fmt.size() + 1, '#');
    const bool zeroValue = intPart.empty() && fracPart.find_first_not_of('0') == std::string::npos;

    // integer positions, right to left
    std::string intOut;
    const std::size_t decimalAt = fmt.find_first_of("D.");
    const std::string intFmt = fmt.substr(0, decimalAt == std::string::npos ? fmt.size() : decimalAt);
    std::size_t firstZero = intFmt.find('0');
    int digitIndex = 0; // counts digit positions from the right
    std::vector<std::string> cells(intFmt.size());
    for (int p = int(intFmt.size()) - 1; p >= 0; --p) {
        const char c = intFmt[std::size_t(p)];
        if (c == '9' || c == '0') {
            const bool haveDigit = digitIndex < int(intPart.size());
            // From the leftmost 0 of the model onward, empty positions show zeros, even where the
            // model has a 9: 5 with "9099" gives a blank and then 005.
            const bool zeroFill = firstZero != std::string::npos && std::size_t(p) >= firstZero;
            if (haveDigit)
                cells[std::size_t(p)] = std::string(1, intPart[intPart.size() - 1 - std::size_t(digitIndex)]);
            else if (zeroFill)
                cells[std::size_t(p)] = "0";
            else
                cells[std::size_t(p)] = " ";
            // Only digit positions advance the index, so a separator in the model does not use up
            // a digit of the value.
            ++digitIndex;
        }
    }
    // a lone zero when nothing else would show
    if (intPart.empty() && fracDigits == 0 && !intFmt.empty()) {
        // Without a fraction a zero value would leave only blanks, so the rightmost digit position
        // shows 0.
        for (int p = int(intFmt.size()) - 1; p >= 0; --p)
            if (intFmt[std::size_t(p)] == '9' || intFmt[std::size_t(p)] == '0') {
                cells[std::size_t(p)] = "0";
                break;
            }
    }
    // group separators show only between shown digits
    bool digitSeen = false;
    // Runs left to right after the digits are placed, since a separator depends on what stands to
    // its left: 5 with "9G999" shows no separator, 1234 does.
    for (std::size_t p = 0; p < intFmt.size(); ++p) {
        const char c = intFmt[p];
        if (c == 'G' || c == ',') {
            cells[p] = digitSeen ? std::string(1, c == 'G' ? group : ',') : " ";
        } else if (cells[p] != " ") {
            digitSeen = true;
        }
    }
    for (const auto& c : cells) intOut += c;
    std::string fracOut;
    if (decimalAt != std::string::npos) {
        // D takes the caller's decimal character, while a '.' in the model is written as it is; G
        // and ',' differ in the same way above.
        fracOut += fmt[decimalAt] == 'D' ? decimal : '.';
        fracOut += fracPart;
    }
    std::string body = intOut + fracOut;
    // the sign stands just left of the first character shown
    std::size_t first = body.find_first_not_of(' ');
    if (first == std::string::npos) first = body.size();
    // A negative value that rounds to zero loses its sign: -0.004 with two fraction digits is
    // shown as .00 without a minus.
    const bool showMinus = negative && !zeroValue;
    // A blank takes the sign's place for other values, so the result before any FM trimming is one
    // character longer than the integer and fraction parts together.
    std::string out = body.substr(0, first) + (showMinus ? "-" : " ") + body.substr(first);
    if (fm) {
        std::size_t s = out.find_first_not_of(' ');
        out = s == std::string::npos ? "" : out.substr(s);
        if (decimalAt != std::string::npos) {
            while (!out.empty() && out.back() == '0') out.pop_back();
        }
    }
    return out;
}

namespace {

std::string pad(long long v, int width) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%0*lld", width, v);
    return buf;
}

} // namespace

std::string formatDate(double dayNumber, std::string_view fmtIn) {
    // Splits the day number into a whole day and the seconds within it, from which the hour,
    // minute and second below are taken.
    const zcommon::DayAndTicks split = zcommon::splitDayNumber(dayNumber, zcommon::kSecondsPerDay);
    const zcommon::CivilDate date = zcommon::civilFromDay(split.day);
    const int y = date.year, mo = date.month, d = date.day;
    const long long secs = split.ticks;
    const int hh = int(secs / 3600), mi = int(secs / 60 % 60), ss = int(secs % 60);
    static const char* const months[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                         "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    const std::string fmt = upper(fmtIn);
    std::string out;
    std::size_t i = 0;
    auto at = [&](const char* k) { return fmt.compare(i, std::char_traits<char>::length(k), k) == 0; };
    while (i < fmt.size()) {
        const char c = fmt[i];
        // Longer elements must be tried before their prefixes: YYYY before YY, and HH24 and HH12
        // before HH. Otherwise "HH24" would print the 12-hour value and then fail on the 2.
        if (at("YYYY") || at("RRRR")) out += pad(y, 4), i += 4;
        else if (at("HH24")) out += pad(hh, 2), i += 4;
        else if (at("HH12")) out += pad(hh % 12 == 0 ? 12 : hh % 12, 2), i += 4;
        else if (at("HH")) out += pad(hh % 12 == 0 ? 12 : hh % 12, 2), i += 2;
        else if (at("YY") || at("RR")) out += pad(y % 100, 2), i += 2;
        else if (at("MON")) out += months[mo - 1], i += 3;
        else if (at("MM")) out += pad(mo, 2), i += 2;
        else if (at("MI")) out += pad(mi, 2), i += 2;
        else if (at("DD")) out += pad(d, 2), i += 2;
        else if (at("SS")) out += pad(ss, 2), i += 2;
        else if (at("AM") || at("PM")) out += hh < 12 ? "AM" : "PM", i += 2;
        else if (c == '"') {
            // Quoted text is copied from the model as given, because fmt is upper-cased; the same
            // index serves both strings only while upper() keeps the length. A quote that is never
            // closed is an error.
            const std::size_t end = fmt.find('"', i + 1);
            if (end == std::string::npos) throw OracleError(kBadDateFormat);
            out += std::string(fmtIn.substr(i + 1, end - i - 1));
            i = end + 1;
        } else if (c == '/' || c == '-' || c == ':' || c == ' ' || c == ',' || c == '.' || c == ';') {
            out += c;
            ++i;
        } else {
            throw OracleError(kBadDateFormat);
        }
    }
    return out;
}

namespace {

// The lead byte gives the sequence length. A stray continuation byte, or a sequence cut off by the
// end of the text, is taken as one code point with the byte's own value, so the loop always moves
// on.
std::vector<char32_t> decode(std::string_view s) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        if (i + std::size_t(len) > s.size()) len = 1;
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        // Each further byte adds six bits: C3 A9 starts as 3 and becomes (3 << 6) | 0x29 = 0xE9.
        for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + std::size_t(k)]) & 0x3F);
        out.push_back(cp);
        i += std::size_t(len);
    }
    return out;
}

// Writes code points FROM up to but not including TO, using the shortest UTF-8 form for each.
std::string encode(const std::vector<char32_t>& cps, std::size_t from, std::size_t to) {
    std::string out;
    for (std::size_t k = from; k < to; ++k) {
        const char32_t cp = cps[k];
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | (cp >> 18));
            out += char(0x80 | ((cp >> 12) & 0x3F));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

char32_t toUpper(char32_t c) {
    if (c >= 'a' && c <= 'z') return c - 32;
    // In this Latin-1 range the cases lie 32 apart; 0xF7 is the division sign and has no case.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
    // In Latin Extended-A most letters come in neighbouring pairs. The code points left out here
    // have no partner next to them, so shifting by one would give a different letter.
    if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 && c != 0x17F) {
        // In these two runs the capital is the odd code point, so a lower-case letter is even:
        // 0x13A becomes 0x139. Elsewhere in the block the capital is even, and 0x101 becomes
        // 0x100.
        const bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if (oddUpper) return (c % 2 == 0) ? c - 1 : c;
        return (c % 2 == 1) ? c - 1 : c;
    }
    return c;
}

char32_t toLower(char32_t c) {
    if (c >= 'A' && c <= 'Z') return c + 32;
    // 0xD7 is the multiplication sign, which sits among the capitals but has no lower case.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 && c != 0x17F) {
        const bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if (oddUpper) return (c % 2 == 1) ? c + 1 : c;
        return (c % 2 == 0) ? c + 1 : c;
    }
    return c;
}

} // namespace

// Maps one code point to one, so the character count never changes; letters outside the ranges in
// toUpper, such as Greek or Cyrillic, pass through unchanged.
std::string upperText(std::string_view s) {
    auto cps = decode(s);
    for (auto& c : cps) c = toUpper(c);
    return encode(cps, 0, cps.size());
}

std::string lowerText(std::string_view s) {
    auto cps = decode(s);
    for (auto& c : cps) c = toLower(c);
    return encode(cps, 0, cps.size());
}

// Positions count from 1 and fractions are cut off, not rounded. Returns nullopt, standing for
// NULL, when nothing is selected, which includes empty text.
std::optional<std::string> substrText(std::string_view s, double startIn, std::optional<double> length) {
    const auto cps = decode(s);
    const long long n = (long long)cps.size();
    long long start = (long long)std::trunc(startIn);
    if (start == 0) start = 1;
    // A negative start counts from the end: -3 on "ABCDE" becomes 5 - 3 + 1 = 3 and selects "CDE".
    // One reaching back past the first character ends up below 1 and yields nullopt.
    if (start < 0) start = n + start + 1;
    if (start < 1 || start > n) return std::nullopt;
    long long count = n - start + 1;
    if (length) {
        const long long l = (long long)std::trunc(*length);
        if (l < 1) return std::nullopt;
        // A length running past the end is cut to the characters that remain.
        count = std::min(count, l);
    }
    return encode(cps, std::size_t(start - 1), std::size_t(start - 1 + count));
}

} // namespace zdb::oracle::detail
