#pragma once
// What every backend that translates the suite's SQL does with the dialect adapter: the translation of a
// statement (for the values of its shape placeholders when known), with the adapter's refusals as the suite's
// error, and the values a translation for them may rely on.

#include "Backend.h"
#include "DbError.h"
#include "oracle/SetRole.h"
#include "oracle/TranslationCache.h"

#include <QString>
#include <set>
#include <string>
#include <vector>

namespace zdb {

// The translation of SQL from CACHE, or with SHAPE the one for those values. A statement outside the
// dialect raises "invalid SQL statement", naming the construct.
inline const oracle::Translation& translationOf(oracle::TranslationCache& cache, const oracle::Catalog& catalog,
                                                const std::string& sql, const oracle::BindShape* shape = nullptr) {
    try {
        return shape ? cache.get(sql, catalog, *shape) : cache.get(sql, catalog);
    } catch (const oracle::TranslationError& e) {
        throw DbError(QStringLiteral("ORA-00900: invalid SQL statement: %1").arg(QString::fromUtf8(e.what())));
    }
}

// The password of a SET ROLE statement, to be bound rather than written; "" for any other statement.
inline std::string setRolePassword(const std::string& sql) {
    try {
        return oracle::detail::isSetRole(sql) ? oracle::detail::parseSetRole(sql).password : std::string();
    } catch (const oracle::TranslationError& e) {
        throw DbError(QStringLiteral("ORA-00900: invalid SQL statement: %1").arg(QString::fromUtf8(e.what())));
    }
}

// The role a SET ROLE statement names (as the server keeps it), "" for any other statement.
inline std::string setRoleName(const std::string& sql) {
    try {
        return oracle::detail::isSetRole(sql) ? oracle::detail::parseSetRole(sql).role : std::string();
    } catch (const oracle::TranslationError& e) {
        throw DbError(QStringLiteral("ORA-00900: invalid SQL statement: %1").arg(QString::fromUtf8(e.what())));
    }
}

// The values of a statement's shape placeholders, as a translation for them may rely on: numbers by value and
// NULLs; a placeholder bound to anything else is left out, so it stays a placeholder.
inline oracle::BindShape bindShapeOf(const std::set<int>& params, const std::vector<BoundValue>& values) {
    oracle::BindShape shape;
    for (int n : params) {
        if (n < 1 || n > static_cast<int>(values.size())) continue;
        const BoundValue& b = values[static_cast<std::size_t>(n - 1)];
        // the empty text is NULL on the server
        if (b.type == ParamType::Null || b.value.isNull() || (b.type == ParamType::String && b.value.toString().isEmpty()))
            shape.emplace(n, std::nullopt);
        else if (b.type == ParamType::Float || b.type == ParamType::Integer)
            shape.emplace(n, b.value.toDouble());
    }
    return shape;
}

} // namespace zdb
