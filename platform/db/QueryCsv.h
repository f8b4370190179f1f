#pragma once
#include <QString>
#include <QTextStream>

namespace zdb {

class Query;

// How a CSV file writes its cells: the machine form below, or the form a spreadsheet set up for Brazil reads
// on opening (';' between fields, a decimal comma, dates "DD/MM/YYYY HH:MM:SS", a UTF-8 byte-order mark so
// that it takes the accents as UTF-8).
struct CsvStyle {
    QChar separator = u',';
    QChar decimal = u'.';
    QString dateFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    bool byteOrderMark = false;

    static CsvStyle machine() { return {}; }
    static CsvStyle brazilianSpreadsheet() {
        return {u';', u',', QStringLiteral("dd/MM/yyyy HH:mm:ss"), true};
    }
};

// Writes the rows of an open QUERY from its first row as UTF-8 CSV: a header of the fields' display names,
// numbers in the C locale to 15 significant digits, dates as "YYYY-MM-DD HH:MM:SS", empty for NULL; texts
// with a comma, quote or line break are quoted with inner quotes doubled; C0 control characters other than
// tab and line breaks become U+FFFD, and a text a spreadsheet would take as a formula (starting with =, +,
// -, @, a tab or a carriage return, and not a plain number) starts with an apostrophe. Returns the number
// of rows written; stops at the first row the stream fails to take (its status tells).
long long writeCsv(Query& query, QTextStream& out);
// The same in STYLE: the separator, decimal mark and dates it names; the quoting and the neutralising alike.
long long writeCsv(Query& query, QTextStream& out, const CsvStyle& style);

// One value as a CSV cell, by the rules above.
QString csvCell(const QVariant& value, bool isDate);
QString csvCell(const QVariant& value, bool isDate, const CsvStyle& style);

} // namespace zdb
