#pragma once
// A dialog service for tests: records every call and answers at once, from a
// queue of prepared answers or from a default. Never blocks.

#include <deque>
#include <vector>

#include "ui/DialogService.h"

namespace ui::testing {

class RecordingDialogService : public DialogService {
public:
    struct PrinterCall {
        PrinterDialogOptions options;
    };

    // Recorded calls, oldest first.
    std::vector<MessageRequest> messages;
    std::vector<PrinterCall> printerDialogs;
    std::vector<SaveFileRequest> saveDialogs;
    std::vector<QString> openedFiles;

    // Answers: taken from the front of each queue; when a queue is empty the
    // default applies (message box: its default button, or the first button).
    std::deque<MessageButton> messageAnswers;
    std::deque<bool> printerAnswers;
    bool defaultPrinterAnswer = true;
    std::deque<QString> saveAnswers; // empty text = cancelled
    bool openAnswer = true;

    // Clipboard kept in memory, so tests never touch the system one.
    QString clipboard;

    MessageButton messageBox(const MessageRequest& request) override;
    bool printerDialog(QPrinter& printer, const PrinterDialogOptions& options) override;
    QString saveFileName(const SaveFileRequest& request) override;
    void setClipboardText(const QString& text) override { clipboard = text; }
    QString clipboardText() override { return clipboard; }
    bool openWithDesktop(const QString& path) override;

    // The text of the last message box, or an empty text when none was shown.
    QString lastMessage() const { return messages.empty() ? QString() : messages.back().text; }
    void clear();
};

} // namespace ui::testing
