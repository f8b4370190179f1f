// The composition root of the suite's programs: which backends serve which server names, and the suite's
// server routines for the backends that run them in process. Loading libzdbsuite.so registers them, so a host
// in C (or C++) that links it needs no call of its own before zdb_connect.
#include "backend/BackendRegistry.h"
#include "backend/UnavailableBackend.h"
#include "embedded/EmbeddedBackend.h"
#include "embedded/EmbeddedServerNames.h"
#include "odbc/OdbcServerNames.h"
#include "postgres/PostgresServerNames.h"
#include "suitedb/server/ServerRoutines.h"

#ifdef ZDB_SUITE_POSTGRES
#include "postgres/PostgresBackend.h"
#endif
#ifdef ZDB_SUITE_ODBC
#include "odbc/OdbcBackend.h"
#endif

namespace {

// Each backend the build lacks still answers for its server names, to say so.
std::shared_ptr<zdb::Backend> postgresBackend() {
#ifdef ZDB_SUITE_POSTGRES
    return std::make_shared<zdb::postgres::PostgresBackend>();
#else
    return std::make_shared<zdb::UnavailableBackend>(QStringLiteral("PostgreSQL"));
#endif
}

std::shared_ptr<zdb::Backend> odbcBackend() {
#ifdef ZDB_SUITE_ODBC
    // odbc+sqlite: the connections the SQLite ODBC driver opens get the same server routines as the embedded
    // file
    return std::make_shared<zdb::odbc::OdbcBackend>(
        std::vector<zdb::sqlite::ServerModule>{&suitedb::installServerRoutines});
#else
    return std::make_shared<zdb::UnavailableBackend>(QStringLiteral("ODBC"));
#endif
}

__attribute__((constructor)) void registerSuiteBackends() {
    auto& registry = zdb::BackendRegistry::instance();
    zdb::embedded::registerServerNames(
        registry, std::make_shared<zdb::embedded::EmbeddedBackend>(
                      std::vector<zdb::sqlite::ServerModule>{&suitedb::installServerRoutines}));
    zdb::postgres::registerServerNames(registry, postgresBackend());
    zdb::odbc::registerServerNames(registry, odbcBackend());
}

} // namespace
