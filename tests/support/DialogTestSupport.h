#pragma once
// What tests of modal dialogs share: one application object for the process, and acting inside a
// dialog once its own loop is turning.
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>

namespace testsupport {

inline QApplication* testApplication() {
    static int argc = 1;
    static char name[] = "est026_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* a = QApplication::instance() ? qApp : new QApplication(argc, argv);
    return a;
}

// Runs ACTION once DIALOG is visible and its own show handling has run (the dialog's loop is turning).
inline void whenShown(QDialog* dialog, std::function<void()> action) {
    auto* poll = new QTimer(dialog);
    poll->setInterval(1);
    QObject::connect(poll, &QTimer::timeout, dialog, [dialog, poll, action] {
        if (!dialog->isVisible()) return;
        poll->stop();
        poll->deleteLater();
        QTimer::singleShot(0, dialog, action);
    });
    poll->start();
}

} // namespace testsupport
