/*
 * Answers for a user who is not there: a message is recorded, printed and given a button by fixed
 * preference, while the other requests get what a cancelled dialog or an empty clipboard would
 * give.
 */
#include "StderrDialogService.h"

#include <cstdio>

ui::MessageButton StderrDialogService::messageBox(const ui::MessageRequest& request) {
    // Kept as it came, carriage returns included; the run compares the list's size before and
    // after a step.
    shown.append(request.text);
    // Carriage returns of the Windows-era texts would garble a terminal line.
    QString text = request.text;
    text.remove(u'\r');
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
    std::fflush(stderr);
    if (request.buttons.testFlag(ui::MessageButton::No)) return ui::MessageButton::No;
    if (request.buttons.testFlag(ui::MessageButton::Ok)) return ui::MessageButton::Ok;
    const QList<ui::MessageButton> buttons = ui::buttonList(request.buttons);
    return buttons.isEmpty() ? ui::MessageButton::Ok : buttons.first();
}

bool StderrDialogService::printerDialog(QPrinter&, const ui::PrinterDialogOptions&) {
    return false;
}

QString StderrDialogService::saveFileName(const ui::SaveFileRequest&) {
    return {};
}

void StderrDialogService::setClipboardText(const QString&) {}

QString StderrDialogService::clipboardText() {
    return {};
}

bool StderrDialogService::openWithDesktop(const QString&) {
    return false;
}
