// The masked date edit, driven by keys and clicks.
#include <QCalendarWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "ui/DateEdit.h"
#include "ui/Errors.h"
#include "ui/LibraryApplication.h"
#include "ui/testing/RecordingDialogService.h"

namespace {

// The window is a member, so it is constructed before SetUp runs, and a QApplication has to exist
// by then. The edit, the second field and the layout are children of the window and are deleted
// with it; the pointers here own nothing.
class DateEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        app = &ui::LibraryApplication::startUp();
        // Errors raised while handling events are collected here, so a test can check what was
        // reported, or that nothing was.
        app->setExceptionHandler([this](const std::exception& e) { handled << QString::fromUtf8(e.what()); });
        auto* layout = new QVBoxLayout(&window);
        edit = new ui::DateEdit(&window);
        edit->setObjectName("edtDataBase");
        other = new QLineEdit(&window);
        layout->addWidget(edit);
        layout->addWidget(other);
        window.show();
        window.activateWindow();
        // Keys and focus changes need an active window. If it does not become active, the
        // assertion ends the setup and the test body is skipped.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        edit->setFocus();
    }
    void TearDown() override { ui::LibraryApplication::shutDown(); }

    // Keys go to the inner line edit, which holds the mask and the caret, and they are entered
    // from the current caret position on.
    void type(const QString& keys) { QTest::keyClicks(edit->lineEdit(), keys); }

    ui::LibraryApplication* app = nullptr;
    QStringList handled;
    QWidget window;
    ui::DateEdit* edit = nullptr;
    QLineEdit* other = nullptr;
};

// Empty is a legal state: the date is null, yet the value counts as valid and validate() does not
// throw. The mask's blanks show on screen but are not part of text().
TEST_F(DateEditTest, StartsEmptyWithTheNullDate) {
    EXPECT_TRUE(edit->isEmpty());
    EXPECT_EQ(edit->text(), "");
    EXPECT_TRUE(edit->date().isNull());
    EXPECT_TRUE(edit->hasValidValue());
    EXPECT_NO_THROW(edit->validate());
    EXPECT_EQ(edit->lineEdit()->displayText(), "__/__/____");
}

// The expected text is kept apart from the date because the edit keeps what was typed even when it
// is no date.
struct TypingCase {
    const char* keys;
    const char* text;
    QDate date; // null when the text is no date
};

// The slashes belong to the mask, so eight digits fill a whole date, and four digits leave
// "12/03/" with the separators in place.
TEST_F(DateEditTest, TypingDigitsFillsTheMask) {
    const TypingCase cases[] = {
        {"25122024", "25/12/2024", QDate(2024, 12, 25)},
        {"29022024", "29/02/2024", QDate(2024, 2, 29)},
        {"01011900", "01/01/1900", QDate(1900, 1, 1)},
        {"31022024", "31/02/2024", QDate()},
        {"1203", "12/03/", QDate()},
        {"120324", "12/03/24", QDate()}, // a two-digit year is not accepted in a date edit
        {"ab", "", QDate()},             // letters do not enter the mask
    };
    for (const TypingCase& c : cases) {
        SCOPED_TRACE(c.keys);
        edit->clear();
        // The previous case left the caret behind its last digit. Typing has to start at the first
        // position again.
        edit->lineEdit()->setCursorPosition(0);
        type(QString::fromLatin1(c.keys));
        EXPECT_EQ(edit->text(), c.text);
        EXPECT_EQ(edit->date(), c.date);
        // An empty text is valid although its date is null, which is the outcome for "ab", whose
        // letters the mask refuses.
        EXPECT_EQ(edit->hasValidValue(), c.date.isValid() || QString(c.text).isEmpty());
    }
}

TEST_F(DateEditTest, AClickAnywhereInAnEmptyEditTypesFromTheStart) {
    // Focus starts elsewhere, so that it is the click that brings it to the edit. The click lands
    // near the right border, where the caret would normally go to the end of the mask and the
    // digits would miss the first positions.
    other->setFocus();
    QTest::mouseClick(edit->lineEdit(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(edit->lineEdit()->width() - 5, edit->lineEdit()->height() / 2));
    ASSERT_TRUE(edit->lineEdit()->hasFocus());
    type("01022024");
    EXPECT_EQ(edit->date(), QDate(2024, 2, 1));

    // In a filled edit the click places the caret where it lands.
    QTest::mouseClick(edit->lineEdit(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(edit->lineEdit()->width() - 3, edit->lineEdit()->height() / 2));
    EXPECT_GT(edit->lineEdit()->cursorPosition(), 0);
}

// No signal is sent while the text is incomplete. The seventh digit leaves the count at 0, the
// eighth completes 25/12/2024 and sends one signal, and clearing sends a second one with a null
// date.
TEST_F(DateEditTest, ValueChangesAreSignalled) {
    QSignalSpy spy(edit, &ui::DateEdit::dateChanged);
    type("2512202");
    EXPECT_EQ(spy.count(), 0); // not a date yet
    type("4");
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toDate(), QDate(2024, 12, 25));
    edit->clear();
    ASSERT_EQ(spy.count(), 2);
    EXPECT_TRUE(spy.at(1).at(0).toDate().isNull());
}

// Leaving the field triggers the check. The error goes to the installed handler exactly once, the
// focus stays, and the whole text is selected so that typing replaces it.
TEST_F(DateEditTest, LeavingWithAnInvalidDateReportsItAndKeepsTheFocus) {
    type("31022024");
    QTest::keyClick(edit->lineEdit(), Qt::Key_Tab);
    EXPECT_EQ(handled, QStringList({"'31/02/2024' is not a valid date"}));
    EXPECT_TRUE(edit->lineEdit()->hasFocus());
    EXPECT_EQ(edit->lineEdit()->selectedText(), "31/02/2024");
    EXPECT_EQ(edit->text(), "31/02/2024"); // the typed text is kept for correcting

    // A direct call throws to its caller instead of going through the handler.
    EXPECT_THROW(edit->validate(), ui::ConvertError);
}

// Tab moves on to the second field both from an empty edit and from a complete date, and the
// handler is not called.
TEST_F(DateEditTest, LeavingEmptyOrValidIsQuiet) {
    QTest::keyClick(edit->lineEdit(), Qt::Key_Tab);
    EXPECT_TRUE(other->hasFocus());
    edit->setFocus();
    type("01032024");
    QTest::keyClick(edit->lineEdit(), Qt::Key_Tab);
    EXPECT_TRUE(other->hasFocus());
    EXPECT_TRUE(handled.isEmpty());
}

TEST_F(DateEditTest, SetDateAndNullDate) {
    edit->setDate(QDate(2023, 7, 4));
    EXPECT_EQ(edit->text(), "04/07/2023");
    EXPECT_EQ(edit->date(), QDate(2023, 7, 4));
    // Setting a null date is the same as clearing the edit.
    edit->setDate(QDate());
    EXPECT_TRUE(edit->isEmpty());
    EXPECT_TRUE(edit->date().isNull());
}

// While the time is hidden it is dropped when the value is set, not merely left undisplayed.
// Showing it afterwards therefore gives 00:00:00, and the value has to be set again to carry
// 13:14:15.
TEST_F(DateEditTest, TimePartIsShownOnlyWhenAsked) {
    edit->setDateTime(QDateTime(QDate(2024, 1, 2), QTime(13, 14, 15)));
    EXPECT_EQ(edit->text(), "02/01/2024");
    EXPECT_EQ(edit->dateTime(), QDateTime(QDate(2024, 1, 2), QTime(0, 0))); // no time kept

    edit->setTimeShown(true);
    EXPECT_EQ(edit->text(), "02/01/2024 00:00:00");
    edit->setDateTime(QDateTime(QDate(2024, 1, 2), QTime(13, 14, 15)));
    EXPECT_EQ(edit->dateTime(), QDateTime(QDate(2024, 1, 2), QTime(13, 14, 15)));
    edit->clear();
    edit->lineEdit()->setCursorPosition(0);
    // These digits read as 02/01/2024 25:10:00. The hour is out of range, so the whole value is
    // null even though the date part alone would be valid.
    type("02012024251000");
    EXPECT_TRUE(edit->dateTime().isNull());
    EXPECT_FALSE(edit->hasValidValue());
}

TEST_F(DateEditTest, DisabledEditTakesNoInput) {
    edit->setEnabled(false);
    type("01012024");
    EXPECT_TRUE(edit->isEmpty());
    // Opening the calendar from code is refused too, not just through keys and buttons.
    edit->showCalendar();
    EXPECT_FALSE(edit->isCalendarVisible());
}

// Goes through the three ways to open the calendar, which are F4, the button and Alt+Down, and the
// three ways to finish: today, a chosen day and clear. Each of them closes or commits without
// reporting an error.
TEST_F(DateEditTest, CalendarPicksTodayAClickedDayOrClears) {
    edit->setDate(QDate(2024, 5, 10));
    QTest::keyClick(edit->lineEdit(), Qt::Key_F4);
    ASSERT_TRUE(edit->isCalendarVisible());
    EXPECT_EQ(edit->calendar()->selectedDate(), QDate(2024, 5, 10));
    QTest::mouseClick(edit->todayButton(), Qt::LeftButton);
    EXPECT_FALSE(edit->isCalendarVisible());
    EXPECT_EQ(edit->date(), QDate::currentDate());

    QTest::mouseClick(edit->calendarButton(), Qt::LeftButton);
    ASSERT_TRUE(edit->isCalendarVisible());
    edit->calendar()->setSelectedDate(QDate(2024, 6, 1));
    // Keyboard in the calendar (its day grid is the focus proxy): one day on, then choose.
    QWidget* days = edit->calendar()->focusProxy() ? edit->calendar()->focusProxy() : edit->calendar();
    // The keys have to go to the widget that handles them, the focus proxy if there is one. Right
    // moves the selection from 1 to 2 June, and Return takes it over into the edit.
    QTest::keyClick(days, Qt::Key_Right);
    QTest::keyClick(days, Qt::Key_Return);
    EXPECT_EQ(edit->date(), QDate(2024, 6, 2));

    QTest::keyClick(edit->lineEdit(), Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(edit->isCalendarVisible());
    QTest::mouseClick(edit->clearButton(), Qt::LeftButton);
    EXPECT_TRUE(edit->isEmpty());
    EXPECT_TRUE(handled.isEmpty());
}

// Selecting a day in the calendar is not yet a choice: the 20th is selected, but Escape closes the
// calendar and the edit keeps the 10th.
TEST_F(DateEditTest, EscapeClosesTheCalendarWithoutChange) {
    edit->setDate(QDate(2024, 5, 10));
    edit->showCalendar();
    ASSERT_TRUE(edit->isCalendarVisible());
    edit->calendar()->setSelectedDate(QDate(2024, 5, 20));
    QWidget* days = edit->calendar()->focusProxy() ? edit->calendar()->focusProxy() : edit->calendar();
    QTest::keyClick(days, Qt::Key_Escape);
    EXPECT_FALSE(edit->isCalendarVisible());
    EXPECT_EQ(edit->date(), QDate(2024, 5, 10));
}

} // namespace
