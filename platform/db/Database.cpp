/*
 * Ties an alias to a session connection that is either borrowed through attach or opened here from
 * the parameter list; owns_ records which. Whenever a handle is let go, the registered datasets
 * are closed first, and the connection behind it is closed only if it is owned. connection() opens
 * on demand and looks the handle up afresh on each call.
 */
#include "Database.h"

#include "DbError.h"
#include "Query.h"

#include <algorithm>

namespace zdb {

Database::Database(const QString& aliasName) : alias_(aliasName) { Session::defaultSession().registerDatabase(this); }

Database::~Database() {
    close();
    Session::defaultSession().unregisterDatabase(this);
}

void Database::attach(Handle handle) {
    // Checked before anything is released: an unknown handle raises and leaves the present
    // connection and its datasets as they were.
    if (!Session::defaultSession().connection(handle))
        throw DbError(QStringLiteral("Invalid database handle %1").arg(handle), DbError::Kind::Engine);
    if (connected()) close();
    handle_ = handle;
    owns_ = false;
}

void Database::detach() {
    if (owns_) return close();
    closeDatasets();
    handle_ = 0;
}

void Database::open() {
    if (connected()) return;
    const Handle h = Session::defaultSession().openConnection(params_);
    // Set before the hook runs, so that connected() is already true and a call to connection()
    // inside afterConnect does not open a second time.
    handle_ = h;
    owns_ = true;
    if (afterConnect) {
        try {
            afterConnect(*this);
        } catch (...) {
            closeDatasets();
            Session::defaultSession().closeConnection(h);
            handle_ = 0;
            owns_ = false;
            throw;
        }
    }
}

void Database::close() {
    closeDatasets();
    if (owns_ && handle_) Session::defaultSession().closeConnection(handle_);
    handle_ = 0;
    owns_ = false;
}

void Database::closeDatasets() {
    // Closing unregisters, so walk a copy.
    const auto open = datasets_;
    for (Query* q : open) q->close();
}

ConnectionBackend& Database::connection() {
    if (!connected()) open();
    ConnectionBackend* c = Session::defaultSession().connection(handle_);
    // The handle was valid when attached or opened: whoever owned it has closed the connection since.
    if (!c) throw DbError(QStringLiteral("ORA-03114: not connected to ORACLE"));
    return *c;
}

void Database::registerDataset(Query* q) {
    if (std::find(datasets_.begin(), datasets_.end(), q) == datasets_.end()) datasets_.push_back(q);
}

void Database::unregisterDataset(Query* q) { std::erase(datasets_, q); }

} // namespace zdb
