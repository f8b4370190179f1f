#pragma once
// The values of a statement's shape placeholders, as a translation for them may rely on.

#include "Backend.h"
#include "oracle/Translation.h"

#include <set>
#include <vector>

namespace zdb {

// Numbers by value and NULLs; a placeholder bound to anything else is left out, so it stays a placeholder.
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
