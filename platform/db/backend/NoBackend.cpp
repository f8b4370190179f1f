// zdb_core alone serves no database: a program that links it must set a backend on the session.
#include "DbError.h"
#include "Session.h"

namespace zdb {

std::unique_ptr<Backend> makeDefaultBackend() {
    throw DbError(QStringLiteral("No database backend is available"), DbError::Kind::Engine);
}

} // namespace zdb
