/*
 * Owns the worksheets of one workbook, names them, and writes them out through an XlsxWorkbook
 * built afresh for each save.
 */
#include "office/SpreadsheetWorkbook.h"

#include "office/XlsxError.h"
#include "office/XlsxWorkbook.h"

namespace office {

SpreadsheetWorkbook::SpreadsheetWorkbook(int sheets) {
    // A count of zero or less still gives one sheet.
    for (int i = 0; i < std::max(sheets, 1); ++i)
        addWorksheet();
}

SpreadsheetWorksheet& SpreadsheetWorkbook::worksheet(int index) {
    if (index < 1 || index > worksheetCount())
        throw XlsxError(QStringLiteral("Worksheet %1 does not exist").arg(index));
    return *sheets_[static_cast<size_t>(index - 1)];
}

SpreadsheetWorksheet& SpreadsheetWorkbook::addWorksheet() {
    // The next free "SheetN", so a name never repeats.
    int n = worksheetCount() + 1;
    auto taken = [this](const QString& name) {
        for (const auto& s : sheets_)
            if (s->name().compare(name, Qt::CaseInsensitive) == 0) return true;
        return false;
    };
    // With two sheets present the search starts at Sheet3 and counts up past names in use.
    while (taken(QStringLiteral("Sheet%1").arg(n)))
        ++n;
    sheets_.push_back(std::make_unique<SpreadsheetWorksheet>(QStringLiteral("Sheet%1").arg(n)));
    return *sheets_.back();
}

void SpreadsheetWorkbook::saveAs(const QString& path) {
    XlsxWorkbook book(path);
    for (const auto& s : sheets_)
        s->writeTo(book.addSheet(s->name()));
    book.save();
    // Set only after save() has returned, so an exception from it leaves fullName() at the earlier
    // path.
    savedAs_ = path;
}

} // namespace office
