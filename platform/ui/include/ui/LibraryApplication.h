#pragma once
// The library's application object: owner of every form and long-lived object
// the library creates, and holder of its exception handler. Distinct from the
// host's application object; there is at most one per process.

#include <exception>
#include <functional>
#include <utility>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QString>

class QApplication;

namespace ui {

class LibraryApplication : public QObject {
    Q_OBJECT

public:
    using ExceptionHandler = std::function<void(const std::exception&)>;

    // The application object, or nullptr before startUp() / after shutDown().
    static LibraryApplication* instance();

    // Creates the application object (once; later calls return the same one).
    // Creates a QApplication when the process has none and remembers that it did.
    static LibraryApplication& startUp();

    // Releases every owned object still alive, in the order they were adopted,
    // then the application object, then the QApplication if startUp() created it.
    static void shutDown();

    // Takes ownership of `object` (a form, a dialog, a data module). Owned
    // objects are released in adoption order by shutDown(). Returns `object`.
    template <typename T> T* adopt(T* object) {
        adoptObject(object);
        return object;
    }

    // The form-creation call: makes a T with `args` and adopts it.
    template <typename T, typename... Args> T* create(Args&&... args) {
        return adopt(new T(std::forward<Args>(args)...));
    }

    // Releases one owned object now (nothing when it is not owned or already gone). An object that
    // is a ReleaseHook hears of it first, here and in shutDown().
    void release(QObject* object);

    // Owned objects still alive, in adoption order.
    QList<QObject*> ownedObjects() const;

    // True when startUp() created the QApplication.
    bool createdQApplication() const { return ownApp_ != nullptr; }

    // Installs the handler that receives every exception leaving an event
    // handler; an empty function restores the default plain message box.
    void setExceptionHandler(ExceptionHandler handler);
    bool hasExceptionHandler() const { return bool(handler_); }

    // Hands `e` to the installed handler, or shows the plain message box.
    // Never throws: a failing handler falls back to the plain message box.
    // Returns the message the user was shown: the plain box's text, or what
    // the handler said it showed (noteShown); "" when nothing was.
    QString handleException(const std::exception& e) noexcept;

    // An exception handler tells what it showed the user.
    void noteShown(const QString& text) { shown_ = text; }

    // The plain message box shown when no handler is installed; returns its text.
    static QString showException(const std::exception& e) noexcept;

private:
    explicit LibraryApplication(QApplication* ownApp);
    ~LibraryApplication() override;
    void adoptObject(QObject* object);

    QApplication* ownApp_ = nullptr;
    std::vector<QPointer<QObject>> owned_;
    ExceptionHandler handler_;
    QString shown_;
};

} // namespace ui
