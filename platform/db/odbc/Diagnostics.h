#pragma once
// What a driver says about a failed call, read from its diagnostic records.

#include <QString>
#include <sql.h>
#include <vector>

namespace zdb::odbc {

struct DiagRecord {
    QString state;  // SQLSTATE, five characters
    int native = 0; // the server's own code
    QString text;   // the message with the driver manager's and driver's "[vendor][driver]" tags taken off
};

std::vector<DiagRecord> diagnostics(SQLSMALLINT handleType, SQLHANDLE handle);

// The server's message as the error dialog shows it: the first record's first line, without the driver's
// prefixes ("ERROR:  ") and suffixes (";", "Error while executing the query").
QString serverText(const DiagRecord& r);

// SECRET taken out of TEXT wherever it occurs (a driver may repeat what it was given).
QString withoutSecret(QString text, const QString& secret);

} // namespace zdb::odbc
