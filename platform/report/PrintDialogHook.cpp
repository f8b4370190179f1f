#include "report/PrintRange.h"

#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>

namespace report {

PrintDialogHook standardPrintDialog() {
    return [](QPrinter& printer, PrintRange& range) {
        printer.setFromTo(range.fromPage, range.toPage);
        printer.setCopyCount(range.copies);
        QPrintDialog dialog(&printer);
        dialog.setMinMax(range.minPage, range.maxPage);
        QAbstractPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintPageRange |
                                                           QAbstractPrintDialog::PrintShowPageSize |
                                                           QAbstractPrintDialog::PrintCollateCopies;
        if (range.allowPrintToFile) options |= QAbstractPrintDialog::PrintToFile;
        dialog.setOptions(options);
        // The dialog's only way in for a default file is the printer's output file, which would also
        // choose the file over the printer: the printer stays chosen, the file is what "Print to File"
        // offers.
        if (range.allowPrintToFile && !range.fileName.isEmpty())
            if (auto* file = dialog.findChild<QLineEdit*>(QStringLiteral("filename"))) file->setText(range.fileName);
        if (dialog.exec() != QDialog::Accepted) return false;
        if (printer.printRange() == QPrinter::PageRange) {
            range.fromPage = printer.fromPage();
            range.toPage = printer.toPage();
        }
        range.copies = std::max(1, printer.copyCount());
        return true;
    };
}

} // namespace report
