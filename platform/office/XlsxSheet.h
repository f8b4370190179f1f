#pragma once
#include <QDateTime>
#include <QString>

struct lxw_worksheet;

namespace office {

class XlsxWorkbook;

// One worksheet of an XlsxWorkbook. Rows and columns count from 0. Every write raises XlsxError
// with libxlsxwriter's message when the cell cannot be stored (beyond the sheet's limits, the
// workbook already saved).
class XlsxSheet {
public:
    XlsxSheet(XlsxWorkbook& book, lxw_worksheet* sheet, QString name)
        : book_(&book), sheet_(sheet), name_(std::move(name)) {}

    const QString& name() const { return name_; }

    // A number cell. NaN and infinities have no xlsx form: they are written as their text.
    void writeNumber(int row, int column, double value);
    // The same shown in NUMBERFORMAT, a spreadsheet's number format ("#,##0.000"; empty: "General").
    void writeNumber(int row, int column, double value, const QString& numberFormat);
    // A text cell (shared string); an empty text leaves the cell empty. A text longer than a cell
    // holds is cut to kMaxCellText characters, the last one a "…".
    void writeText(int row, int column, const QString& text);
    // A date-time cell, shown "dd/mm/yyyy" when the time is midnight and "dd/mm/yyyy hh:mm:ss"
    // otherwise. An invalid value leaves the cell empty; a date outside Excel's range (before
    // 1900, after 9999) is written as text.
    void writeDateTime(int row, int column, const QDateTime& value);
    // Width in characters of the default font, as a spreadsheet user sets it.
    void setColumnWidth(int column, double width);
    // The width and the number format of a column: its cells written without a format of their own show
    // numbers in NUMBERFORMAT.
    void setColumnFormat(int column, double width, const QString& numberFormat);
    // Keeps the first ROWS rows in view while the rest scrolls.
    void freezeRows(int rows);
    // Makes this the sheet a spreadsheet shows when it opens the file.
    void activate();

    static constexpr qsizetype kMaxCellText = 32767;
    // TEXT as a cell holds it.
    static QString cellText(const QString& text);

private:
    void check(int code, int row, int column) const;

    XlsxWorkbook* book_;
    lxw_worksheet* sheet_;
    QString name_;
};

} // namespace office
