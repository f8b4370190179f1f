#pragma once
// What a suite session on a PostgreSQL server needs whatever carries the statements (libpq or an ODBC
// driver): the statements run at connect, the suite's texts for the server's errors, and the session's NLS
// reading of bound texts. Placeholders are written by the caller's driver ("$1" for libpq, "?" for ODBC).

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>
#include <string>

namespace zdb::pgsession {

// Pins what the engine's SQL relies on, whatever the server's, the database's or the user's defaults say:
// standard_conforming_strings on (a quote doubled is the only escape in a literal, a backslash is text),
// local time for SYSDATE, ISO dates on the wire and round-tripping floats. One parameter, the time zone,
// written as MARK. Its one row's last column is the login (session_user, upper case): the user USER names.
QByteArray settingsSql(const char* mark);
// The time zone to hand settingsSql(): the system's, or UTC.
QByteArray localTimeZone();
// True (t) when the suite database brings zdb.session_start().
const char* hasSessionStartSql();
// Rows (oracle_name, local_name) of the objects the session keeps private; call only when it exists.
const char* sessionStartSql();
// The session's NLS numeric characters and date format (two texts, possibly empty).
const char* nlsSql();
// Columns (name, type category N/D/S/...) of one table or view, by its name as one parameter MARK.
QByteArray columnCategoriesSql(const char* mark);
// "SET ROLE <role>" for the role zdb.set_role named, quoted as an identifier. A call that named none (no row,
// NULL, an empty text) refused the password: DbError.
QByteArray setRoleSql(const QByteArray& named);
// What zdb.set_role takes for PASSWORD under CHALLENGE: sha256(challenge || key) in lower-case hex, the key
// derived from the password with the role verifier's PARAMETERS (zdb.role_parameters; "" for a server that
// keeps a bare digest, whose key is sha256(password)). Only this answer travels, so the password stays out of
// the server's logs.
std::string roleAnswer(const std::string& challenge, const std::string& parameters, const std::string& password);
// What zdb.set_role takes for ROLE's PASSWORD in this session: the answer to a fresh challenge, asked with
// VALUE (the text of a statement's one value, whatever carries it). A server without zdb.role_challenge() is
// not a suite server of this version: DbError, and nothing of the password travels.
std::string roleAnswer(const std::function<std::string(const char* sql)>& value, const std::string& role,
                       const std::string& password);

// A result column's name as Oracle gives it, from the name the server gave for a statement whose names the
// translation did not set (SELECT *): one the server folded to lower case was unquoted and is upper case; one
// with capitals was a quoted alias ("Descrição") and stays as written.
QString oracleColumnName(const QString& serverName);

// The suite's text for a statement error: the server's own "ORA-" texts pass unchanged, PostgreSQL's
// SQLSTATEs become the Oracle errors the suite's message routine knows. TEXT is the server's primary message.
QString statementMessage(const QString& sqlstate, const QString& text);
// True when SQLSTATE says the session is gone.
bool connectionLost(const QString& sqlstate);
// The suite's text for a connection the server refused, from its message (never the connection string).
QString connectMessage(const QString& text);

// A bound text where the server expects a number or a date, read with the session's NLS settings (DECIMAL
// character, dates as DD/MM/YYYY when SLASHDATES else DD-MON-RR): the text the server reads ("1234.5",
// "2025-06-30 00:00:00"). Throws DbError with ORA-01722 / ORA-01861 like the server.
QByteArray nlsNumberText(const QString& text, char decimal);
QByteArray nlsDateText(const QString& text, bool slashDates);
// Text of a date-time as the server reads a timestamp.
QByteArray timestampText(const QDateTime& d);

} // namespace zdb::pgsession
