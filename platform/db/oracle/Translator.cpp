#include "oracle/Translator.h"

#include "oracle/Emitter.h"
#include "oracle/Lexer.h"
#include "oracle/Parser.h"
#include "oracle/SetRole.h"

#include <cctype>

namespace zdb::oracle {

namespace detail {

namespace {

bool space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Next blank-separated word of S from POS (a word ends at a blank or a semicolon).
std::string_view word(std::string_view s, std::size_t& pos) {
    while (pos < s.size() && space(s[pos])) ++pos;
    const std::size_t start = pos;
    while (pos < s.size() && !space(s[pos]) && s[pos] != ';') ++pos;
    return s.substr(start, pos - start);
}

bool same(std::string_view a, const char* b) { return upper(a) == b; }

} // namespace

bool isSetRole(std::string_view sql) {
    std::size_t pos = 0;
    if (!same(word(sql, pos), "SET")) return false;
    return same(word(sql, pos), "ROLE");
}

SetRole parseSetRole(std::string_view sql) {
    const TranslationError invalid("unsupported SET ROLE form (expected SET ROLE role IDENTIFIED BY password)");
    std::size_t pos = 0;
    word(sql, pos);
    word(sql, pos);
    std::string_view role = word(sql, pos);
    std::string_view w1 = word(sql, pos);
    std::string_view w2 = word(sql, pos);
    if (role.empty() || !same(w1, "IDENTIFIED") || !same(w2, "BY")) throw invalid;
    while (pos < sql.size() && space(sql[pos])) ++pos;
    std::size_t end = sql.size();
    while (end > pos && space(sql[end - 1])) --end;
    if (end > pos && sql[end - 1] == ';') --end;
    while (end > pos && space(sql[end - 1])) --end;
    std::string_view pwd = sql.substr(pos, end - pos);
    // A quoted password holds anything but a double quote and control characters, blanks and commas
    // included (an Oracle quoted identifier); a bare one is one word.
    const bool quotedPassword = pwd.size() >= 2 && pwd.front() == '"' && pwd.back() == '"';
    if (quotedPassword) pwd = pwd.substr(1, pwd.size() - 2);
    if (pwd.empty()) throw invalid;
    for (char c : pwd) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || u < 0x20 || u == 0x7f || (!quotedPassword && (space(c) || c == ','))) throw invalid;
    }
    std::string roleName;
    const bool quotedRole = role.size() >= 2 && role.front() == '"' && role.back() == '"';
    if (quotedRole)
        roleName = std::string(role.substr(1, role.size() - 2));
    else
        roleName = upper(role);
    for (char c : roleName)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '#')) throw invalid;
    return SetRole{roleName, quotedRole, std::string(pwd)};
}

std::string translateSetRole(std::string_view sql) {
    const SetRole r = parseSetRole(sql);
    std::string out = "SELECT zdb_set_role('" + r.role + "','";
    for (char c : r.password) {
        if (c == '\'') out += '\'';
        out += c;
    }
    return out + "')";
}

} // namespace detail

Translation translate(std::string_view oracleSql, const Catalog& catalog, Target target, const BindShape* shape) {
    Translation tr;
    if (detail::isSetRole(oracleSql)) {
        // On a server the password travels as a bound value ($1), never in the statement's text.
        if (target == Target::Postgres) {
            const detail::SetRole r = detail::parseSetRole(oracleSql);
            // the server checks the password and names the role whose rights the session then takes
            tr.statements.push_back("SELECT zdb.set_role('" + r.role + "', $1)");
        } else {
            tr.statements.push_back(detail::translateSetRole(oracleSql));
        }
        return tr;
    }
    const auto tokens = detail::tokenize(oracleSql);
    const detail::Parsed parsed = detail::parse(tokens);
    for (const detail::Statement& st : parsed.statements) {
        std::string s = detail::emitStatement(st, catalog, tr, target, shape);
        if (!s.empty()) tr.statements.push_back(std::move(s));
    }
    if (parsed.isBlock) {
        tr.returnsRows = false;
        tr.resultKinds.clear();
    }
    return tr;
}

} // namespace zdb::oracle
