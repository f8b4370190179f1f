// The handler guard and the library application object.
#include <functional>
#include <stdexcept>

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "ui/Errors.h"
#include "ui/Guard.h"
#include "ui/LibraryApplication.h"
#include "ui/MessageWords.h"
#include "ui/testing/RecordingDialogService.h"

namespace {

using ui::LibraryApplication;
using ui::testing::RecordingDialogService;

// Message boxes are recorded instead of shown. The recorder is declared before the object that
// installs it, because that one is built from it.
class GuardTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The expected texts contain built-in words such as the caption "Error", so any changed
        // wording is undone first.
        ui::resetMessageWords();
        app = &LibraryApplication::startUp();
    }
    void TearDown() override { LibraryApplication::shutDown(); }

    std::shared_ptr<RecordingDialogService> dialogs = std::make_shared<RecordingDialogService>();
    ui::ScopedDialogService scoped{dialogs};
    LibraryApplication* app = nullptr;
};

// An exception must not travel out of a slot into Qt's event handling. The second click shows that
// the first exception was stopped at the guard and that events are still delivered.
TEST_F(GuardTest, ExceptionFromAClickReachesTheInstalledHandlerAndTheLoopGoesOn) {
    QStringList handled;
    app->setExceptionHandler([&](const std::exception& e) { handled << QString::fromUtf8(e.what()); });
    QPushButton button;
    int clicks = 0;
    ui::connectGuarded(&button, &QPushButton::clicked, &button, [&](bool) {
        ++clicks;
        throw std::runtime_error("ORA-00942: table or view does not exist");
    });
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(handled, QStringList({"ORA-00942: table or view does not exist",
                                    "ORA-00942: table or view does not exist"}));
    EXPECT_TRUE(dialogs->messages.empty());
}

// An abort ends the handler quietly: no message and no call to the installed handler. The ran flag
// proves that the click got as far as the abort, since the other checks would also pass if nothing
// had happened.
TEST_F(GuardTest, SilentAbortShowsNothingAndReachesNoHandler) {
    int handled = 0;
    app->setExceptionHandler([&](const std::exception&) { ++handled; });
    QPushButton button;
    bool ran = false;
    // This variant takes a handler without parameters, although the clicked signal carries a bool.
    ui::connectGuarded0(&button, &QPushButton::clicked, &button, [&] {
        ran = true;
        ui::abort();
    });
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_TRUE(ran);
    EXPECT_EQ(handled, 0);
    EXPECT_TRUE(dialogs->messages.empty());
}

TEST_F(GuardTest, WithoutAHandlerThePlainMessageBoxShowsTheError) {
    ASSERT_FALSE(app->hasExceptionHandler());
    EXPECT_FALSE(ui::guard([] { throw ui::ConvertError("'abc' is not a valid integer value"); }));
    ASSERT_EQ(dialogs->messages.size(), 1u);
    const ui::MessageRequest& m = dialogs->messages[0];
    // The message box adds a full stop that the exception text does not have.
    EXPECT_EQ(m.text, "'abc' is not a valid integer value.");
    EXPECT_EQ(m.icon, ui::MessageIcon::Error);
    EXPECT_EQ(m.caption, "Error");
    EXPECT_EQ(m.buttons, ui::MessageButtons(ui::MessageButton::Ok));
}

// An exception from the handler itself is caught as well. The box then shows the handler's own
// error, "dialog broken", and not the one it was given.
TEST_F(GuardTest, AFailingHandlerFallsBackToThePlainMessageBox) {
    app->setExceptionHandler([](const std::exception&) { throw std::runtime_error("dialog broken"); });
    EXPECT_NO_THROW(ui::guard([] { throw std::runtime_error("first"); }));
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].text, "dialog broken.");
}

TEST_F(GuardTest, NonStandardExceptionsAreCaughtToo) {
    QStringList handled;
    app->setExceptionHandler([&](const std::exception& e) { handled << QString::fromUtf8(e.what()); });
    EXPECT_FALSE(ui::guard([] { throw 42; }));
    EXPECT_EQ(handled, QStringList({"Unknown error"}));
}

// The second argument is returned when the callable throws. In the failing case it is true, which
// a default-constructed bool could not imitate.
TEST_F(GuardTest, GuardValueGivesTheFallbackWhenTheHandlerFails) {
    QStringList handled;
    app->setExceptionHandler([&](const std::exception& e) { handled << QString::fromUtf8(e.what()); });
    EXPECT_TRUE(ui::guardValue([] { return true; }, false));
    EXPECT_TRUE(ui::guardValue([]() -> bool { throw std::runtime_error("filter failed"); }, true));
    // An abort gives the fallback too but is not reported, so the list below holds just one entry.
    // The lambda needs its return type spelled out because it has no return statement.
    EXPECT_EQ(ui::guardValue([]() -> int { ui::abort(); }, -1), -1);
    EXPECT_EQ(handled, QStringList({"filter failed"}));
}

TEST_F(GuardTest, GuardReportsWhetherTheHandlerFinished) {
    EXPECT_TRUE(ui::guard([] {}));
    EXPECT_FALSE(ui::guard([] { throw ui::Abort(); }));
}

TEST_F(GuardTest, ClearingTheHandlerRestoresThePlainMessageBox) {
    int handled = 0;
    app->setExceptionHandler([&](const std::exception&) { ++handled; });
    // Assigning an empty function counts as having no handler at all, so errors go to the message
    // box again.
    app->setExceptionHandler({});
    ui::guard([] { throw std::runtime_error("x"); });
    EXPECT_EQ(handled, 0);
    EXPECT_EQ(dialogs->lastMessage(), "x.");
}

// What the user was shown comes back to whoever handed the exception over (a plug-in's entry point tells its
// host): the plain box's text, what a handler says it showed, the fallback box when the handler failed.
TEST_F(GuardTest, HandingAnExceptionOverGivesBackWhatTheUserWasShown) {
    // One row pairs a handler with an exception and the text that must come back. An empty handler
    // stands for none installed.
    const struct {
        const char* name;
        LibraryApplication::ExceptionHandler handler;
        std::function<void()> raise;
        const char* shown;
    } cases[] = {
        {"plain box", {}, [] { throw std::runtime_error("ORA-00942: table or view does not exist"); },
         "ORA-00942: table or view does not exist."},
        {"handler that says", [this](const std::exception& e) { app->noteShown(QStringLiteral("Dito: ") + e.what()); },
         [] { throw std::runtime_error("x"); }, "Dito: x"},
        {"handler that shows nothing", [](const std::exception&) {}, [] { throw std::runtime_error("x"); }, ""},
        {"failing handler", [](const std::exception&) { throw std::runtime_error("dialog broken"); },
         [] { throw std::runtime_error("x"); }, "dialog broken."},
        {"silent abort", {}, [] { ui::abort(); }, ""},
    };
    for (const auto& c : cases) {
        app->setExceptionHandler(c.handler);
        // Starts with a value that no case expects, so an empty result must really have come from
        // the call. The case after "Dito: x" expects empty text, which also shows that an earlier
        // note is not carried over.
        QString shown = QStringLiteral("unset");
        try {
            c.raise();
        } catch (const std::exception& e) {
            // Called inside the catch block, while the exception is still being handled. The abort
            // arrives here as well, because it too derives from std::exception.
            shown = ui::handleException(e);
        }
        EXPECT_EQ(shown, QString::fromUtf8(c.shown)) << c.name;
    }
}

// Five objects are adopted, one is released by hand and one is deleted behind the owner's back,
// which leaves three for the shutdown.
TEST_F(GuardTest, OwnedObjectsAreReleasedInAdoptionOrderAndTheHostApplicationStays) {
    QStringList order;
    auto track = [&](QObject* o, const char* name) {
        o->setObjectName(QString::fromLatin1(name));
        // Notes the name at the moment of destruction. The name is copied into the lambda because
        // the signal may come long after track() has returned; order is held by reference and
        // outlives the objects.
        QObject::connect(o, &QObject::destroyed, [&order, n = QString::fromLatin1(name)] { order << n; });
        return o;
    };
    app->adopt(track(new QWidget, "F_PesquisaGlobal"));
    app->adopt(track(new QWidget, "F_PesquisaGlobal2"));
    QObject* gone = app->adopt(track(new QWidget, "released early"));
    app->adopt(track(new QObject, "DataModule_Library"));
    QObject* deletedElsewhere = app->adopt(new QObject);
    delete deletedElsewhere; // owner must cope with objects already gone

    // Releasing deletes the object at once, as the entry in the list shows.
    app->release(gone);
    EXPECT_EQ(order, QStringList({"released early"}));
    EXPECT_EQ(app->ownedObjects().size(), 3);
    // The QApplication existed before startUp(), so the library does not own it and shutting down
    // must leave it in place.
    EXPECT_FALSE(app->createdQApplication());

    // TearDown shuts down once more after this, so a second call has to be harmless.
    LibraryApplication::shutDown();
    EXPECT_EQ(order,
              QStringList({"released early", "F_PesquisaGlobal", "F_PesquisaGlobal2", "DataModule_Library"}));
    EXPECT_EQ(LibraryApplication::instance(), nullptr);
    EXPECT_NE(QApplication::instance(), nullptr);
}

// create() passes its arguments on to the constructor, here the button's text, and adopts the
// result in the same step.
TEST_F(GuardTest, CreatedFormsAreOwned) {
    QPushButton* form = app->create<QPushButton>(QStringLiteral("F_Erro"));
    EXPECT_EQ(form->text(), "F_Erro");
    ASSERT_EQ(app->ownedObjects().size(), 1);
    EXPECT_EQ(app->ownedObjects().first(), form);
}

// A second start returns the running object and does not replace it, so pointers taken earlier
// stay valid.
TEST_F(GuardTest, StartUpTwiceGivesTheSameObject) {
    EXPECT_EQ(&LibraryApplication::startUp(), app);
    EXPECT_EQ(LibraryApplication::instance(), app);
}

} // namespace
