#pragma once
// Every message a backend builds from a driver's or a server's text passes here before anyone sees it: the
// connection's secrets (its password, the passwords its server name carries, and every role password a SET
// ROLE statement gave on it) are taken out of it.

#include "backend/Backend.h"

#include <QStringList>
#include <memory>

namespace zdb::secrets {

// The secrets of a connection made with PARAMS: "PASSWORD", the passwords in "SERVER NAME", and libpq's
// PGPASSWORD, which the PostgreSQL backend may use.
QStringList connectionSecrets(const ParamList& params);

// Connects through BACKEND; a refusal's message comes without the secrets, and so does every message of the
// connection and its statements afterwards.
std::unique_ptr<ConnectionBackend> connectKeepingSecrets(Backend& backend, const ParamList& params);

// The password of a "SET ROLE role IDENTIFIED BY password" statement, as written and without its quotes;
// nothing for another statement.
QStringList setRoleSecrets(const QString& sql);

} // namespace zdb::secrets
