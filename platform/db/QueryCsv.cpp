#include "QueryCsv.h"

#include "Query.h"
#include "ValueFormat.h"
#include "common/PlainText.h"

#include <QRegularExpression>

namespace zdb {
namespace {

// A text a spreadsheet would take as a formula when it opens the file: the common guidance's leading
// apostrophe makes it a text there. A text that is only a number ("-12.5") is left as it is: a spreadsheet
// reads it as that number and nothing else.
QString neutralised(QString text, QChar decimal) {
    static const QString starts = QStringLiteral("=+-@\t\r");
    static const QRegularExpression point(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    static const QRegularExpression comma(QStringLiteral("^[+-]?(\\d+,?\\d*|,\\d+)([eE][+-]?\\d+)?$"));
    const QRegularExpression& number = decimal == u',' ? comma : point;
    if (!text.isEmpty() && starts.contains(text[0]) && !number.match(text).hasMatch()) text.prepend(u'\'');
    return text;
}

} // namespace

QString csvCell(const QVariant& v, bool isDate) {
    return csvCell(v, isDate, CsvStyle::machine());
}

QString csvCell(const QVariant& v, bool isDate, const CsvStyle& style) {
    if (v.isNull()) return {};
    QString text;
    if (isDate || v.typeId() == QMetaType::QDateTime) {
        text = variantToDateTime(v).toString(style.dateFormat);
    } else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) {
        text = QString::number(v.toLongLong());
    } else if (v.typeId() == QMetaType::Double) {
        // 15 significant digits, as the field's text: beyond them a float holds the noise of binary
        // arithmetic, which differs between a server computing in decimal and one computing in binary
        text = QString::number(v.toDouble(), 'g', 15);
        if (style.decimal != u'.') text.replace(u'.', style.decimal);
    } else if (v.typeId() == QMetaType::QByteArray) {
        text = QString::fromLatin1(v.toByteArray().toBase64());
    } else {
        text = neutralised(common::withoutControlCharacters(v.toString()), style.decimal);
    }
    if (text.contains(style.separator) || text.contains(u'"') || text.contains(u'\n') || text.contains(u'\r'))
        text = u'"' + QString(text).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
    return text;
}

long long writeCsv(Query& query, QTextStream& out) {
    return writeCsv(query, out, CsvStyle::machine());
}

long long writeCsv(Query& query, QTextStream& out, const CsvStyle& style) {
    if (style.byteOrderMark) out << QChar(0xFEFF);
    QStringList header;
    for (int i = 0; i < query.fieldCount(); ++i)
        header << csvCell(query.field(i).displayName(), false, style);
    out << header.join(style.separator) << '\n';
    long long rows = 0;
    for (query.first(); !query.eof(); query.next()) {
        QStringList cells;
        for (int i = 0; i < query.fieldCount(); ++i) {
            const Field& f = query.field(i);
            cells << csvCell(f.value(), f.dataType() == FieldType::DateTime, style);
        }
        out << cells.join(style.separator) << '\n';
        ++rows;
        if (out.status() != QTextStream::Ok) break; // a full disk: nothing more would be kept
    }
    return rows;
}

} // namespace zdb
