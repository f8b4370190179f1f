#pragma once
#include "backend/Backend.h"

namespace zdb::postgres {

// Serves the suite's Oracle SQL from a PostgreSQL server. "SERVER NAME" is a postgresql:// URI or a libpq keyword
// string; user and password follow libpq (the URI's own, then PGUSER/PGPASSWORD and the password file), and only
// where those give none the "USER NAME" and "PASSWORD" settings.
class PostgresBackend : public Backend {
public:
    std::unique_ptr<ConnectionBackend> connect(const ParamList& params) override;
};

} // namespace zdb::postgres
