/*
 * Lets the engine get hold of a SQLite connection that a driver in the same process opened.
 * Constructing an Attachment puts a random token in a process-wide map; when the driver runs
 * statement(), sqlAttach looks the token up and writes its connection's handle into the shared
 * Claim, where db() finds it. installAttachFunction must have run on that connection first, and
 * done() comes last, since it removes the function.
 */
#include "sqlite/Attachment.h"

#include <QRandomGenerator>
#include <dlfcn.h>
#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <mutex>

namespace zdb::sqlite {

struct Attachment::Claim {
    std::string token;
    sqlite3* db = nullptr;
};

namespace {

std::mutex claimsMutex;
// Weak pointers, so the map does not keep a claim alive; hold claimsMutex for each access.
std::map<std::string, std::weak_ptr<Attachment::Claim>>& claims() {
    static std::map<std::string, std::weak_ptr<Attachment::Claim>> open;
    return open;
}

// 128 random bits from the system's generator, as hex.
std::string freshToken() {
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    char text[33];
    std::snprintf(text, sizeof text, "%08x%08x%08x%08x", words[0], words[1], words[2], words[3]);
    return text;
}

void sqlAttach(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const char* token = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    std::shared_ptr<Attachment::Claim> claim;
    {
        // Lookup and erase under one lock let only one of two calls with the same token succeed. A
        // NULL argument finds nothing.
        const std::lock_guard lock(claimsMutex);
        const auto it = token ? claims().find(token) : claims().end();
        if (it != claims().end()) {
            // The shared pointer keeps the Claim alive for the write below even if its Attachment
            // is destroyed meanwhile.
            claim = it->second.lock();
            claims().erase(it); // good for one call
        }
    }
    // a connection the engine did not ask for would run without a session behind it
    if (!claim) {
        sqlite3_result_error(ctx, "ORA-12154: this connection was not opened by the engine", -1);
        return;
    }
    claim->db = sqlite3_context_db_handle(ctx);
    sqlite3_result_int(ctx, 1);
}

} // namespace

Attachment::Attachment() : claim_(std::make_shared<Claim>()) {
    claim_->token = freshToken();
    const std::lock_guard lock(claimsMutex);
    claims()[claim_->token] = claim_;
}

Attachment::~Attachment() {
    const std::lock_guard lock(claimsMutex);
    claims().erase(claim_->token);
}

std::string Attachment::statement() const {
    return "SELECT zdb_attach('" + claim_->token + "')";
}

sqlite3* Attachment::db() const {
    return claim_->db;
}

void Attachment::done() {
    // the driver has finished the statement by now, so the function may be taken away
    if (claim_->db)
        sqlite3_create_function_v2(claim_->db, "zdb_attach", 1, SQLITE_UTF8, nullptr, nullptr, nullptr,
                                   nullptr, nullptr);
}

int installAttachFunction(sqlite3* db, char** error) {
    const int rc = sqlite3_create_function_v2(db, "zdb_attach", 1, SQLITE_UTF8, nullptr, sqlAttach, nullptr,
                                              nullptr, nullptr);
    if (rc != SQLITE_OK && error) *error = sqlite3_mprintf("%s", sqlite3_errmsg(db));
    return rc;
}

// The address of a function in this library leads dladdr to the library's path: "/opt/a/lib.so"
// gives "/opt/a/libzdbsqliteodbc.so", and a path without a slash gives "./libzdbsqliteodbc.so".
std::string extensionPath() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&installAttachFunction), &info) == 0 || !info.dli_fname) return {};
    std::string dir = info.dli_fname;
    const auto slash = dir.rfind('/');
    dir = slash == std::string::npos ? std::string(".") : dir.substr(0, slash);
    return dir + "/libzdbsqliteodbc.so";
}

} // namespace zdb::sqlite
