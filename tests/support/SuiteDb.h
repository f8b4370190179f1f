#pragma once
// Test support: demo suite databases and host-like connections to them.
#include "Session.h"

#include <QString>

namespace testsupport {

// A fresh copy of a demo database with BOXES boxes (seed 1, today 30/06/2025), made once per process
// and size in a temporary folder and copied for every call, so a test may write to its copy.
QString demoDatabase(long long boxes = 2000);
// The demo role password, from the build's suitedb.conf (made at random for each build).
QString rolePassword();
// A connection as a host opens it, with nothing done after connecting.
zdb::Handle connectOnly(const QString& databasePath, const QString& user = QStringLiteral("ZEPRA_DEMO"));
// A connection set up the way the suite's hosts do: role, NLS settings, company 1.
zdb::Handle connectHost(const QString& databasePath, const QString& user = QStringLiteral("ZEPRA_DEMO"));
// Puts the server clock of DATABASE at the demo's today (30/06/2025), keeping the time of day.
void pinServerClockToDemoToday(zdb::Handle handle);

} // namespace testsupport
