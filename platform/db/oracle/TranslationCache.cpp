#include "oracle/TranslationCache.h"

#include "oracle/SetRole.h"
#include "oracle/Translator.h"

namespace zdb::oracle {

const Translation& TranslationCache::get(std::string_view sql, const Catalog& catalog) {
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

void TranslationCache::clear() {
    entries_.clear();
    uncached_ = Translation{};
}

} // namespace zdb::oracle
