#pragma once
#include <QString>
#include <QTextStream>

namespace zdb {

class Query;

// Writes the rows of an open QUERY from its first row as UTF-8 CSV: a header of the fields' display names,
// numbers in the C locale to 15 significant digits, dates as "YYYY-MM-DD HH:MM:SS", empty for NULL; texts
// with a comma, quote or line break are quoted with inner quotes doubled; C0 control characters other than
// tab and line breaks become U+FFFD, and a text a spreadsheet would take as a formula (starting with =, +,
// -, @, a tab or a carriage return, and not a plain number) starts with an apostrophe. Returns the number
// of rows written; stops at the first row the stream fails to take (its status tells).
long long writeCsv(Query& query, QTextStream& out);

// One value as a CSV cell, by the rules above.
QString csvCell(const QVariant& value, bool isDate);

} // namespace zdb
