/*
 * Holds the process's open connections by handle and its databases by alias, behind one mutex.
 * Opening picks a backend, connects without the lock, and lets adopt() wrap the result and file it
 * under a new handle. Databases are kept as plain pointers that the session does not own, so each
 * must be unregistered before it is destroyed.
 */
#include "Session.h"

#include "Database.h"
#include "DbError.h"
#include "TrackedConnection.h"
#include "backend/BackendRegistry.h"
#include "secrets/SecretKeepingBackend.h"

#include <algorithm>

namespace zdb {

Session& Session::defaultSession() {
    static Session session;
    return session;
}

Session::Session() = default;

void Session::setBackend(std::unique_ptr<Backend> backend) {
    const std::lock_guard<std::mutex> guard(lock_);
    backend_ = std::move(backend);
}

Handle Session::openConnection(const ParamList& params) {
    // The shared copy keeps this backend alive while connecting, even if setBackend() replaces it
    // meanwhile.
    std::shared_ptr<Backend> fake;
    {
        const std::lock_guard<std::mutex> guard(lock_);
        fake = backend_;
    }
    if (!fake)
        return openConnection(BackendRegistry::instance().resolve(params.value(QStringLiteral("SERVER NAME"))), params);
    return adopt(secrets::connectKeepingSecrets(*fake, params));
}

Handle Session::openConnection(const ServerAddress& server, ParamList params) {
    // PARAMS is a copy, so the caller's own list keeps its server name.
    params.setValue(QStringLiteral("SERVER NAME"), server.name);
    return adopt(secrets::connectKeepingSecrets(*server.backend, params));
}

Handle Session::adopt(std::unique_ptr<ConnectionBackend> backendConnection) {
    // Held tracked: closing the connection then releases the statements still prepared on it.
    auto conn = std::make_unique<TrackedConnection>(std::move(backendConnection));
    const std::lock_guard<std::mutex> guard(lock_);
    // Handles count up from 1, and closing one does not free its number for reuse.
    const Handle h = nextHandle_++;
    connections_.emplace(h, std::move(conn));
    return h;
}

// The session keeps ownership; the pointer is valid only until closeConnection() for that handle.
ConnectionBackend* Session::connection(Handle handle) const {
    const std::lock_guard<std::mutex> guard(lock_);
    auto it = connections_.find(handle);
    return it == connections_.end() ? nullptr : it->second.get();
}

bool Session::closeConnection(Handle handle) {
    std::unique_ptr<ConnectionBackend> closing;
    {
        const std::lock_guard<std::mutex> guard(lock_);
        // Taking the entry out under the lock means that of two threads closing the same handle,
        // one gets the connection and the other gets false.
        auto node = connections_.extract(handle);
        if (node.empty()) return false;
        closing = std::move(node.mapped());
    }
    // Saying goodbye to a server may take a round trip: the other threads' connections do not wait for it.
    closing.reset();
    return true;
}

int Session::connectionCount() const {
    const std::lock_guard<std::mutex> guard(lock_);
    return static_cast<int>(connections_.size());
}

void Session::registerDatabase(Database* db) {
    const std::lock_guard<std::mutex> guard(lock_);
    if (std::find(databases_.begin(), databases_.end(), db) == databases_.end()) databases_.push_back(db);
}

void Session::unregisterDatabase(Database* db) {
    const std::lock_guard<std::mutex> guard(lock_);
    std::erase(databases_, db);
}

Database* Session::findDatabase(const QString& alias) const {
    const std::lock_guard<std::mutex> guard(lock_);
    // If two databases share an alias, the one registered first is found.
    for (Database* db : databases_)
        if (db->aliasName().compare(alias, Qt::CaseInsensitive) == 0) return db;
    return nullptr;
}

} // namespace zdb
