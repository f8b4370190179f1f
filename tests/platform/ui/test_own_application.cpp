// A process without any QApplication: the library brings its own and removes it.
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

#include "ui/LibraryApplication.h"

// Needs a process in which nothing has made an application object yet, hence the first assertion.
// Start-up has to produce a full QApplication, since a plain QCoreApplication could not carry the
// push button.
TEST(OwnApplication, CreatedWhenMissingAndDeletedAfterTheForms) {
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    ui::LibraryApplication& app = ui::LibraryApplication::startUp();
    ASSERT_NE(qobject_cast<QApplication*>(QCoreApplication::instance()), nullptr);
    EXPECT_TRUE(app.createdQApplication());

    QPointer<QPushButton> form = app.adopt(new QPushButton("form"));
    bool appAliveWhenFormWent = false;
    // The lambda runs inside the form's destructor, so it records whether the application still
    // existed then. It writes to a local by reference, which works because shutDown deletes the
    // form within this scope.
    QObject::connect(form.data(), &QObject::destroyed,
                     [&] { appAliveWhenFormWent = QCoreApplication::instance() != nullptr; });

    ui::LibraryApplication::shutDown();
    EXPECT_TRUE(form.isNull());
    EXPECT_TRUE(appAliveWhenFormWent);
    EXPECT_EQ(QCoreApplication::instance(), nullptr);
    EXPECT_EQ(ui::LibraryApplication::instance(), nullptr);
}
