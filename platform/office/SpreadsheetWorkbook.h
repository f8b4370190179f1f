#pragma once
#include "office/SpreadsheetWorksheet.h"

#include <memory>
#include <vector>

namespace office {

// A workbook of the spreadsheet stand-in: worksheets counted from 1, saved as xlsx.
class SpreadsheetWorkbook {
public:
    // Starts with `sheets` worksheets named "Sheet1", "Sheet2", ...
    explicit SpreadsheetWorkbook(int sheets = 1);

    int worksheetCount() const { return static_cast<int>(sheets_.size()); }
    // WorkSheets(index), from 1; raises XlsxError for an index that does not exist.
    SpreadsheetWorksheet& worksheet(int index);
    // Adds a plain worksheet after the last one and returns it.
    SpreadsheetWorksheet& addWorksheet();

    // SaveAs(path): writes every worksheet as an xlsx file, replacing an existing one. Raises
    // XlsxError when the file cannot be written.
    void saveAs(const QString& path);
    const QString& fullName() const { return savedAs_; }

private:
    std::vector<std::unique_ptr<SpreadsheetWorksheet>> sheets_;
    QString savedAs_;
};

} // namespace office
