#pragma once
// Tokens of the suite's Oracle SQL (internal to the adapter).

#include <string>
#include <string_view>
#include <vector>

namespace zdb::oracle::detail {

enum class Tok { Ident, QuotedIdent, String, Number, Param, Op, OuterMark, End };

struct Token {
    Tok kind = Tok::End;
    std::string text; // identifier as written, string/quoted identifier unescaped, operator text, number text
    int param = 0;    // N of ?N
    std::size_t pos = 0;
};

// Splits SQL into tokens, dropping comments. "(+)" (blanks allowed inside) is one OuterMark token.
// Throws TranslationError for an unterminated literal or comment, for a NUL anywhere and for characters outside
// the dialect; messages never quote the statement.
std::vector<Token> tokenize(std::string_view sql);

// ASCII upper case.
std::string upper(std::string_view s);
std::string lower(std::string_view s);

} // namespace zdb::oracle::detail
