#pragma once
// One suite database session on either backend, for tests that run alike on both: the embedded file
// with the server routines installed, or a database on the test cluster with the session set up as
// the engine does it (private objects, role). Statements name the suite's objects in braces,
// "{ZEPRA.PKG_ERRO.MENSAGEM_ERRO}", and bind with "?"; each store writes them its own way.

#include "libpq/PgLink.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace suitedb::test {

using Cell = zdb::libpq::Cell; // text as the store gives it, nothing for NULL
using Rows = zdb::libpq::Rows;

class Store {
public:
    virtual ~Store() = default;
    // Runs one statement; fails the test on error.
    Rows rows(const std::string& sql, const std::vector<Cell>& params = {});
    Cell value(const std::string& sql, const std::vector<Cell>& params = {});
    double number(const std::string& sql, const std::vector<Cell>& params = {});
    void exec(const std::string& sql, const std::vector<Cell>& params = {}) { rows(sql, params); }
    // The store's message when the statement fails, nothing when it works.
    std::optional<std::string> error(const std::string& sql, const std::vector<Cell>& params = {});
    // A date "YYYY-MM-DD[ HH:MI:SS]" as this store compares it with a DATE column when bound.
    virtual std::string date(const std::string& iso) = 0;
    // Whether ZEPRA.ZEPRA_SESSION and its kind are private to each session on this store.
    virtual bool privateSessionTables() = 0;

protected:
    virtual Rows run(const std::string& sql, const std::vector<Cell>& params) = 0;
};

// The backends of this build that tests run on, by name: "embedded", and "postgresql" when the test
// cluster is there (EST_PG_URI).
std::vector<std::string> storeKinds();

// A database of the demo plant (20000 boxes, seed 1, today 30/06/2025) of its own, and sessions on it.
class StoreDatabase {
public:
    explicit StoreDatabase(const std::string& kind);
    ~StoreDatabase();
    // A session as USER (upper case, as the suite names users), with the application role set.
    std::unique_ptr<Store> session(const std::string& user = "ZEPRA_DEMO");
    const std::string& kind() const { return kind_; }

private:
    std::string kind_;
    std::string target_; // file or URI
    std::string dir_;
};

} // namespace suitedb::test
