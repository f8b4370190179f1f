#pragma once
// The "SERVER NAME" of an ODBC connection: "odbc:<connection string>" passes statements through unchanged,
// "odbc+postgresql:" and "odbc+sqlite:" translate them for that server first.

#include <QString>
#include <optional>

namespace zdb::odbc {

enum class Dialect { PassThrough, Postgres, Sqlite };

struct OdbcTarget {
    Dialect dialect = Dialect::PassThrough;
    QString connectionString; // what follows the prefix
};

// nullopt when SERVER is no ODBC server name or names a dialect this backend does not know.
std::optional<OdbcTarget> parseServerName(const QString& server);

// Whether the connection string sets KEY (any letter case; "UID" and "PWD" also answer to "User"/"Username"
// and "Password").
bool hasKey(const QString& connectionString, const QString& key);
// The value of KEY as written (without braces), "" when absent.
QString keyValue(const QString& connectionString, const QString& key);
// KEY=VALUE appended, the value braced when it holds ';', braces or surrounding blanks.
QString withKey(const QString& connectionString, const QString& key, const QString& value);
// What a message names: "DSN=zepra", or the driver ("DRIVER=/usr/lib/.../psqlodbcw.so"), or "FILEDSN=...".
QString sourceName(const QString& connectionString);

} // namespace zdb::odbc
