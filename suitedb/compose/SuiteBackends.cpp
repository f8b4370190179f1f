/*
 * Fills the engine's shared backend registry with one backend for each of three server kinds:
 * file, PostgreSQL and ODBC. A kind that already has a backend is left alone, so a program can set
 * its own first and keep it. The file and ODBC backends are handed installServerRoutines; the
 * PostgreSQL one is built without modules.
 */
#include "suitedb/compose/SuiteBackends.h"

#include "backend/BackendRegistry.h"
#include "embedded/EmbeddedBackend.h"
#include "odbc/OdbcBackend.h"
#include "postgres/PostgresBackend.h"
#include "suitedb/server/ServerRoutines.h"

namespace suitedb {

void registerBackends() {
    auto& registry = zdb::BackendRegistry::instance();
    if (!registry.find(zdb::ServerKind::File))
        registry.set(zdb::ServerKind::File, std::make_shared<zdb::embedded::EmbeddedBackend>(
                                                std::vector<zdb::embedded::ServerModule>{&installServerRoutines}));
    if (!registry.find(zdb::ServerKind::Postgres))
        registry.set(zdb::ServerKind::Postgres, std::make_shared<zdb::postgres::PostgresBackend>());
    // odbc+sqlite: connections the SQLite ODBC driver opens get the same server routines as the embedded file
    if (!registry.find(zdb::ServerKind::Odbc))
        registry.set(zdb::ServerKind::Odbc, std::make_shared<zdb::odbc::OdbcBackend>(
                                                std::vector<zdb::embedded::ServerModule>{&installServerRoutines}));
}

} // namespace suitedb
