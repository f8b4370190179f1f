#pragma once
// The result of translating one Oracle statement, and the error raised for anything outside the dialect.

#include "oracle/ValueKind.h"

#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace zdb::oracle {

struct Translation {
    std::vector<std::string> statements; // SQLite statements; several for an anonymous block, run in order
    bool returnsRows = false;            // a query (SELECT / WITH), as opposed to DML, a block or SET ROLE
    std::map<int, ValueKind> bindKinds;  // placeholder ?N -> kind that Oracle would convert a bound TEXT value to here
    // Per result column when inferable (SYSDATE, TRUNC(date), a DATE column, numbers, texts), else Unknown.
    // Empty when the select list holds a star: the columns are then only known once the statement is prepared.
    std::vector<ValueKind> resultKinds;
    // Placeholders compared with a number literal (":FLAG = 1"): once their values are known the statement can
    // be translated for them, its dead branches and the outer joins only those needed left out.
    std::set<int> shapeParams;
};

// Values of shape placeholders that a translation may rely on, by ?N: a number, or nullopt for NULL. A
// placeholder bound to anything else (a text, a date) is left out and stays a placeholder.
using BindShape = std::map<int, std::optional<double>>;

// Message names the construct; it never carries the text of a SET ROLE statement.
class TranslationError : public std::runtime_error {
    using runtime_error::runtime_error;
};

} // namespace zdb::oracle
