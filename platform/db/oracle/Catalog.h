#pragma once
// What the translator may ask of the database it translates for.

#include "oracle/ValueKind.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zdb::oracle {

// A routine the server computes from one row of a table, found by a column of its argument's row: a statement
// may read it through a join by that column instead of calling it once per row. ROUTINE(source.ARGUMENT) is
// JOIN_OBJECT.VALUE of the row whose JOIN_KEY equals source.SOURCE_KEY (NULL when there is none). With no
// JOIN_OBJECT it is source.VALUE: a view that joins the value where it costs least (once per product, say, not
// once per box) carries it as a column of its own.
struct RoutineJoin {
    std::string joinObject; // the suite's name, "ZEPRA_CST.CUSTO_PRODUTO_ACABADO"; "" for the source itself
    std::string joinKey;
    std::string sourceKey;
    std::string value;
};

class Catalog {
public:
    virtual ~Catalog() = default;
    // Kind of column COLUMN (upper case) of object OBJECT (SQLite name, "zepra_ven__linha"); nullopt if unknown.
    virtual std::optional<ValueKind> columnKind(std::string_view object, std::string_view column) const = 0;
    // The session's own copy of ORACLE_NAME ("ZEPRA.ZEPRA_SESSION") when the server keeps that object private to
    // each session ("pg_temp.zepra_session"); "" otherwise.
    virtual std::string sessionObject(std::string_view /*oracleName*/) const { return {}; }
    // True when COLUMNS (upper case) include every column of a unique key of table OBJECT, so that equality on
    // them matches at most one row. False when unknown.
    virtual bool isUniqueKey(std::string_view /*object*/, const std::vector<std::string>& /*columns*/) const {
        return false;
    }
    // True when column COLUMN (upper case) of table OBJECT is declared NOT NULL; false when unknown.
    virtual bool isNotNull(std::string_view /*object*/, std::string_view /*column*/) const { return false; }
    // The query view OBJECT (SQLite name) stands for, as the database keeps it, from its SELECT on; "" when
    // OBJECT is no view, names its own columns, or is unknown.
    virtual std::string viewQuery(std::string_view /*object*/) const { return {}; }
    // How routine ROUTINE ("ZEPRA_CST.PKG.FUNC") reads a table when its argument is column ARGUMENT of object
    // SOURCE (the suite's name, "ZEPRA.V_POSICAO_ETIQUETA"), as the server declares it; nullopt otherwise.
    virtual std::optional<RoutineJoin> routineJoin(std::string_view /*routine*/, std::string_view /*source*/,
                                                   std::string_view /*argument*/) const {
        return std::nullopt;
    }
};

// Routine joins by "ROUTINE|SOURCE|ARGUMENT", as the catalogs keep them.
using RoutineJoins = std::map<std::string, RoutineJoin>;

inline std::string routineJoinKey(std::string_view routine, std::string_view source, std::string_view argument) {
    return std::string(routine) + '|' + std::string(source) + '|' + std::string(argument);
}

inline std::optional<RoutineJoin> findRoutineJoin(const RoutineJoins& joins, std::string_view routine,
                                                  std::string_view source, std::string_view argument) {
    const auto it = joins.find(routineJoinKey(routine, source, argument));
    if (it == joins.end()) return std::nullopt;
    return it->second;
}

// True when COLUMNS include every column of one of KEYS.
inline bool coversKey(const std::vector<std::vector<std::string>>& keys, const std::vector<std::string>& columns) {
    return std::any_of(keys.begin(), keys.end(), [&](const std::vector<std::string>& key) {
        return std::all_of(key.begin(), key.end(), [&](const std::string& c) {
            return std::find(columns.begin(), columns.end(), c) != columns.end();
        });
    });
}

} // namespace zdb::oracle
