#pragma once
#include "report/Page.h"

#include <QString>
#include <vector>

namespace report {

// Writes the pages of several runs one after the other into one PDF file, each page on paper of its own
// size (portrait and landscape mixed), numbered through the whole document ("%1" of "%2" counts every run's
// pages). Raises ReportError when the file cannot be written.
void writePagesPdf(const std::vector<const PageList*>& runs, const QString& fileName);

} // namespace report
