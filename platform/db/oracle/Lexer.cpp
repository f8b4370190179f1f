/*
 * Cuts SQL text into tokens in one pass from left to right, each with its offset in the source.
 * The loop in tokenize skips blanks and comments, then tries the token forms in a fixed order; a
 * branch that matches pushes one token and moves the index past it. Text that fits no form throws
 * TranslationError, so a caller gets the full list, closed by an End token, or nothing. The case
 * helpers change ASCII letters only.
 */
#include "oracle/Lexer.h"

#include "oracle/Translation.h"

#include <cctype>

namespace zdb::oracle::detail {

// Bytes from 0x80 up pass unchanged and no locale is asked, so UTF-8 text stays valid and keeps
// its length.
std::string upper(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return r;
}

std::string lower(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return r;
}

namespace {

// Bytes from 0x80 up count as letters, which keeps a UTF-8 name in one token. The parameter is
// unsigned because std::isalpha is undefined for negative values.
bool identStart(unsigned char c) { return std::isalpha(c) || c == '_' || c >= 0x80; }
bool identPart(unsigned char c) { return std::isalnum(c) || c == '_' || c == '$' || c == '#' || c >= 0x80; }

} // namespace

std::vector<Token> tokenize(std::string_view sql) {
    // SQLite ends a statement's text at a NUL, wherever it stands (a literal, a quoted name): what followed it
    // would be lost from the translation.
    if (sql.find('\0') != std::string_view::npos) throw TranslationError("NUL character in statement");
    std::vector<Token> out;
    std::size_t i = 0;
    const std::size_t n = sql.size();
    // The text may differ in length from the source, as quotes are removed and doubled ones
    // merged, so pos is the only link back to the statement.
    auto push = [&](Tok k, std::string text, std::size_t pos, int param = 0) {
        out.push_back(Token{k, std::move(text), param, pos});
    };
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(sql[i]);
        if (std::isspace(c)) {
            ++i;
            continue;
        }
        // Comments are tested before the operators, or "--" would come out as two minus signs.
        if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            while (i < n && sql[i] != '\n') ++i;
            continue;
        }
        if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            const std::size_t end = sql.find("*/", i + 2);
            if (end == std::string_view::npos) throw TranslationError("unterminated comment");
            i = end + 2;
            continue;
        }
        const std::size_t start = i;
        if (c == '\'') {
            std::string s;
            ++i;
            for (;;) {
                if (i >= n) throw TranslationError("unterminated string literal");
                // A doubled quote stands for one quote and does not end the literal: 'it''s' gives
                // the text it's.
                if (sql[i] == '\'') {
                    if (i + 1 < n && sql[i + 1] == '\'') {
                        s += '\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                s += sql[i++];
            }
            push(Tok::String, std::move(s), start);
            continue;
        }
        if (c == '"') {
            std::string s;
            ++i;
            for (;;) {
                if (i >= n) throw TranslationError("unterminated quoted identifier");
                if (sql[i] == '"') {
                    if (i + 1 < n && sql[i + 1] == '"') {
                        s += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                s += sql[i++];
            }
            // An empty string literal is accepted above, but a name needs at least one character.
            if (s.empty()) throw TranslationError("empty quoted identifier");
            push(Tok::QuotedIdent, std::move(s), start);
            continue;
        }
        // A dot starts a number only when a digit follows, so ".5" is a number while the dot in
        // "t.c" stays an operator.
        if (std::isdigit(c) || (c == '.' && i + 1 < n && std::isdigit(static_cast<unsigned char>(sql[i + 1])))) {
            while (i < n && std::isdigit(static_cast<unsigned char>(sql[i]))) ++i;
            if (i < n && sql[i] == '.') {
                ++i;
                while (i < n && std::isdigit(static_cast<unsigned char>(sql[i]))) ++i;
            }
            if (i < n && (sql[i] == 'e' || sql[i] == 'E')) {
                // The exponent is looked at through j, and i moves only once a digit is found:
                // "1e5" is one number, while "1em" gives the number 1 and the name em.
                std::size_t j = i + 1;
                if (j < n && (sql[j] == '+' || sql[j] == '-')) ++j;
                if (j < n && std::isdigit(static_cast<unsigned char>(sql[j]))) {
                    i = j;
                    while (i < n && std::isdigit(static_cast<unsigned char>(sql[i]))) ++i;
                }
            }
            push(Tok::Number, std::string(sql.substr(start, i - start)), start);
            continue;
        }
        if (c == '?') {
            ++i;
            int v = 0;
            std::size_t digits = 0;
            // Six digits keep v at 999999 or less, so the int cannot overflow.
            while (i < n && std::isdigit(static_cast<unsigned char>(sql[i])) && digits < 6) {
                v = v * 10 + (sql[i] - '0');
                ++i;
                ++digits;
            }
            if (digits == 0 || v == 0) throw TranslationError("placeholder without a number");
            // The text is rebuilt from the value, so "?007" becomes "?7".
            push(Tok::Param, "?" + std::to_string(v), start, v);
            continue;
        }
        if (c == ':') throw TranslationError("unsupported Oracle construct: named parameter left in the text");
        if (identStart(c)) {
            while (i < n && identPart(static_cast<unsigned char>(sql[i]))) ++i;
            push(Tok::Ident, std::string(sql.substr(start, i - start)), start);
            continue;
        }
        // Oracle's outer join mark may hold blanks, as in "( + )". If the lookahead fails, i has
        // not moved and the parenthesis is read as a plain operator, as in "(+5)".
        if (c == '(') {
            std::size_t j = i + 1;
            while (j < n && std::isspace(static_cast<unsigned char>(sql[j]))) ++j;
            if (j < n && sql[j] == '+') {
                std::size_t k = j + 1;
                while (k < n && std::isspace(static_cast<unsigned char>(sql[k]))) ++k;
                if (k < n && sql[k] == ')') {
                    push(Tok::OuterMark, "(+)", start);
                    i = k + 1;
                    continue;
                }
            }
        }
        // Pairs are tried before single characters, or "<=" would split into "<" and "=".
        static const char* const twoChar[] = {"||", "<>", "!=", "^=", "<=", ">=", "=>"};
        bool matched = false;
        if (i + 1 < n) {
            for (const char* op : twoChar) {
                if (sql[i] == op[0] && sql[i + 1] == op[1]) {
                    push(Tok::Op, op, start);
                    i += 2;
                    matched = true;
                    break;
                }
            }
        }
        if (matched) continue;
        // '|', '!' and '^' are not in this list, so they are accepted only as part of a pair.
        if (std::string_view("(),.;+-*/=<>").find(char(c)) != std::string_view::npos) {
            push(Tok::Op, std::string(1, char(c)), start);
            ++i;
            continue;
        }
        if (c == '@') throw TranslationError("unsupported Oracle construct: database link");
        throw TranslationError("unsupported character in statement");
    }
    // Even empty text yields this one token, placed at the end of the source.
    out.push_back(Token{Tok::End, "", 0, n});
    return out;
}

} // namespace zdb::oracle::detail
