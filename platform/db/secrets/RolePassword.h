#pragma once
// The one rule for the application role's password, kept by every program that writes or sends it (the host,
// the batch, the plug-in, suitedb, the benchmarks' helpers), and the one way its SET ROLE statement is written.
//
// The password travels in "SET ROLE role IDENTIFIED BY "password"": written as an Oracle quoted identifier it
// may hold blanks, quotes ('), punctuation and any letter of Unicode, and a plant's Oracle server reads it as
// it is written. What that form cannot carry is refused, the same everywhere: a double quote ("), which
// nothing can escape inside it, and control characters (line breaks, tabs, NUL). Blanks at either end are
// refused too, because settings files drop them: a password must read the same from a file as from the
// environment.

#include <QString>
#include <string>

namespace zdb::secrets {

// What a role password may hold, as the programs say it.
QString rolePasswordRule();

// Why PASSWORD breaks the rule (the rule itself, never the password), or an empty text when it keeps it.
QString rolePasswordRefusal(const QString& password);
// The same for a password as bytes (from the environment or a file): they must also be UTF-8.
QString rolePasswordRefusal(const std::string& password);

// "SET ROLE ROLE IDENTIFIED BY "PASSWORD"". A password that breaks the rule raises DbError "ORA-01979" with the
// rule, and nothing of the password.
QString setRoleStatement(const QString& role, const QString& password);

} // namespace zdb::secrets
