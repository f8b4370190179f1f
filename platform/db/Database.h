#pragma once
#include "ParamList.h"
#include "Session.h"

#include <QString>
#include <functional>
#include <vector>

namespace zdb {

class Query;

// A database component: serves an alias to queries, in any letter case. It either works on a connection
// handle attached from outside (the host's) or opens a connection of its own from its parameter list.
class Database {
public:
    explicit Database(const QString& aliasName = {});
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const QString& aliasName() const { return alias_; }
    void setAliasName(const QString& alias) { alias_ = alias; }
    const QString& driverName() const { return driver_; }
    void setDriverName(const QString& driver) { driver_ = driver; }
    ParamList& params() { return params_; }
    const ParamList& params() const { return params_; }

    // Runs after the component opened a connection of its own, never on attach.
    std::function<void(Database&)> afterConnect;

    bool connected() const { return handle_ != 0; }
    Handle handle() const { return handle_; }
    bool ownsConnection() const { return owns_; }

    // Works on HANDLE from now on; the caller keeps owning it. Raises for an unknown handle.
    void attach(Handle handle);
    // Lets go of an attached handle without closing the connection behind it.
    void detach();
    // Opens a connection of its own with the parameter list and runs afterConnect; a failure there
    // closes the new connection again and propagates.
    void open();
    // Closes the datasets open on it, then its own connection (an attached one is only let go).
    void close();
    void closeDatasets();

    // The connection, opening one of its own when not connected.
    ConnectionBackend& connection();

    void registerDataset(Query* q);
    void unregisterDataset(Query* q);
    int datasetCount() const { return static_cast<int>(datasets_.size()); }

private:
    QString alias_;
    QString driver_ = QStringLiteral("ORACLE");
    ParamList params_;
    Handle handle_ = 0;
    bool owns_ = false;
    std::vector<Query*> datasets_;
};

} // namespace zdb
