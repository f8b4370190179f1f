/*
 * Gives C callers a flat interface to the default session, with connections passed as handles.
 * Connecting, executing and disconnecting run inside one wrapper that turns exceptions into a
 * return code and a per-thread text. That text must be read on the thread that failed, before its
 * next such call clears it.
 */
#include "zdb.h"

#include "DbError.h"
#include "EntryPointOutcome.h"
#include "ParamScanner.h"
#include "Session.h"
#include "backend/Backend.h"

#include <string>

namespace {
thread_local std::string lastError;

template <class F> int guarded(F&& f) {
    lastError.clear();
    try {
        return f();
    } catch (const zdb::DbError& e) {
        lastError = e.message().toStdString();
    } catch (const std::exception& e) {
        lastError = e.what();
    } catch (...) {
        lastError = "unknown error";
    }
    return -1;
}
} // namespace

extern "C" {

zdb_handle zdb_connect(const char* params) {
    // Stays 0 when opening throws: the wrapper's -1 is dropped here, so 0 is the caller's sign of
    // failure.
    zdb_handle h = 0;
    guarded([&] {
        h = zdb::Session::defaultSession().openConnection(zdb::ParamList::fromText(QString::fromUtf8(params ? params : "")));
        return 0;
    });
    return h;
}

int zdb_execute(zdb_handle handle, const char* sql, int count, const char* const* values) {
    return guarded([&] {
        zdb::ConnectionBackend* c = zdb::Session::defaultSession().connection(handle);
        if (!c) throw zdb::DbError(QStringLiteral("Invalid database handle %1").arg(handle), zdb::DbError::Kind::Engine);
        const zdb::ScannedSql scanned = zdb::scanParameters(QString::fromUtf8(sql ? sql : ""));
        // Checked before the loop reads the array: two names with one value give "Statement has 2
        // parameters, 1 values given" and -1.
        if (scanned.names.size() != count)
            throw zdb::DbError(QStringLiteral("Statement has %1 parameters, %2 values given").arg(scanned.names.size()).arg(count),
                               zdb::DbError::Kind::Engine);
        std::vector<zdb::BoundValue> bound;
        for (int i = 0; i < count; ++i) {
            if (values[i])
                bound.push_back({zdb::ParamType::String, QString::fromUtf8(values[i])});
            else
                bound.push_back({zdb::ParamType::Null, {}});
        }
        auto stmt = c->prepare(scanned.sql);
        stmt->execute(bound);
        // Rows are discarded, but fetching them matters: the embedded backend steps a query only
        // in fetch(), so without this loop its run-time errors would go unnoticed.
        if (stmt->returnsRows())
            while (stmt->fetch()) {
            }
        stmt->close();
        return 0;
    });
}

const char* zdb_last_error(void) { return lastError.c_str(); }

int zdb_plugin_failed(void) { return zdb::entrypoint::lastFailed() ? 1 : 0; }

const char* zdb_plugin_message(void) {
    // Keeps the characters alive after the return; the pointer holds until this thread calls
    // again.
    thread_local std::string message;
    message = zdb::entrypoint::lastMessage().toStdString();
    return message.c_str();
}

int zdb_disconnect(zdb_handle handle) {
    return guarded([&] {
        // One step: a handle another thread closes meanwhile is unknown here, not closed twice.
        if (!zdb::Session::defaultSession().closeConnection(handle))
            throw zdb::DbError(QStringLiteral("Invalid database handle %1").arg(handle), zdb::DbError::Kind::Engine);
        return 0;
    });
}
}
