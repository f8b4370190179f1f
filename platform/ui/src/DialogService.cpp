#include "ui/DialogService.h"

#include "QtDialogService.h"
#include "ui/MessageWords.h"

namespace ui {
namespace {

std::shared_ptr<DialogService>& current() {
    static std::shared_ptr<DialogService> service;
    return service;
}

DialogService& qtService() {
    static QtDialogService service;
    return service;
}

constexpr MessageButton kOrder[] = {
    MessageButton::Yes,     MessageButton::No,       MessageButton::Ok,     MessageButton::Cancel,
    MessageButton::Abort,   MessageButton::Retry,    MessageButton::Ignore, MessageButton::All,
    MessageButton::NoToAll, MessageButton::YesToAll, MessageButton::Help,
};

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
        return messageWord(MessageWord::OK);
    case MessageButton::Cancel:
        return messageWord(MessageWord::Cancel);
    case MessageButton::Yes:
        return messageWord(MessageWord::Yes);
    case MessageButton::No:
        return messageWord(MessageWord::No);
    case MessageButton::Abort:
        return messageWord(MessageWord::Abort);
    case MessageButton::Retry:
        return messageWord(MessageWord::Retry);
    case MessageButton::Ignore:
        return messageWord(MessageWord::Ignore);
    case MessageButton::All:
        return messageWord(MessageWord::All);
    case MessageButton::NoToAll:
        return messageWord(MessageWord::NoToAll);
    case MessageButton::YesToAll:
        return messageWord(MessageWord::YesToAll);
    case MessageButton::Help:
        return messageWord(MessageWord::Help);
    case MessageButton::None:
        break;
    }
    return QString();
}

QString captionForIcon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Warning:
        return messageWord(MessageWord::Warning);
    case MessageIcon::Error:
        return messageWord(MessageWord::Error);
    case MessageIcon::Information:
        return messageWord(MessageWord::Information);
    case MessageIcon::Question:
        return messageWord(MessageWord::Confirm);
    case MessageIcon::None:
        break;
    }
    return QString();
}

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
    request.buttons = buttons ? buttons : MessageButtons(MessageButton::Ok);
    request.defaultButton = defaultButton;
    for (MessageButton b : buttonList(request.buttons))
        request.buttonTexts.append(buttonText(b));
    return dialogs().messageBox(request);
}

ScopedDialogService::ScopedDialogService(std::shared_ptr<DialogService> service) : previous_(current()) {
    setDialogService(std::move(service));
}

ScopedDialogService::~ScopedDialogService() {
    setDialogService(std::move(previous_));
}

} // namespace ui
