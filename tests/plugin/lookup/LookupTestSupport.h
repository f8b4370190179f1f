#pragma once
// What the lookup tests share: the application object, acting inside a dialog's own loop, and counting
// the rows a grid can show.
#include "grid/QueryModel.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>

namespace lookuptest {

inline QApplication* app() {
    static int argc = 1;
    static char name[] = "test_lookup";
    static char* argv[] = {name, nullptr};
    static QApplication* a = new QApplication(argc, argv);
    return a;
}

// Runs ACTION once DIALOG is shown and its own show handling has run (the dialog's loop is turning).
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

inline int loadedRows(grid::QueryModel* m) {
    while (m->canFetchMore()) m->fetchMore();
    return m->rowCount();
}

} // namespace lookuptest
