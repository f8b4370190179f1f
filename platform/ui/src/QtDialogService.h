#pragma once
// The dialog service that really shows Qt dialogs.

#include "ui/DialogService.h"

namespace ui {

class QtDialogService : public DialogService {
public:
    MessageButton messageBox(const MessageRequest& request) override;
    bool printerDialog(QPrinter& printer, const PrinterDialogOptions& options) override;
    QString saveFileName(const SaveFileRequest& request) override;
    void setClipboardText(const QString& text) override;
    QString clipboardText() override;
    bool openWithDesktop(const QString& path) override;
};

} // namespace ui
