#pragma once
// Translations kept by statement text; one cache per connection (thread-compatible, not thread-safe).

#include "oracle/Catalog.h"
#include "oracle/Target.h"
#include "oracle/Translation.h"

#include <string>
#include <string_view>
#include <unordered_map>

namespace zdb::oracle {

class TranslationCache {
public:
    explicit TranslationCache(Target target = Target::Sqlite) : target_(target) {}
    // Translation of SQL, translated on first use. Throws TranslationError (failures are not cached).
    // The reference stays valid until clear(); a SET ROLE statement is never kept (it carries a password):
    // its translation is valid only until the next call of get() or clear().
    const Translation& get(std::string_view sql, const Catalog& catalog);
    // Translation of SQL for the values of its shape placeholders in SHAPE, kept per statement and shape. Its
    // result kinds are the general translation's, so a column keeps its type whatever the values.
    const Translation& get(std::string_view sql, const Catalog& catalog, const BindShape& shape);
    // Forgets every translation (after the schema changed).
    void clear();
    std::size_t size() const { return entries_.size(); }

private:
    std::unordered_map<std::string, Translation> entries_;
    std::unordered_map<std::string, Translation> shaped_; // by statement and shape
    Translation uncached_;
    Target target_;
};

} // namespace zdb::oracle
