/*
 * Turns calendar dates into day numbers and reads them back from text. The parser trims blanks,
 * picks a layout from the fifth character, then moves one cursor through fixed-width fields. Range
 * checks follow, and the two dayNumber overloads build the result, the longer adding the time to
 * the shorter's midnight.
 */
#include "suitedb/server/DayNumber.h"

#include "common/DayNumber.h"

#include <cctype>
#include <string>

namespace suitedb {
namespace {

// Reads exactly n digits at pos.
bool readDigits(std::string_view s, size_t& pos, size_t n, int& out) {
    // On failure neither pos nor out has changed.
    if (pos + n > s.size()) return false;
    int v = 0;
    for (size_t i = 0; i < n; ++i) {
        const char c = s[pos + i];
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        v = v * 10 + (c - '0');
    }
    pos += n;
    out = v;
    return true;
}

bool expect(std::string_view s, size_t& pos, char c) {
    if (pos < s.size() && s[pos] == c) {
        ++pos;
        return true;
    }
    // The cursor stays put on a mismatch, so a second separator can be tried at the same place.
    return false;
}

} // namespace

double dayNumber(int year, int month, int day) { return static_cast<double>(zcommon::dayFromCivil(year, month, day)); }

double dayNumber(int year, int month, int day, int hour, int minute, int second) {
    // 18:00:00 adds 64800 / 86400 = 0.75.
    return dayNumber(year, month, day) + (hour * 3600 + minute * 60 + second) / 86400.0;
}

std::optional<double> parseDayNumber(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    size_t pos = 0;
    int y = 0, m = 0, d = 0;
    // In "2024-03-05" index 4 is '-'; in "05/03/2024" it is the month's second digit.
    const bool iso = text.size() >= 5 && text[4] == '-';
    if (iso) {
        if (!readDigits(text, pos, 4, y) || !expect(text, pos, '-') || !readDigits(text, pos, 2, m) ||
            !expect(text, pos, '-') || !readDigits(text, pos, 2, d))
            return std::nullopt;
    } else {
        if (!readDigits(text, pos, 2, d) || !expect(text, pos, '/') || !readDigits(text, pos, 2, m) ||
            !expect(text, pos, '/') || !readDigits(text, pos, 4, y))
            return std::nullopt;
    }
    // The month is tested first, so daysInMonth receives only 1 to 12.
    if (m < 1 || m > 12 || d < 1 || d > zcommon::daysInMonth(y, m)) return std::nullopt;
    int hh = 0, mi = 0, ss = 0;
    if (pos < text.size()) {
        if (!expect(text, pos, ' ') && !expect(text, pos, 'T')) return std::nullopt;
        if (!readDigits(text, pos, 2, hh) || !expect(text, pos, ':') || !readDigits(text, pos, 2, mi))
            return std::nullopt;
        if (pos < text.size() && (!expect(text, pos, ':') || !readDigits(text, pos, 2, ss))) return std::nullopt;
        // Leftover text is refused, and so is 24:00.
        if (pos != text.size() || hh > 23 || mi > 59 || ss > 59) return std::nullopt;
    }
    return dayNumber(y, m, d, hh, mi, ss);
}

} // namespace suitedb
