/*
 * Opens the demo plant on a named backend and keeps the handle in a static map keyed by backend
 * name and box count, so later calls with the same pair share one connection. The name decides how
 * the connection string is built, and a handle of 0 stands for a backend that can't be used here.
 */
#include "EveryBackend.h"

#include "OdbcTargets.h"
#include "PgDemo.h"
#include "PgPlant.h"
#include "SuiteDb.h"

#include <QString>
#include <map>
#include <utility>

namespace est026test {

const char* const kBackends[4] = {"embedded", "postgresql", "odbc_postgresql", "odbc_sqlite"};

zdb::Handle connectionTo(const std::string& backend, long long boxes) {
    static std::map<std::pair<std::string, long long>, zdb::Handle> handles;
    if (auto it = handles.find({backend, boxes}); it != handles.end()) return it->second;
    zdb::Handle h = 0;
    if (backend == "embedded") {
        h = testsupport::connectHost(testsupport::demoDatabase(boxes));
    } else if (backend == "odbc_sqlite") {
        if (!odbctest::sqliteDriver().empty())
            h = testsupport::connectHost(QString::fromStdString(
                "odbc+sqlite:" + odbctest::sqliteConnectionString(testsupport::demoDatabase(boxes).toStdString())));
    } else if (pgtest::available()) {
        const std::string uri = pgtest::demoDatabaseUri(boxes);
        // only the owner moves a server's clock
        pgtest::pinServerClock(pgtest::adminUriFor(pgtest::databaseOf(uri)));
        if (backend == "postgresql")
            h = testsupport::connectHost(QString::fromStdString(uri));
        else if (!odbctest::postgresDriver().empty())
            h = testsupport::connectHost(
                QString::fromStdString("odbc+postgresql:" + odbctest::postgresConnectionString(uri)));
    }
    // These two are pinned through the open handle, hence the check for 0; PostgreSQL was pinned
    // above, before connecting.
    if (h && (backend == "embedded" || backend == "odbc_sqlite")) testsupport::pinServerClockToDemoToday(h);
    // A 0 is stored as well, so an unavailable backend is not tried again.
    handles[{backend, boxes}] = h;
    return h;
}

} // namespace est026test
