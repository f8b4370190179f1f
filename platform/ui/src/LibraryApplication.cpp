#include "ui/LibraryApplication.h"

#include <QApplication>
#include <QWidget>

#include "ui/DialogService.h"
#include "ui/Errors.h"
#include "ui/ReleaseHook.h"

namespace ui {
namespace {

LibraryApplication* gInstance = nullptr;

// Lets the object run its own end (a form's destroy handler), then deletes it.
void releaseObject(QObject* object) {
    if (auto* hook = dynamic_cast<ReleaseHook*>(object)) hook->aboutToBeReleased();
    delete object;
}

// QApplication keeps references to argc and argv for its whole life.
int gArgc = 1;
char gArg0[] = "est026";
char* gArgv[] = {gArg0, nullptr};

} // namespace

LibraryApplication* LibraryApplication::instance() {
    return gInstance;
}

LibraryApplication& LibraryApplication::startUp() {
    if (gInstance) return *gInstance;
    QApplication* own = nullptr;
    if (!QCoreApplication::instance()) own = new QApplication(gArgc, gArgv);
    gInstance = new LibraryApplication(own);
    return *gInstance;
}

void LibraryApplication::shutDown() {
    if (!gInstance) return;
    LibraryApplication* app = gInstance;
    for (QPointer<QObject>& p : app->owned_)
        if (p) releaseObject(p.data()); // a QPointer is null for objects already gone
    app->owned_.clear();
    QApplication* own = app->ownApp_;
    gInstance = nullptr;
    delete app;
    delete own;
}

LibraryApplication::LibraryApplication(QApplication* ownApp) : ownApp_(ownApp) {
    setObjectName(QStringLiteral("Application"));
}

LibraryApplication::~LibraryApplication() = default;

void LibraryApplication::adoptObject(QObject* object) {
    if (!object) return;
    for (const QPointer<QObject>& p : owned_)
        if (p == object) return;
    // A widget cannot have a plain QObject as parent; it stays a top-level
    // window and is released through the list. Other objects get us as parent
    // so that they also go when the application object goes.
    if (!object->isWidgetType() && !object->parent()) object->setParent(this);
    owned_.emplace_back(object);
}

void LibraryApplication::release(QObject* object) {
    for (auto it = owned_.begin(); it != owned_.end(); ++it) {
        if (*it == object) {
            owned_.erase(it);
            releaseObject(object);
            return;
        }
    }
}

QList<QObject*> LibraryApplication::ownedObjects() const {
    QList<QObject*> list;
    for (const QPointer<QObject>& p : owned_)
        if (p) list.append(p.data());
    return list;
}

void LibraryApplication::setExceptionHandler(ExceptionHandler handler) {
    handler_ = std::move(handler);
}

QString LibraryApplication::handleException(const std::exception& e) noexcept {
    if (dynamic_cast<const Abort*>(&e)) return {};
    if (handler_) {
        shown_.clear();
        try {
            handler_(e);
            return shown_;
        } catch (const Abort&) {
            return {};
        } catch (const std::exception& inner) {
            return showException(inner);
        } catch (...) {
            return showException(Error(QStringLiteral("Unknown error in the exception handler")));
        }
    }
    return showException(e);
}

QString LibraryApplication::showException(const std::exception& e) noexcept {
    try {
        QString text = QString::fromUtf8(e.what()).trimmed();
        // The platform's default message ends its text with a period.
        if (!text.isEmpty() && !text.endsWith(QLatin1Char('.'))) text += QLatin1Char('.');
        messageDlg(text, MessageIcon::Error, MessageButton::Ok);
        return text;
    } catch (...) {
        qCritical("Unhandled exception: %s", e.what());
    }
    return {};
}

} // namespace ui
