#pragma once
#include "office/XlsxSheet.h"

#include <QString>
#include <map>
#include <memory>
#include <vector>

struct lxw_workbook;
namespace files {
class StagedFile;
}
struct lxw_format;

namespace office {

// An xlsx file being written: sheets with typed cells and column widths, kept in memory by
// libxlsxwriter until save(). Nothing touches the disk before save(), and an existing file at the
// target is only replaced once the new one is complete (its mode kept; a new file takes the umask's).
class XlsxWorkbook {
public:
    explicit XlsxWorkbook(QString fileName);
    ~XlsxWorkbook(); // an unsaved workbook is discarded
    XlsxWorkbook(const XlsxWorkbook&) = delete;
    XlsxWorkbook& operator=(const XlsxWorkbook&) = delete;

    const QString& fileName() const { return fileName_; }

    // Appends a sheet. An empty name gives the writer's default ("Sheet1", "Sheet2", ... by
    // position). Raises XlsxError for a name a spreadsheet refuses (duplicate, too long, []:*?/\).
    XlsxSheet& addSheet(const QString& name = {});
    int sheetCount() const { return static_cast<int>(sheets_.size()); }
    XlsxSheet& sheet(int index) { return *sheets_.at(static_cast<size_t>(index)); }

    // Writes the file. Raises XlsxError (the path and the reason) when it cannot be written whole;
    // the previous file at that path, if any, is then left as it was. Once saved, the workbook takes
    // no more cells.
    void save();
    // Writes the workbook into FILE and finishes it, without renaming it (a set of outputs renames
    // them together). Raises files::FileError for the disk, XlsxError for the writer.
    void saveTo(files::StagedFile& file);
    bool saved() const { return book_ == nullptr; }

private:
    friend class XlsxSheet;
    lxw_workbook* liveBook() const; // raises when already saved
    // Ends the workbook: libxlsxwriter writes it into memory_. Raises XlsxError naming DESTINATION.
    void closeBook(const QString& destination);
    void copyInto(files::StagedFile& file);
    lxw_format* dateFormat();
    lxw_format* dateTimeFormat();
    // The format showing numbers in NUMBERFORMAT, one per text; null (General) for an empty one.
    lxw_format* numberFormat(const QString& numberFormat);

    QString fileName_;
    int memory_ = -1; // the file libxlsxwriter writes, in memory
    lxw_workbook* book_ = nullptr;
    std::vector<std::unique_ptr<XlsxSheet>> sheets_;
    lxw_format* dateFormat_ = nullptr;
    lxw_format* dateTimeFormat_ = nullptr;
    std::map<QString, lxw_format*> numberFormats_;
};

} // namespace office
