#pragma once
#include <QString>

struct pg_conn;
struct pg_result;

namespace zdb::postgres {

// The suite's text for what the server said about a statement: its own "ORA-" texts pass unchanged, PostgreSQL's
// become the Oracle ones the suite's message routine knows. Never carries the statement's text.
QString statementMessage(const pg_result* result, const pg_conn* conn);
// The suite's text for a connection that failed; never carries the connection string.
QString connectMessage(const pg_conn* conn);

} // namespace zdb::postgres
