#pragma once
// Every modal question the library asks goes through one replaceable service:
// message boxes, the printer dialog, the save-file dialog, the clipboard and
// opening a file with the desktop. Tests swap in a fake that answers at once.

#include <memory>

#include <QFlags>
#include <QList>
#include <QString>
#include <QStringList>

class QPrinter;

namespace ui {

enum class MessageIcon { None, Warning, Error, Information, Question };

// Buttons of a message box; combine with |.
enum class MessageButton : unsigned {
    None = 0,
    Ok = 1u << 0,
    Cancel = 1u << 1,
    Yes = 1u << 2,
    No = 1u << 3,
    Abort = 1u << 4,
    Retry = 1u << 5,
    Ignore = 1u << 6,
    All = 1u << 7,
    NoToAll = 1u << 8,
    YesToAll = 1u << 9,
    Help = 1u << 10,
};
Q_DECLARE_FLAGS(MessageButtons, MessageButton)

// The buttons of `buttons` in display order.
QList<MessageButton> buttonList(MessageButtons buttons);

// The active language's word for a button ("&Sí") or for an icon's caption ("Advertencia").
QString buttonText(MessageButton button);
QString captionForIcon(MessageIcon icon);

// A message box as it is shown: caption and button texts already in the active language.
struct MessageRequest {
    QString text;
    QString caption;
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButton::Ok;
    MessageButton defaultButton = MessageButton::None; // None: the first one
    QStringList buttonTexts;                           // one per button of buttonList(buttons)
};

struct PrinterDialogOptions {
    bool pageRange = true;
    bool printToFile = false;
    int minPage = 1;
    int maxPage = 9999;
};

struct SaveFileRequest {
    QString caption;
    QString directory;
    QString fileName;      // proposed name
    QStringList filters;   // "Excel (*.xlsx)"
    QString defaultSuffix; // "xlsx"
};

class DialogService {
public:
    virtual ~DialogService() = default;

    // Shows the message box and returns the pressed button (the Escape/close
    // answer is Cancel or No when offered, else the default button).
    virtual MessageButton messageBox(const MessageRequest& request) = 0;
    // Lets the user choose a printer and options; false when cancelled.
    virtual bool printerDialog(QPrinter& printer, const PrinterDialogOptions& options) = 0;
    // The chosen file name, or an empty text when cancelled.
    virtual QString saveFileName(const SaveFileRequest& request) = 0;
    virtual void setClipboardText(const QString& text) = 0;
    virtual QString clipboardText() = 0;
    // Opens the file with the desktop's default application; false on failure.
    virtual bool openWithDesktop(const QString& path) = 0;
};

// The service in use: the Qt one unless a replacement was set.
DialogService& dialogs();
// Installs `service` (tests); nullptr restores the Qt one.
void setDialogService(std::shared_ptr<DialogService> service);
inline void resetDialogService() {
    setDialogService(nullptr);
}

// Builds the request (caption = the icon's word when `caption` is empty) and
// shows it through dialogs().
MessageButton messageDlg(const QString& text, MessageIcon icon, MessageButtons buttons,
                         const QString& caption = QString(),
                         MessageButton defaultButton = MessageButton::None);

// Installs a service for the lifetime of this object, then restores the previous one.
class ScopedDialogService {
public:
    explicit ScopedDialogService(std::shared_ptr<DialogService> service);
    ~ScopedDialogService();
    ScopedDialogService(const ScopedDialogService&) = delete;
    ScopedDialogService& operator=(const ScopedDialogService&) = delete;

private:
    std::shared_ptr<DialogService> previous_;
};

} // namespace ui

Q_DECLARE_OPERATORS_FOR_FLAGS(ui::MessageButtons)
