#pragma once
#include "report/Page.h"

#include <QString>
#include <vector>

namespace files {
class StagedFile;
}

namespace report {

// Writes the pages of several runs one after the other into one PDF file, each page on paper of its own
// size (portrait and landscape mixed), numbered through the whole document ("%1" of "%2" counts every run's
// pages). Raises ReportError (the file and the system's reason) when the file cannot be written whole; nothing
// is left of it then.
void writePagesPdf(const std::vector<const PageList*>& runs, const QString& fileName);
// The same into FILE, finished but not renamed; raises files::FileError.
void writePagesPdf(const std::vector<const PageList*>& runs, files::StagedFile& file);

} // namespace report
