#include "suitedb/server/CostCache.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace suitedb {
namespace {

constexpr const char* kTriggerNames =
    "('suitedb_cost_box_ins','suitedb_cost_box_upd','suitedb_cost_ins','suitedb_cost_upd','suitedb_cost_del')";

// Box inserts and changes of a box's product or number, and any change of a cost, make the cache
// stale. Deleted boxes need no rebuild: nobody asks for them, and a new box with the same number
// fires the insert trigger.
constexpr const char* kTriggers = R"SQL(
CREATE TEMP TRIGGER IF NOT EXISTS suitedb_cost_box_ins AFTER INSERT ON main.zepra_pcp__lote_entrada
BEGIN SELECT suitedb__cost_cache_changed(); END;
CREATE TEMP TRIGGER IF NOT EXISTS suitedb_cost_box_upd
AFTER UPDATE OF NUMERO_CAIXA, SEQUENCIAL_PRODUTO ON main.zepra_pcp__lote_entrada
BEGIN SELECT suitedb__cost_cache_changed(); END;
CREATE TEMP TRIGGER IF NOT EXISTS suitedb_cost_ins AFTER INSERT ON main.zepra_cst__custo_produto_acabado
BEGIN SELECT suitedb__cost_cache_changed(); END;
CREATE TEMP TRIGGER IF NOT EXISTS suitedb_cost_upd AFTER UPDATE ON main.zepra_cst__custo_produto_acabado
BEGIN SELECT suitedb__cost_cache_changed(); END;
CREATE TEMP TRIGGER IF NOT EXISTS suitedb_cost_del AFTER DELETE ON main.zepra_cst__custo_produto_acabado
BEGIN SELECT suitedb__cost_cache_changed(); END;
)SQL";

class Statement {
public:
    Statement(sqlite3* db, const std::string& sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt_, nullptr) != SQLITE_OK) fail();
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool step() {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) fail();
        return false;
    }
    sqlite3_stmt* get() const { return stmt_; }

private:
    [[noreturn]] void fail() { throw std::runtime_error(sqlite3_errmsg(db_)); }
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// Cache cells: a box not read yet, and a box whose product has no cost.
constexpr double kUnknown = std::numeric_limits<double>::quiet_NaN();
constexpr double kNoCost = -std::numeric_limits<double>::infinity();

long long singleInteger(sqlite3* db, const std::string& sql) {
    Statement s(db, sql);
    return s.step() ? sqlite3_column_int64(s.get(), 0) : 0;
}

} // namespace

CostCache::CostCache(sqlite3* db) : db_(db) {}

void CostCache::watchTables() {
    const long long tables = singleInteger(
        db_, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN "
             "('zepra_pcp__lote_entrada', 'zepra_cst__custo_produto_acabado')");
    if (tables != 2) return;
    char* message = nullptr;
    // Without the triggers the cache still works, rebuilding after every write of this connection.
    if (sqlite3_exec(db_, kTriggers, nullptr, nullptr, &message) != SQLITE_OK) sqlite3_free(message);
}

bool CostCache::triggersPresent() {
    return singleInteger(db_, std::string("SELECT count(*) FROM sqlite_temp_master WHERE type = 'trigger' "
                                          "AND name IN ") +
                                  kTriggerNames) == 5;
}

bool CostCache::stale() {
    if (!built_) return true;
    unsigned fileVersion = 0;
    // The file's version is current only inside a read transaction; a call outside one (a statement
    // that reads no table) takes the full check below.
    const bool known = sqlite3_txn_state(db_, "main") != SQLITE_TXN_NONE &&
                       sqlite3_file_control(db_, "main", SQLITE_FCNTL_DATA_VERSION, &fileVersion) == SQLITE_OK;
    // Row changes of this connection move total_changes at once, even inside a transaction, where the
    // file's version moves only at commit.
    const long long total = sqlite3_total_changes64(db_);
    if (known && fileVersion == fileVersion_ && total == totalChanges_ && ownChanges_ == ownChangesAtBuild_)
        return false;
    // Something was written: by another connection (data_version moves), by a schema change, or by
    // this connection, which the triggers report when it touches boxes or costs. A write rolled back
    // after the cache was rebuilt inside its transaction is not seen; the suite's screens never do that.
    fileVersion_ = fileVersion;
    totalChanges_ = total;
    const long long other = singleInteger(db_, "PRAGMA main.data_version");
    const long long schema = singleInteger(db_, "PRAGMA main.schema_version");
    if (other != otherVersion_ || schema != schemaVersion_) return true;
    if (!trustTriggers_) return true;
    return ownChanges_ != ownChangesAtBuild_;
}

void CostCache::rebuild() {
    ownChangesAtBuild_ = ownChanges_;
    sqlite3_file_control(db_, "main", SQLITE_FCNTL_DATA_VERSION, &fileVersion_);
    totalChanges_ = sqlite3_total_changes64(db_);
    otherVersion_ = singleInteger(db_, "PRAGMA main.data_version");
    schemaVersion_ = singleInteger(db_, "PRAGMA main.schema_version");
    trustTriggers_ = triggersPresent();

    costs_.clear();
    {
        Statement s(db_, "SELECT SEQUENCIAL_PRODUTO, VALOR_KG FROM zepra_cst__custo_produto_acabado "
                         "WHERE VALOR_KG IS NOT NULL");
        while (s.step()) costs_[sqlite3_column_int64(s.get(), 0)] = sqlite3_column_double(s.get(), 1);
    }
    dense_.clear();
    sparse_.clear();
    historyLoaded_ = false;
    // The boxes in stock, read from the stock index: the build follows the stock, not the history. Only
    // whole box numbers are cached; others take the slow path.
    const auto boxes = read("EXPEDIDO = 0 AND CANCELADO = 0");
    std::int64_t low = std::numeric_limits<std::int64_t>::max();
    std::int64_t high = std::numeric_limits<std::int64_t>::min();
    for (const auto& [number, value] : boxes) {
        low = std::min(low, number);
        high = std::max(high, number);
    }
    if (!boxes.empty() && static_cast<std::uint64_t>(high - low) <= boxes.size() * 4 + 1024) {
        first_ = low;
        dense_.assign(static_cast<size_t>(high - low + 1), kUnknown);
        for (const auto& [number, value] : boxes) dense_[static_cast<size_t>(number - low)] = value;
    } else {
        sparse_.reserve(boxes.size());
        for (const auto& [number, value] : boxes) sparse_.emplace(number, value);
    }
    built_ = true;
    ++builds_;
}

std::vector<std::pair<std::int64_t, double>> CostCache::read(const char* condition) {
    std::vector<std::pair<std::int64_t, double>> boxes;
    Statement s(db_, std::string("SELECT NUMERO_CAIXA, SEQUENCIAL_PRODUTO FROM zepra_pcp__lote_entrada "
                                 "WHERE typeof(NUMERO_CAIXA) = 'integer' AND ") +
                         condition);
    while (s.step()) {
        const auto cost = costs_.find(sqlite3_column_int64(s.get(), 1));
        boxes.emplace_back(sqlite3_column_int64(s.get(), 0), cost == costs_.end() ? kNoCost : cost->second);
    }
    return boxes;
}

std::optional<double> CostCache::value(std::int64_t box) {
    if (stale()) rebuild();
    double v = kUnknown;
    if (!dense_.empty()) {
        if (box >= first_ && box - first_ < static_cast<std::int64_t>(dense_.size()))
            v = dense_[static_cast<size_t>(box - first_)];
    } else if (const auto it = sparse_.find(box); it != sparse_.end()) {
        v = it->second;
    }
    if (std::isnan(v)) {
        // A box out of stock (a base-date position): the rest of the boxes, once per build.
        if (!historyLoaded_) {
            for (const auto& [number, value] : read("(EXPEDIDO = 0 AND CANCELADO = 0) IS NOT 1"))
                if (number < first_ || number - first_ >= static_cast<std::int64_t>(dense_.size()))
                    sparse_.emplace(number, value);
                else
                    dense_[static_cast<size_t>(number - first_)] = value;
            historyLoaded_ = true;
        }
        const auto it = sparse_.find(box);
        if (!dense_.empty() && box >= first_ && box - first_ < static_cast<std::int64_t>(dense_.size()))
            v = dense_[static_cast<size_t>(box - first_)];
        else if (it != sparse_.end())
            v = it->second;
    }
    if (std::isnan(v) || v == kNoCost) return std::nullopt;
    return v;
}

} // namespace suitedb
