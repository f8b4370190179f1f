#pragma once
#include "ui/DialogService.h"

#include <QStringList>

// The dialog service of a headless run: every message box is written to stderr and answered at once
// (No when No is offered, so no question opens anything; else OK or the first button). Nothing else a
// dialog would ask can be answered without a user, so those refuse.
class StderrDialogService : public ui::DialogService {
public:
    ui::MessageButton messageBox(const ui::MessageRequest& request) override;
    bool printerDialog(QPrinter& printer, const ui::PrinterDialogOptions& options) override;
    QString saveFileName(const ui::SaveFileRequest& request) override;
    void setClipboardText(const QString& text) override;
    QString clipboardText() override;
    bool openWithDesktop(const QString& path) override;

    // The texts shown so far, oldest first.
    QStringList shown;
};
