/*
 * Writes cells, column settings and view settings to a libxlsxwriter worksheet, with rows and
 * columns counted from 0. The writing methods first call liveBook() on the owning workbook, then
 * pass the library's return code to check(), which turns a failure into an XlsxError. Numbers and
 * dates that a cell cannot hold as such fall back to writeText().
 */
#include "office/XlsxSheet.h"

#include "office/XlsxError.h"
#include "office/XlsxWorkbook.h"

#include <cmath>
#include <xlsxwriter.h>

namespace office {

void XlsxSheet::check(int code, int row, int column) const {
    if (code == LXW_NO_ERROR) return;
    throw XlsxError(QStringLiteral("Cannot write cell (%1, %2) of sheet \"%3\": %4")
                        .arg(row)
                        .arg(column)
                        .arg(name_, QString::fromUtf8(lxw_strerror(static_cast<lxw_error>(code)))));
}

QString XlsxSheet::cellText(const QString& text) {
    if (text.size() <= kMaxCellText) return text;
    // Cut with a mark rather than refused, never between the halves of a surrogate pair.
    qsizetype keep = kMaxCellText - 1;
    // The unit held back above is for the mark, so the result has at most kMaxCellText UTF-16
    // units, and one fewer when half a pair is dropped here.
    if (text[keep - 1].isHighSurrogate()) --keep;
    return text.left(keep) + QChar(0x2026);
}

void XlsxSheet::writeNumber(int row, int column, double value) {
    book_->liveBook();
    // A number cell cannot hold NaN or infinity, so they are stored as the text QString::number()
    // gives, such as "nan" or "inf".
    if (!std::isfinite(value)) {
        writeText(row, column, QString::number(value));
        return;
    }
    check(worksheet_write_number(sheet_, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column), value,
                                 nullptr),
          row, column);
}

void XlsxSheet::writeNumber(int row, int column, double value, const QString& numberFormat) {
    book_->liveBook();
    if (!std::isfinite(value)) {
        writeText(row, column, QString::number(value));
        return;
    }
    check(worksheet_write_number(sheet_, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column), value,
                                 book_->numberFormat(numberFormat)),
          row, column);
}

void XlsxSheet::writeText(int row, int column, const QString& text) {
    book_->liveBook();
    // Returning here leaves the cell as it was, including a value written earlier.
    if (text.isEmpty()) return;
    const QByteArray utf8 = cellText(text).toUtf8();
    check(worksheet_write_string(sheet_, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                                 utf8.constData(), nullptr),
          row, column);
}

void XlsxSheet::writeDateTime(int row, int column, const QDateTime& value) {
    book_->liveBook();
    if (!value.isValid()) return;
    const QDate d = value.date();
    // 31/12/1899 is written as text, while 01/01/1900 becomes a real date cell.
    if (d.year() < 1900 || d.year() > 9999) {
        writeText(row, column, value.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
        return;
    }
    const QTime t = value.time();
    // Milliseconds travel as a fraction of the seconds: 5 s and 250 ms give 5.25.
    lxw_datetime dt{d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second() + t.msec() / 1000.0};
    // Exactly 00:00 counts as a date without a time; one millisecond later the date-time format is
    // used.
    const bool midnight = t.msecsSinceStartOfDay() == 0;
    lxw_format* fmt = midnight ? book_->dateFormat() : book_->dateTimeFormat();
    check(worksheet_write_datetime(sheet_, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column), &dt,
                                   fmt),
          row, column);
}

void XlsxSheet::setColumnWidth(int column, double width) {
    book_->liveBook();
    const auto c = static_cast<lxw_col_t>(column);
    // First and last column are the same, so one column changes. The 0 only fills the row in
    // check()'s message, since a width belongs to no row.
    check(worksheet_set_column(sheet_, c, c, width, nullptr), 0, column);
}

} // namespace office

namespace office {

void XlsxSheet::setColumnFormat(int column, double width, const QString& numberFormat) {
    book_->liveBook();
    const auto c = static_cast<lxw_col_t>(column);
    // libxlsxwriter applies a column's format to cells written without their own, such as those
    // from the plain writeNumber().
    check(worksheet_set_column(sheet_, c, c, width, book_->numberFormat(numberFormat)), 0, column);
}

void XlsxSheet::freezeRows(int rows) {
    book_->liveBook();
    // The argument is the first row that scrolls, so 1 keeps row 0 in view; the column 0 freezes
    // no columns.
    worksheet_freeze_panes(sheet_, static_cast<lxw_row_t>(rows), 0);
}

void XlsxSheet::activate() {
    book_->liveBook();
    worksheet_activate(sheet_);
}

} // namespace office
