/*
 * Answers each look-up from one of two maps, filling it by translate() on a miss. The plain get()
 * keys on the statement text alone; the one with a shape calls it first, because a shaped
 * translation borrows column kinds and shape placeholders from the general one. SET ROLE goes
 * round both maps.
 */
#include "oracle/TranslationCache.h"

#include "oracle/SetRole.h"
#include "oracle/Translator.h"

#include <cstdio>

namespace zdb::oracle {

const Translation& TranslationCache::get(std::string_view sql, const Catalog& catalog) {
    // Reset on every call, so a look-up of an ordinary statement also drops what the last SET ROLE
    // left here.
    uncached_ = Translation{};
    if (detail::isSetRole(sql)) {
        uncached_ = translate(sql, catalog, target_);
        return uncached_;
    }
    auto it = entries_.find(std::string(sql));
    if (it != entries_.end()) return it->second;
    Translation tr = translate(sql, catalog, target_);
    return entries_.emplace(std::string(sql), std::move(tr)).first->second;
}

const Translation& TranslationCache::get(std::string_view sql, const Catalog& catalog, const BindShape& shape) {
    const Translation& general = get(sql, catalog);
    if (shape.empty() || detail::isSetRole(sql)) return general;
    // BindShape is ordered by placeholder, so equal shapes give equal keys: {1: 1.0, 2: NULL}
    // appends "1=0x1p+0" and "2=", each after a separator.
    std::string key(sql);
    for (const auto& [n, v] : shape) {
        key += '\x1f' + std::to_string(n) + '=';
        if (v) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%a", *v); // exact
            key += buf;
        }
    }
    auto it = shaped_.find(key);
    if (it != shaped_.end()) return it->second;
    Translation tr = translate(sql, catalog, target_, &shape);
    tr.resultKinds = general.resultKinds;
    tr.shapeParams = general.shapeParams;
    // a placeholder the shape left out of the text is still bound: it keeps the kind it has elsewhere
    tr.bindKinds.insert(general.bindKinds.begin(), general.bindKinds.end());
    return shaped_.emplace(std::move(key), std::move(tr)).first->second;
}

void TranslationCache::clear() {
    entries_.clear();
    shaped_.clear();
    uncached_ = Translation{};
}

} // namespace zdb::oracle
