#include "suitedb/server/DayNumber.h"

#include <cctype>
#include <string>

namespace suitedb {
namespace {

// Days from 1970-01-01 to y-m-d (H. Hinnant's algorithm).
long long daysFromCivil(long long y, unsigned m, unsigned d) {
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

constexpr long long kEpochShift = 25569; // 1899-12-30 .. 1970-01-01

bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : days[m - 1];
}

// Reads exactly n digits at pos.
bool readDigits(std::string_view s, size_t& pos, size_t n, int& out) {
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
    return false;
}

} // namespace

double dayNumber(int year, int month, int day) {
    return static_cast<double>(daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) +
                               kEpochShift);
}

double dayNumber(int year, int month, int day, int hour, int minute, int second) {
    return dayNumber(year, month, day) + (hour * 3600 + minute * 60 + second) / 86400.0;
}

std::optional<double> parseDayNumber(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    size_t pos = 0;
    int y = 0, m = 0, d = 0;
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
    if (m < 1 || m > 12 || d < 1 || d > daysInMonth(y, m)) return std::nullopt;
    int hh = 0, mi = 0, ss = 0;
    if (pos < text.size()) {
        if (!expect(text, pos, ' ') && !expect(text, pos, 'T')) return std::nullopt;
        if (!readDigits(text, pos, 2, hh) || !expect(text, pos, ':') || !readDigits(text, pos, 2, mi))
            return std::nullopt;
        if (pos < text.size() && (!expect(text, pos, ':') || !readDigits(text, pos, 2, ss))) return std::nullopt;
        if (pos != text.size() || hh > 23 || mi > 59 || ss > 59) return std::nullopt;
    }
    return dayNumber(y, m, d, hh, mi, ss);
}

} // namespace suitedb
