/*
 * Stands in for real dialogs in tests: requests for message, printer and save dialogs and for
 * opening files are recorded and answered at once. Queued answers are used up from the front, one
 * per call; when a queue is empty, a fallback answer applies.
 */
#include "ui/testing/RecordingDialogService.h"

namespace ui::testing {

MessageButton RecordingDialogService::messageBox(const MessageRequest& request) {
    messages.push_back(request);
    if (!messageAnswers.empty()) {
        const MessageButton answer = messageAnswers.front();
        messageAnswers.pop_front();
        return answer;
    }
    // With no queued answer, the box behaves as if the user had accepted the default button, or
    // else the first one.
    if (request.defaultButton != MessageButton::None) return request.defaultButton;
    const QList<MessageButton> list = buttonList(request.buttons);
    return list.isEmpty() ? MessageButton::None : list.first();
}

bool RecordingDialogService::printerDialog(QPrinter&, const PrinterDialogOptions& options) {
    printerDialogs.push_back({options});
    if (printerAnswers.empty()) return defaultPrinterAnswer;
    const bool answer = printerAnswers.front();
    printerAnswers.pop_front();
    return answer;
}

QString RecordingDialogService::saveFileName(const SaveFileRequest& request) {
    saveDialogs.push_back(request);
    // An empty queue acts like a cancelled dialog.
    if (saveAnswers.empty()) return QString();
    QString answer = saveAnswers.front();
    saveAnswers.pop_front();
    return answer;
}

bool RecordingDialogService::openWithDesktop(const QString& path) {
    openedFiles.push_back(path);
    return openAnswer;
}

// Empties records, queues and clipboard; defaultPrinterAnswer and openAnswer keep their values.
void RecordingDialogService::clear() {
    messages.clear();
    printerDialogs.clear();
    saveDialogs.clear();
    openedFiles.clear();
    messageAnswers.clear();
    printerAnswers.clear();
    saveAnswers.clear();
    clipboard.clear();
}

} // namespace ui::testing
