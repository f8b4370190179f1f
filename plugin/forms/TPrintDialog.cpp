/*
 * Asks for printer settings through the dialog service, using one QPrinter that is built on first
 * use and kept for later showings.
 */
#include "TPrintDialog.h"

#include <QPrinter>

TPrintDialog::TPrintDialog(const QString& name, QObject* parent) : QObject(parent)
{
    setObjectName(name);
}

TPrintDialog::~TPrintDialog() = default;

QPrinter& TPrintDialog::Printer()
{
    if (!printer_)
        printer_ = std::make_unique<QPrinter>();
    return *printer_;
}

bool TPrintDialog::Execute()
{
    ui::PrinterDialogOptions options;
    options.pageRange = PageRange;
    return ui::dialogs().printerDialog(Printer(), options);
}
