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

void Session::setBackend(std::unique_ptr<Backend> backend) { backend_ = std::move(backend); }

Handle Session::openConnection(const ParamList& params) {
    if (!backend_)
        return openConnection(BackendRegistry::instance().resolve(params.value(QStringLiteral("SERVER NAME"))), params);
    return adopt(secrets::connectKeepingSecrets(*backend_, params));
}

Handle Session::openConnection(const ServerAddress& server, ParamList params) {
    params.setValue(QStringLiteral("SERVER NAME"), server.name);
    return adopt(secrets::connectKeepingSecrets(*server.backend, params));
}

Handle Session::adopt(std::unique_ptr<ConnectionBackend> backendConnection) {
    // Held tracked: closing the connection then releases the statements still prepared on it.
    auto conn = std::make_unique<TrackedConnection>(std::move(backendConnection));
    const Handle h = nextHandle_++;
    connections_.emplace(h, std::move(conn));
    return h;
}

ConnectionBackend* Session::connection(Handle handle) const {
    auto it = connections_.find(handle);
    return it == connections_.end() ? nullptr : it->second.get();
}

void Session::closeConnection(Handle handle) { connections_.erase(handle); }

void Session::registerDatabase(Database* db) {
    if (std::find(databases_.begin(), databases_.end(), db) == databases_.end()) databases_.push_back(db);
}

void Session::unregisterDatabase(Database* db) { std::erase(databases_, db); }

Database* Session::findDatabase(const QString& alias) const {
    for (Database* db : databases_)
        if (db->aliasName().compare(alias, Qt::CaseInsensitive) == 0) return db;
    return nullptr;
}

} // namespace zdb
