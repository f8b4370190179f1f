/*
 * Stores a sheet sparsely, in maps keyed by position, and replays them into an XlsxSheet.
 * setCell() reduces each value to a double, QDateTime or QString, and writeTo() picks the writing
 * method by that stored type. setCellText() classifies the typed text first and then goes through
 * setCell(), so both share its address check.
 */
#include "office/SpreadsheetWorksheet.h"

#include "office/CellText.h"
#include "office/XlsxError.h"
#include "office/XlsxSheet.h"

#include <QDateTime>
#include <algorithm>

namespace office {

namespace {
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;
} // namespace

void SpreadsheetWorksheet::checkAddress(int row, int column) {
    if (row < 1 || row > kMaxRows || column < 1 || column > kMaxColumns)
        throw XlsxError(QStringLiteral("Cell (%1, %2) is outside the worksheet").arg(row).arg(column));
}

void SpreadsheetWorksheet::setCell(int row, int column, const QVariant& value) {
    checkAddress(row, column);
    const auto key = std::make_pair(row, column);
    if (value.isNull()) {
        // Erasing the entry, rather than storing a null, keeps the cell out of cellCount() and
        // writeTo().
        cells_.erase(key);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        // Whole numbers are exact up to 2^53; larger 64-bit values may be rounded.
        cells_[key] = value.toDouble();
        break;
    case QMetaType::QDate:
        // A plain date is stored as midnight, which XlsxSheet::writeDateTime() shows with the
        // date-only format.
        cells_[key] = QDateTime(value.toDate(), QTime(0, 0));
        break;
    case QMetaType::QDateTime:
        cells_[key] = value.toDateTime();
        break;
    default:
        // Booleans land here too and become the text "true" or "false".
        cells_[key] = value.toString();
        break;
    }
}

void SpreadsheetWorksheet::setCellText(int row, int column, const QString& text) {
    const CellText read = readCellText(text);
    switch (read.kind) {
    case CellText::Kind::Number:
        setCell(row, column, read.number);
        break;
    case CellText::Kind::DateTime:
        setCell(row, column, read.dateTime);
        break;
    case CellText::Kind::Text:
        // Only a truly empty text clears the cell; one made of blanks is stored as typed.
        setCell(row, column, text.isEmpty() ? QVariant() : QVariant(text));
        break;
    }
}

QVariant SpreadsheetWorksheet::cell(int row, int column) const {
    const auto it = cells_.find(std::make_pair(row, column));
    return it == cells_.end() ? QVariant() : it->second;
}

double SpreadsheetWorksheet::columnWidth(int column) const {
    const auto it = widths_.find(column);
    return it == widths_.end() ? kDefaultColumnWidth : it->second;
}

void SpreadsheetWorksheet::setColumnWidth(int column, double width) {
    // Row 1 merely satisfies the row check, so the column alone decides.
    checkAddress(1, column);
    // 255 characters is the widest column a spreadsheet allows.
    widths_[column] = std::clamp(width, 0.0, 255.0);
}

void SpreadsheetWorksheet::writeTo(XlsxSheet& sheet) const {
    for (const auto& [column, width] : widths_)
        sheet.setColumnWidth(column - 1, width);
    for (const auto& [address, value] : cells_) {
        // The writer counts from 0: cell (1, 1) here is (0, 0) there.
        const int r = address.first - 1;
        const int c = address.second - 1;
        if (value.typeId() == QMetaType::Double)
            sheet.writeNumber(r, c, value.toDouble());
        else if (value.typeId() == QMetaType::QDateTime)
            sheet.writeDateTime(r, c, value.toDateTime());
        else
            sheet.writeText(r, c, value.toString());
    }
}

} // namespace office
