#pragma once
// Shared pieces of the listing and export dialog tests: the application, a demo database attached
// as "Data_Base", and a helper that acts once a modal dialog is on screen.
#include "Database.h"
#include "DialogTestSupport.h"
#include "Query.h"
#include "Session.h"
#include "SuiteDb.h"
#include "ui/DialogService.h"
#include "ui/testing/RecordingDialogService.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace listingtest {

inline QApplication* app() { return testsupport::testApplication(); }
using testsupport::whenShown;

inline void exec(const QString& sql) {
    zdb::Query q;
    q.setSql({sql});
    q.execSql();
}

inline int count(const QString& table) {
    zdb::Query q;
    q.setSql({QStringLiteral("select count(*) n from ") + table});
    q.open();
    return static_cast<int>(q.fieldByName(QStringLiteral("n")).asInteger());
}

// A fresh demo database, connected as a host does (company 1), server clock on the demo's today.
class DemoDbTest : public ::testing::Test {
protected:
    void SetUp() override {
        app();
        zdb::Session::defaultSession().setBackend(nullptr);
        handle = testsupport::connectHost(testsupport::demoDatabase(200));
        testsupport::pinServerClockToDemoToday(handle);
        db.attach(handle);
    }
    void TearDown() override {
        db.detach();
        zdb::Session::defaultSession().closeConnection(handle);
    }
    zdb::Handle handle = 0;
    zdb::Database db{QStringLiteral("Data_Base")};
    std::shared_ptr<ui::testing::RecordingDialogService> dialogs =
        std::make_shared<ui::testing::RecordingDialogService>();
    ui::ScopedDialogService scoped{dialogs};
};

} // namespace listingtest
