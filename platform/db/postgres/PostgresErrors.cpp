/*
 * Words libpq failures for the host, taking the text from the error's own fields.
 */
#include "PostgresErrors.h"

#include "pgsession/PgSession.h"

namespace zdb::postgres {

QString statementMessage(const libpq::PgError& error) {
    // Decided by kind before the SQLSTATE is used, which a broken connection may not supply.
    if (error.kind == libpq::PgError::Kind::Lost) return QStringLiteral("ORA-03113: end-of-file on communication channel");
    return pgsession::statementMessage(QString::fromStdString(error.sqlstate), QString::fromStdString(error.primary));
}

QString connectMessage(const libpq::PgError& error) {
    return pgsession::connectMessage(QString::fromStdString(error.primary));
}

} // namespace zdb::postgres
