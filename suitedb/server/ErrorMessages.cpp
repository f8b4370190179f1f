/*
 * Maps raw error text to the message shown to the user by trying recognisers in a fixed order and
 * stopping at the first that fits. Errors that carry their own text or a quoted value are cut out
 * of the raw string. The rest are matched by lower-case fragments covering Oracle, SQLite and
 * PostgreSQL wording, so one explanation serves several backends. The helpers that fill a text
 * argument return false and leave it alone when they do not recognise the message, which lets
 * userMessage pass the same variable to each in turn.
 */
#include "suitedb/server/ErrorMessages.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace suitedb {
namespace {

// Works byte by byte, so the result has the same length as the input and an offset found in it
// also fits the raw text. userMessage depends on this when it cuts out object names.
std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string upper(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return out;
}

// The needles must be written in lower case, since only the haystack has been lowered.
bool containsAny(const std::string& haystackLower, std::initializer_list<std::string_view> needles) {
    return std::any_of(needles.begin(), needles.end(),
                       [&](std::string_view n) { return haystackLower.find(n) != std::string::npos; });
}

// "zepra_ven__linha" is how ZEPRA_VEN.LINHA is stored; the user knows the Oracle name.
std::string oracleName(std::string_view stored) {
    std::string name(stored);
    if (const auto at = name.find("__"); at != std::string::npos) name.replace(at, 2, ".");
    return upper(name);
}

// The word after a prefix such as "no such table: ", up to a blank or line end.
std::string objectAfter(std::string_view raw, size_t pos) {
    size_t end = pos;
    while (end < raw.size() && !std::isspace(static_cast<unsigned char>(raw[end]))) ++end;
    return std::string(raw.substr(pos, end - pos));
}

// Application errors raised by server routines carry the user's text after the code, up to the
// next line or the next error code of the stack.
bool applicationError(std::string_view raw, std::string& text) {
    // A candidate that fails a check only moves the search on, so a later code in the same stack
    // can still match. In "ORA-20001: Data", the digits are at offsets 4 to 8, the colon at 9 and
    // the text begins after the blanks from 10.
    for (size_t at = raw.find("ORA-20"); at != std::string_view::npos; at = raw.find("ORA-20", at + 1)) {
        if (at + 11 > raw.size() || raw[at + 9] != ':') continue;
        const std::string_view code = raw.substr(at + 4, 5);
        if (!std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
        size_t start = at + 10;
        while (start < raw.size() && raw[start] == ' ') ++start;
        size_t end = raw.find('\n', start);
        // npos is the largest value, so a following code wins when there is no line end, and a
        // missing code never replaces a line end that was found.
        if (const auto next = raw.find(" ORA-", start); next < end) end = next;
        if (end == std::string_view::npos) end = raw.size();
        while (end > start && std::isspace(static_cast<unsigned char>(raw[end - 1]))) --end;
        text = std::string(raw.substr(start, end - start));
        return true;
    }
    return false;
}

// "'abc' is not a valid integer value": the platform's conversion errors.
bool conversionError(std::string_view raw, std::string& text) {
    struct Kind {
        std::string_view english;
        std::string_view portuguese;
    };
    // The order matters: "' is not a valid date" is also the start of the date and time message,
    // so the longer wording has to be tried first.
    static const std::array<Kind, 4> kinds{{
        {"' is not a valid integer value", "' não é um número inteiro válido."},
        {"' is not a valid floating point value", "' não é um número válido."},
        {"' is not a valid date and time", "' não é uma data e hora válida."},
        {"' is not a valid date", "' não é uma data válida."},
    }};
    for (const Kind& kind : kinds) {
        const auto at = raw.find(kind.english);
        if (at == std::string_view::npos) continue;
        // Each English fragment starts with the closing quote, so the search for the opening one
        // runs backwards from just before it. For "'12x' is not a valid integer value", at is 4
        // and open is 0, which gives 12x. With at 0 the search finds the closing quote itself, and
        // the next test rejects it.
        const auto open = raw.rfind('\'', at == 0 ? 0 : at - 1);
        if (open == std::string_view::npos || open >= at) continue;
        text = "'" + std::string(raw.substr(open + 1, at - open - 1)) + std::string(kind.portuguese);
        return true;
    }
    return false;
}

// PostgreSQL names a missing object 'relation "zepra_ven.linha" does not exist' or
// 'function zepra.pkg_x__y(numeric) does not exist'; the user reads the Oracle name.
bool serverMissingObject(std::string_view raw, std::string& text) {
    constexpr std::string_view relation = "relation \"", missing = " does not exist";
    for (auto at = raw.find(relation); at != std::string_view::npos; at = raw.find(relation, at + 1)) {
        const auto start = at + relation.size();
        const auto end = raw.find('"', start);
        // The words must follow the closing quote directly. A message that names a relation for
        // another reason, such as a violated constraint, is passed over here.
        if (end != std::string_view::npos && end > start && raw.substr(end + 1, missing.size()) == missing) {
            text = "Tabela ou visão inexistente no banco de dados: " + upper(raw.substr(start, end - start)) + ".";
            return true;
        }
    }
    constexpr std::string_view function = "function ";
    for (auto at = raw.find(function); at != std::string_view::npos; at = raw.find(function, at + 1)) {
        const auto start = at + function.size();
        auto end = start;
        while (end < raw.size() && (std::isalnum(static_cast<unsigned char>(raw[end])) || raw[end] == '_' ||
                                    raw[end] == '.' || raw[end] == '"'))
            ++end;
        // A name must run straight into its argument list, so the word "function" in ordinary
        // prose does not count.
        if (end == start || end >= raw.size() || raw[end] != '(') continue;
        // Argument types may contain blanks and commas, so the closing parenthesis is looked for
        // together with the words after it, not parsed.
        if (raw.find(")" + std::string(missing), end) == std::string_view::npos) continue;
        std::string name;
        for (char c : raw.substr(start, end - start))
            if (c != '"') name += c;
        text = "Rotina inexistente no banco de dados: " + oracleName(name) + ".";
        return true;
    }
    return false;
}

} // namespace

std::string userMessage(std::string_view raw) {
    std::string text;
    // Application errors come first because their text was written for the user; other codes in
    // the same stack must not replace it with a general explanation.
    if (applicationError(raw, text)) return text;
    if (conversionError(raw, text)) return text;

    const std::string l = lower(raw);
    if (containsAny(l, {"ora-01722", "invalid number", "invalid input syntax for type numeric",
                        "invalid input syntax for type integer", "invalid input syntax for type bigint",
                        "invalid input syntax for type double precision", "invalid input syntax for type real",
                        "invalid input syntax for type smallint"}))
        return "Número inválido: um valor informado não pôde ser convertido em número.";
    if (containsAny(l, {"ora-01476", "divisor is equal to zero", "division by zero"}))
        return "Divisão por zero: um total usado como divisor é zero. Verifique os dados selecionados.";
    if (containsAny(l, {"ora-03113", "ora-03114", "ora-03135", "ora-12541", "ora-12170", "connection lost",
                        "lost connection", "not connected", "connection is closed", "connection closed",
                        "server closed the connection", "terminating connection", "no connection to the server",
                        "could not connect to server", "connection refused"}))
        return "A conexão com o banco de dados foi perdida. Feche o sistema e conecte-se novamente.";
    if (containsAny(l, {"ora-00054", "database is locked"}))
        return "O banco de dados está bloqueado por outro usuário. Aguarde alguns instantes e tente novamente.";
    if (containsAny(l, {"ora-01578", "ora-01122", "malformed", "file is not a database"}))
        return "O arquivo do banco de dados não é um banco de dados da suíte ou está danificado. Avise o "
               "administrador do sistema.";
    if (containsAny(l, {"ora-16000", "readonly database", "read-only"}))
        return "O banco de dados está aberto somente para leitura. Avise o administrador do sistema.";
    // 15 is the length of the prefix, as 18 is for the function prefix below. The position comes
    // from the lowered copy but the name from raw: "no such table: zepra_ven__linha" yields
    // ZEPRA_VEN.LINHA.
    if (const auto at = l.find("no such table: "); at != std::string::npos)
        return "Tabela ou visão inexistente no banco de dados: " + oracleName(objectAfter(raw, at + 15)) + ".";
    if (const auto at = l.find("no such function: "); at != std::string::npos)
        return "Rotina inexistente no banco de dados: " + oracleName(objectAfter(raw, at + 18)) + ".";
    // Runs before the general missing-table test so that a message naming its object keeps the
    // name.
    if (serverMissingObject(raw, text)) return text;
    if (containsAny(l, {"ora-00942", "table or view does not exist"}))
        return "Tabela ou visão inexistente no banco de dados.";
    // Lowering lets this one fragment match both SQLite's "UNIQUE constraint failed" and
    // PostgreSQL's "violates unique constraint".
    if (containsAny(l, {"ora-00001", "unique constraint"}))
        return "Registro duplicado: já existe um registro com esta chave.";
    if (containsAny(l, {"ora-01400", "not null constraint", "violates not-null constraint"}))
        return "Um campo obrigatório não foi informado.";
    return std::string(raw);
}

} // namespace suitedb
