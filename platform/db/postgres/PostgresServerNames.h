#pragma once
#include "backend/BackendRegistry.h"

#include <QString>

namespace zdb::postgres {

// The server names a PostgreSQL backend serves: postgresql:// and postgres:// URIs and libpq keyword strings
// ("host=/run/pg dbname=zepra"). BACKEND is the PostgreSQL backend, or what stands for it in a build without
// libpq. Needs no libpq itself.
void registerServerNames(BackendRegistry& registry, std::shared_ptr<Backend> backend);

// Whether NAME is a libpq keyword string: it starts with one of libpq's keywords and '=' (a file path may
// hold '=' elsewhere).
bool isKeywordString(const QString& name);

} // namespace zdb::postgres
