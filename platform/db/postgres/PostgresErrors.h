#pragma once
#include "libpq/PgError.h"

#include <QString>

namespace zdb::postgres {

// The suite's text for what the server said about a statement: its own "ORA-" texts pass unchanged, PostgreSQL's
// become the Oracle ones the suite's message routine knows. Never carries the statement's text.
QString statementMessage(const libpq::PgError& error);
// The suite's text for a connection that failed; never carries the connection string.
QString connectMessage(const libpq::PgError& error);

} // namespace zdb::postgres
