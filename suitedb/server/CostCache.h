#pragma once
// Value per kilogram of each box's product, kept per connection so the stock query can call the
// cost function once per box without a lookup statement each time.

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

struct sqlite3;

namespace suitedb {

class CostCache {
public:
    explicit CostCache(sqlite3* db);

    // Creates temporary triggers that tell the cache when boxes or costs change on this
    // connection. Does nothing when the tables do not exist yet.
    void watchTables();

    // Value per kg of box `box`, nothing when the box is unknown or its product has no cost.
    // Throws std::runtime_error with SQLite's message when the data cannot be read.
    std::optional<double> value(std::int64_t box);

    // Called by the triggers: a box or a cost changed on this connection.
    void invalidate() { ++ownChanges_; }

    // How many times the cache was (re)built; lets tests see that it is reused.
    std::uint64_t builds() const { return builds_; }

private:
    bool stale();
    void rebuild();
    bool triggersPresent();
    // Whole-numbered boxes matching condition, with their product's cost (kNoCost in the source).
    std::vector<std::pair<std::int64_t, double>> read(const char* condition);

    sqlite3* db_;
    bool built_ = false;
    bool trustTriggers_ = false;
    std::uint64_t ownChanges_ = 0;
    std::uint64_t ownChangesAtBuild_ = 0;
    unsigned fileVersion_ = 0;
    long long totalChanges_ = -1;
    long long otherVersion_ = -1;
    long long schemaVersion_ = -1;
    std::uint64_t builds_ = 0;
    std::int64_t first_ = 0;
    std::unordered_map<std::int64_t, double> costs_; // by product
    std::vector<double> dense_; // indexed by box - first_
    std::unordered_map<std::int64_t, double> sparse_;
    bool historyLoaded_ = false; // the boxes out of stock are cached too
};

} // namespace suitedb
