/*
 * Rewrites SQL with numbered placeholders into the bare "?" form that ODBC binds by position, and
 * keeps for each "?" the number it stood for. One scan from left to right copies quoted texts,
 * comments and dollar-quoted bodies whole, so that only markers outside them are replaced. In the
 * dollar style "a = $2 AND b = $1 OR c = $2" gives "a = ? AND b = ? OR c = ?" with the order {2,
 * 1, 2}.
 */
#include "odbc/Markers.h"

#include <cctype>

namespace zdb::odbc {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isWordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// End of the text quoted by sql[i] (one past the closing quote, or the end); a doubled quote is one quote.
std::size_t quotedEnd(std::string_view sql, std::size_t i) {
    const char q = sql[i];
    for (std::size_t j = i + 1; j < sql.size(); ++j) {
        if (sql[j] != q) continue;
        if (j + 1 < sql.size() && sql[j + 1] == q) {
            ++j;
            continue;
        }
        return j + 1;
    }
    return sql.size();
}

} // namespace

Markers positionalMarkers(std::string_view sql, MarkerStyle style) {
    Markers m;
    m.sql.reserve(sql.size());
    const char mark = style == MarkerStyle::Dollar ? '$' : '?';
    std::size_t i = 0;
    // Copies from i up to end and moves i there: a caller must pass an end beyond i, or the scan
    // would stand still.
    auto copyTo = [&](std::size_t end) {
        m.sql.append(sql.substr(i, end - i));
        i = end;
    };
    while (i < sql.size()) {
        const char c = sql[i];
        if (c == '\'' || c == '"') {
            copyTo(quotedEnd(sql, i));
        } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            const std::size_t nl = sql.find('\n', i);
            copyTo(nl == std::string_view::npos ? sql.size() : nl);
        } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
            const std::size_t end = sql.find("*/", i + 2);
            copyTo(end == std::string_view::npos ? sql.size() : end + 2);
        } else if (c == mark && i + 1 < sql.size() && isDigit(sql[i + 1]) &&
                   !(i > 0 && isWordChar(sql[i - 1]))) {
            std::size_t j = i + 1;
            int n = 0;
            // The bound keeps n within an int: the last step starts from at most 99999 and so
            // gives at most 999999.
            while (j < sql.size() && isDigit(sql[j]) && n < 100000)
                n = n * 10 + (sql[j++] - '0');
            m.order.push_back(n);
            m.sql += '?';
            i = j;
        } else if (style == MarkerStyle::Dollar && c == '$' && !(i > 0 && isWordChar(sql[i - 1]))) {
            // $tag$ ... $tag$ (tag possibly empty): a body, copied whole
            std::size_t j = i + 1;
            while (j < sql.size() && isWordChar(sql[j]))
                ++j;
            if (j < sql.size() && sql[j] == '$') {
                const std::string_view tag = sql.substr(i, j - i + 1);
                const std::size_t end = sql.find(tag, j + 1);
                copyTo(end == std::string_view::npos ? sql.size() : end + tag.size());
            } else {
                copyTo(i + 1);
            }
        } else {
            copyTo(i + 1);
        }
    }
    return m;
}

} // namespace zdb::odbc
