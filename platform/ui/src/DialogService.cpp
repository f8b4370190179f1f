/*
 * Routes message boxes and other dialogs to one replaceable service, or to a Qt one when none is
 * installed. messageDlg resolves the caption and button texts through the active message words and
 * the installed translators, packs them into a request and hands it to dialogs(). The texts are
 * therefore fixed at the moment of the call, in the language then active. ScopedDialogService
 * swaps the shared service for its own lifetime, so nested scopes must end in reverse order.
 */
#include "ui/DialogService.h"

#include "QtDialogService.h"
#include "ui/MessageWords.h"

#include <QCoreApplication>

namespace ui {
namespace {

// Null means that no replacement is installed and dialogs() falls back on the Qt service. A
// function-local static is built on first use, so callers in other static initialisers find it
// ready.
std::shared_ptr<DialogService>& current() {
    static std::shared_ptr<DialogService> service;
    return service;
}

DialogService& qtService() {
    static QtDialogService service;
    return service;
}

// Fixes the order in which buttonList returns the flags: Cancel | Yes gives Yes, Cancel. A button
// left out of this table would be dropped from the list.
constexpr MessageButton kOrder[] = {
    MessageButton::Yes,     MessageButton::No,       MessageButton::Ok,     MessageButton::Cancel,
    MessageButton::Abort,   MessageButton::Retry,    MessageButton::Ignore, MessageButton::All,
    MessageButton::NoToAll, MessageButton::YesToAll, MessageButton::Help,
};

// The active word as the session's catalogues show it: the caption tables keep English words for Portuguese,
// which a Portuguese catalogue turns into Portuguese; a word with no entry is shown as the table has it.
QString shown(MessageWord word) {
    return QCoreApplication::translate("ui::MessageWords", messageWord(word).toUtf8().constData());
}

} // namespace

QList<MessageButton> buttonList(MessageButtons buttons) {
    QList<MessageButton> list;
    for (MessageButton b : kOrder)
        if (buttons.testFlag(b)) list.append(b);
    return list;
}

QString buttonText(MessageButton button) {
    switch (button) {
    case MessageButton::Ok:
        return shown(MessageWord::OK);
    case MessageButton::Cancel:
        return shown(MessageWord::Cancel);
    case MessageButton::Yes:
        return shown(MessageWord::Yes);
    case MessageButton::No:
        return shown(MessageWord::No);
    case MessageButton::Abort:
        return shown(MessageWord::Abort);
    case MessageButton::Retry:
        return shown(MessageWord::Retry);
    case MessageButton::Ignore:
        return shown(MessageWord::Ignore);
    case MessageButton::All:
        return shown(MessageWord::All);
    case MessageButton::NoToAll:
        return shown(MessageWord::NoToAll);
    case MessageButton::YesToAll:
        return shown(MessageWord::YesToAll);
    case MessageButton::Help:
        return shown(MessageWord::Help);
    case MessageButton::None:
        break;
    }
    return QString();
}

QString captionForIcon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Warning:
        return shown(MessageWord::Warning);
    case MessageIcon::Error:
        return shown(MessageWord::Error);
    case MessageIcon::Information:
        return shown(MessageWord::Information);
    case MessageIcon::Question:
        return shown(MessageWord::Confirm);
    case MessageIcon::None:
        break;
    }
    return QString();
}

// The reference does not keep the service alive; replacing the service can destroy it.
DialogService& dialogs() {
    return current() ? *current() : qtService();
}

void setDialogService(std::shared_ptr<DialogService> service) {
    current() = std::move(service);
}

MessageButton messageDlg(const QString& text, MessageIcon icon, MessageButtons buttons,
                         const QString& caption, MessageButton defaultButton) {
    MessageRequest request;
    request.text = text;
    request.icon = icon;
    request.caption = caption.isEmpty() ? captionForIcon(icon) : caption;
    // An empty set becomes OK, so the request carries at least one button.
    request.buttons = buttons ? buttons : MessageButtons(MessageButton::Ok);
    request.defaultButton = defaultButton;
    // Text i belongs to entry i of buttonList(request.buttons); the Qt service pairs them by that
    // index.
    for (MessageButton b : buttonList(request.buttons))
        request.buttonTexts.append(buttonText(b));
    return dialogs().messageBox(request);
}

// previous_ must take the old service before the body replaces it. It may be null, and restoring
// null brings the Qt service back.
ScopedDialogService::ScopedDialogService(std::shared_ptr<DialogService> service) : previous_(current()) {
    setDialogService(std::move(service));
}

ScopedDialogService::~ScopedDialogService() {
    setDialogService(std::move(previous_));
}

} // namespace ui
