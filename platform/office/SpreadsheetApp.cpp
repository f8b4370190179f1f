/*
 * Holds workbooks in memory and hands them out by an index from 1 until quit() discards them;
 * after that, adding or fetching one raises XlsxError.
 */
#include "office/SpreadsheetApp.h"

#include "office/XlsxError.h"

namespace office {

void SpreadsheetApp::checkRunning() const {
    if (quit_) throw XlsxError(QStringLiteral("The spreadsheet application was closed"));
}

SpreadsheetWorkbook& SpreadsheetApp::addWorkbook(int /*templateValue: every new workbook has one sheet*/) {
    checkRunning();
    // Held by pointer, so references returned earlier stay valid when the vector grows.
    books_.push_back(std::make_unique<SpreadsheetWorkbook>(1));
    return *books_.back();
}

SpreadsheetWorkbook& SpreadsheetApp::workbook(int index) {
    checkRunning();
    if (index < 1 || index > workbookCount())
        throw XlsxError(QStringLiteral("Workbook %1 does not exist").arg(index));
    return *books_[static_cast<size_t>(index - 1)];
}

void SpreadsheetApp::quit() {
    // References from addWorkbook() and workbook() dangle from here on.
    books_.clear();
    quit_ = true;
}

} // namespace office
