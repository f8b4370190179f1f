#pragma once
#include "office/SpreadsheetWorkbook.h"

#include <memory>
#include <vector>

namespace office {

// The spreadsheet application as the export drives it through automation: a new instance holds no
// workbook; workbooks are added, filled cell by cell and saved as xlsx files. A stand-in written
// for this program: it keeps the workbooks in memory and writes through XlsxWorkbook.
class SpreadsheetApp {
public:
    // Workbooks.Add template value for a workbook made of a single worksheet.
    static constexpr int kWorksheetTemplate = -4167;

    SpreadsheetApp() = default;

    // Workbooks.Count.
    int workbookCount() const { return static_cast<int>(books_.size()); }
    // Workbooks.Add(template): kWorksheetTemplate gives one worksheet, any other value the
    // default new workbook (also one worksheet). Raises XlsxError after quit().
    SpreadsheetWorkbook& addWorkbook(int templateValue = kWorksheetTemplate);
    // Workbooks(index), from 1; raises XlsxError for an index that does not exist.
    SpreadsheetWorkbook& workbook(int index);

    bool visible() const { return visible_; }
    void setVisible(bool visible) { visible_ = visible; }

    // Quit: closes every workbook without saving; the instance takes no more work.
    void quit();
    bool quitted() const { return quit_; }

private:
    void checkRunning() const;

    std::vector<std::unique_ptr<SpreadsheetWorkbook>> books_;
    bool visible_ = false;
    bool quit_ = false;
};

} // namespace office
