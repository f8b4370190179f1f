#pragma once
#include <QString>
#include <QVariant>
#include <map>
#include <utility>

namespace office {

class XlsxSheet;

// A worksheet of the spreadsheet stand-in, addressed as a spreadsheet user sees it: rows and
// columns count from 1. Cells hold numbers (double), date-times (QDateTime) or texts (QString).
class SpreadsheetWorksheet {
public:
    static constexpr double kDefaultColumnWidth = 8.43;

    explicit SpreadsheetWorksheet(QString name) : name_(std::move(name)) {}

    const QString& name() const { return name_; }

    // Cells(row, column) := value. A null variant empties the cell; integers and floats become
    // numbers, dates and date-times date-times, anything else its text.
    void setCell(int row, int column, const QVariant& value);
    // Cells(row, column) := text, read as a spreadsheet reads a typed text (see readCellText).
    void setCellText(int row, int column, const QString& text);
    // The cell's value (double, QDateTime or QString), or a null variant when empty.
    QVariant cell(int row, int column) const;

    // Columns(column).ColumnWidth, in characters.
    double columnWidth(int column) const;
    void setColumnWidth(int column, double width);

    int cellCount() const { return static_cast<int>(cells_.size()); }

    // Writes the cells and the changed column widths into `sheet`.
    void writeTo(XlsxSheet& sheet) const;

private:
    static void checkAddress(int row, int column);

    QString name_;
    std::map<std::pair<int, int>, QVariant> cells_;
    std::map<int, double> widths_;
};

} // namespace office
