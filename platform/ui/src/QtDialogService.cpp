/*
 * Shows the dialogs of the service interface with Qt widgets, using the active window as parent.
 * Each dialog call blocks in exec() until the user has answered, then turns Qt's result into the
 * interface's own: a button, a bool or a file name. Clipboard calls go to the system clipboard,
 * and opening a file goes to the desktop opener.
 */
#include "QtDialogService.h"

#include "ui/DesktopOpener.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

namespace ui {
namespace {

QMessageBox::Icon toQtIcon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Error:
        return QMessageBox::Critical;
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// The role lets Qt place the button where the platform's style wants it, so the order on screen
// can differ from the order in the list.
QMessageBox::ButtonRole roleOf(MessageButton b) {
    switch (b) {
    case MessageButton::Ok:
    case MessageButton::Yes:
    case MessageButton::YesToAll:
    case MessageButton::All:
        return QMessageBox::AcceptRole;
    case MessageButton::No:
    case MessageButton::NoToAll:
        return QMessageBox::NoRole;
    case MessageButton::Cancel:
    case MessageButton::Abort:
        return QMessageBox::RejectRole;
    case MessageButton::Help:
        return QMessageBox::HelpRole;
    default:
        return QMessageBox::ActionRole;
    }
}

} // namespace

MessageButton QtDialogService::messageBox(const MessageRequest& request) {
    QMessageBox box(toQtIcon(request.icon), request.caption, request.text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    const QList<MessageButton> list = buttonList(request.buttons);
    QList<QPair<QAbstractButton*, MessageButton>> made;
    for (int i = 0; i < list.size(); ++i) {
        // Prepared texts are matched by position, so they must follow the order of buttonList.
        // Where that list is too short, the button takes its standard text.
        const QString text = i < request.buttonTexts.size() ? request.buttonTexts[i] : buttonText(list[i]);
        QPushButton* b = box.addButton(text, roleOf(list[i]));
        // Remembers which kind each Qt button stands for, since custom texts leave nothing else to
        // tell them apart after exec().
        made.append({b, list[i]});
        // With no default requested, the first button becomes the default. A requested default
        // that is not among the buttons sets none, and Qt then picks one itself.
        if (list[i] == request.defaultButton || (request.defaultButton == MessageButton::None && i == 0))
            box.setDefaultButton(b);
    }
    // Esc answers Cancel, else No, else the only button.
    for (MessageButton escape : {MessageButton::Cancel, MessageButton::No})
        for (const auto& [button, kind] : made)
            if (kind == escape && !box.escapeButton()) box.setEscapeButton(button);
    if (!box.escapeButton() && made.size() == 1) box.setEscapeButton(made.first().first);
    box.exec();
    // For buttons added by text and role, exec() returns an opaque value, so the answer is found
    // by comparing the clicked button's pointer.
    for (const auto& [button, kind] : made)
        if (box.clickedButton() == button) return kind;
    // Reached when none of the made buttons was clicked; the answer then follows the same
    // preference as Esc. For Yes and No that gives No, for Abort and Retry it gives Abort, the
    // first in the list.
    if (request.buttons.testFlag(MessageButton::Cancel)) return MessageButton::Cancel;
    if (request.buttons.testFlag(MessageButton::No)) return MessageButton::No;
    return list.isEmpty() ? MessageButton::None : list.first();
}

bool QtDialogService::printerDialog(QPrinter& printer, const PrinterDialogOptions& options) {
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    // Starts from the dialog's present options so that flags other than the two set here keep
    // their values.
    QAbstractPrintDialog::PrintDialogOptions o = dialog.options();
    o.setFlag(QAbstractPrintDialog::PrintPageRange, options.pageRange);
    o.setFlag(QAbstractPrintDialog::PrintToFile, options.printToFile);
    dialog.setOptions(o);
    dialog.setMinMax(options.minPage, options.maxPage);
    return dialog.exec() == QDialog::Accepted;
}

QString QtDialogService::saveFileName(const SaveFileRequest& request) {
    QFileDialog dialog(QApplication::activeWindow(), request.caption, request.directory);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!request.filters.isEmpty()) dialog.setNameFilters(request.filters);
    // Qt appends the suffix only when the typed name has none.
    if (!request.defaultSuffix.isEmpty()) dialog.setDefaultSuffix(request.defaultSuffix);
    if (!request.fileName.isEmpty()) dialog.selectFile(request.fileName);
    // Cancelling gives an empty string, which callers must treat as no file chosen.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().first();
}

void QtDialogService::setClipboardText(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
}

QString QtDialogService::clipboardText() {
    return QGuiApplication::clipboard()->text();
}

bool QtDialogService::openWithDesktop(const QString& path) {
    return openWithDesktopApplication(path);
}

} // namespace ui
