#pragma once
// The passwords a connection's "SERVER NAME" may carry, read as the software that reads it reads them: a
// PostgreSQL URI or keyword string as libpq parses it, an ODBC connection string as the driver manager splits
// it (with psqlODBC's Pqopt={...} read as a keyword string again).

#include <QString>
#include <QStringList>
#include <optional>

namespace zdb::secrets {

// Every password SERVER NAME carries, as the server reads it and as it is written (percent-encoded, quoted,
// braced), and the pieces a malformed string leaves around a password. Nothing for a file path.
QStringList secretsIn(const QString& serverName);

// SERVER NAME fit to show, store or log: every password taken out ("postgresql://u:pw@h/db" becomes
// "postgresql://u@h/db", "password=pw" and "PWD=pw" are dropped). A string that cannot be read keeps only
// what is surely no password.
QString shownServerName(const QString& serverName);

// Whether SERVER NAME is of no form a backend reads, yet holds key=value pairs or user:password@ credentials
// (a mistyped keyword, a scheme no backend has): no file anyone meant, and refused as such.
bool holdsPairsOfNoKnownForm(const QString& serverName);

// For a PostgreSQL URI or keyword string that libpq cannot read: libpq's reason, with what it quotes of the
// string masked (it quotes the very token it could not read, which may be the password). Nothing otherwise.
std::optional<QString> unreadableReason(const QString& serverName);

} // namespace zdb::secrets
