#pragma once
#include <QString>
#include <functional>

class QPrinter;

namespace report {

// What the print dialog is offered and what it answers: pages (from 1, inclusive), copies.
struct PrintRange {
    // maxPage offered when the dialog comes before the layout: the page count is not known yet, and
    // a range beyond the last page is cut to it.
    static constexpr int kPagesNotYetKnown = 9999;

    int minPage = 1;
    int maxPage = 1;
    int fromPage = 1;
    int toPage = 1;
    int copies = 1;
    bool allowPrintToFile = false; // offered: the dialog may send the pages to a file
    QString fileName;              // the file offered when the pages go to a file (a PDF)
};

// Asks the user where and what to print; returns false when the user cancels (nothing is printed).
// It may change the printer (name, output file, orientation) and the range.
using PrintDialogHook = std::function<bool(QPrinter&, PrintRange&)>;

// The interactive dialog (QPrintDialog).
PrintDialogHook standardPrintDialog();

} // namespace report
