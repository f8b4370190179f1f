#pragma once
#include "ParamList.h"
#include "backend/Backend.h"
#include "backend/ServerAddress.h"

#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace zdb {

class Database;
using Handle = std::int32_t;

// The process-wide default session "Default": the open connections, each known by a 32-bit handle, and the
// database components, found by alias in any letter case. Host and plug-in share it through libzdb.so.
// Any thread may open and close connections at once; one connection is used by one thread at a time.
class Session {
public:
    static Session& defaultSession();
    QString name() const { return QStringLiteral("Default"); }

    // Opens a connection with PARAMS ("SERVER NAME" is the database; "USER NAME", "PASSWORD") on the backend
    // the registry has for its server name. Raises DbError with the server's message when it cannot connect.
    Handle openConnection(const ParamList& params);
    // The same on the backend SERVER names, its "SERVER NAME" taken from SERVER.
    Handle openConnection(const ServerAddress& server, ParamList params);
    ConnectionBackend* connection(Handle handle) const; // nullptr for an unknown handle
    // False for an unknown handle (one already closed included). Statements still prepared on the connection
    // are released first and fail with "ORA-03114" from then on.
    bool closeConnection(Handle handle);
    int connectionCount() const;

    // For tests of the engine against a fake server: BACKEND serves every connection opened by its parameters
    // instead of the registered backends (nullptr: the registered ones again).
    void setBackend(std::unique_ptr<Backend> backend);

    void registerDatabase(Database* db);
    void unregisterDatabase(Database* db);
    Database* findDatabase(const QString& alias) const;

private:
    Session();
    Handle adopt(std::unique_ptr<ConnectionBackend> conn);
    // Guards the members below, never held while a server is reached.
    mutable std::mutex lock_;
    std::shared_ptr<Backend> backend_;
    std::map<Handle, std::unique_ptr<ConnectionBackend>> connections_;
    Handle nextHandle_ = 1;
    std::vector<Database*> databases_;
};

} // namespace zdb
