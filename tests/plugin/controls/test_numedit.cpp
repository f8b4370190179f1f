// TNumEdit driven through real key and mouse events, with Brazilian separators.
#include <cfloat>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "ScratchPath.h"

#include "controls/NumEdit.h"
#include "controls/NumEditValue.h"
#include "ui/FormatSettings.h"
#include "ui/LibraryApplication.h"

namespace {

// ---------------------------------------------------------------- value reading

struct ReadCase {
    // Encoded as UTF-8 and converted in the loop.
    const char* text;
    double value;
};

TEST(ReadNumEditValue, KeepsDigitsAndTheFirstSeparatorOnly) {
    // Digits are kept, the first decimal separator counts and other characters are dropped. So
    // "1.234,56" loses its period and gives 1234.56, and "1,2,3" loses its second comma and gives
    // 1.23. A minus counts only in front of the digits: "1-2" is 12, while "--3" is -3. Text
    // without digits reads as zero.
    const ReadCase cases[] = {
        {"1.234,56", 1234.56},
        {"", 0},
        {"-", 0},
        {"-12,5", -12.5},
        {"1-2", 12},
        {"1,2,3", 1.23},
        {"abc", 0},
        {" 12 ", 12},
        {"12a3", 123},
        {",5", 0.5},
        {"-,5", -0.5},
        {"5,", 5},
        {"--3", -3},
        {"+3", 3},
        {"00012,50", 12.5},
        {"-0", 0},
        {"1 000 000", 1000000},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(ReadNumEditValue(QString::fromUtf8(c.text), QLatin1Char(',')), c.value);
    }
    // With a period as the decimal separator the comma is the one dropped.
    EXPECT_DOUBLE_EQ(ReadNumEditValue(u"1,234.56", QLatin1Char('.')), 1234.56);
    // Far beyond the double range: saturates instead of becoming infinite.
    const QString huge = QString(400, QLatin1Char('9'));
    // Four hundred nines are about 1e400, while a double ends near 1.8e308. The comparison is
    // exact because the result must be the limit itself, with the sign kept in the next check.
    EXPECT_EQ(ReadNumEditValue(huge, QLatin1Char(',')), DBL_MAX);
    EXPECT_EQ(ReadNumEditValue(QLatin1Char('-') + huge, QLatin1Char(',')), -DBL_MAX);
    // The only nonzero digit stands at the 401st decimal place, far below the smallest double, so
    // the value becomes plain zero.
    EXPECT_EQ(ReadNumEditValue(QStringLiteral("0,") + QString(400, QLatin1Char('0')) + QLatin1Char('1'),
                               QLatin1Char(',')),
              0.0);
}

// ---------------------------------------------------------------- fixture

class NumEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui::LibraryApplication::startUp();
        // Fixes the period for thousands and the comma for decimals, whatever the locale of the
        // machine. The expected texts in the fixture's tests rely on it.
        ui::formatSettings().loadSeparatorsFrom(QLocale(QLocale::Portuguese, QLocale::Brazil));
        window.resize(240, 90);
        auto* layout = new QVBoxLayout(&window);
        // Created before the other edit, which makes it come first in the tab order: Tab leads
        // from here to the other edit and Backtab leads back.
        edit = new TNumEdit(&window);
        edit->setObjectName("edPagina");
        other = new QLineEdit(&window);
        other->setObjectName("other");
        layout->addWidget(edit);
        layout->addWidget(other);
        window.show();
        window.activateWindow();
        // Focus changes reach the widgets only in an active window, so the tests would mean
        // nothing without it. A failed assertion here skips the test body.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // Parks the focus elsewhere, so that a test sees its own entry into the number edit.
        other->setFocus();
    }
    void TearDown() override {
        ui::resetFormatSettings();
        ui::LibraryApplication::shutDown();
    }

    // Focuses the edit, then puts `text` in it with the caret at `caret`
    // (-1: all text selected).
    void prepare(const QString& text, int caret) {
        // The focus comes first because entering the edit rewrites its text as a formatted number
        // and selects it. Text set before that would not survive as given.
        edit->setFocus(Qt::TabFocusReason);
        edit->setText(text);
        if (caret < 0)
            edit->selectAll();
        else {
            edit->deselect();
            edit->setCursorPosition(caret);
        }
    }

    // Built together with the fixture, before SetUp runs, so a QApplication must exist by then. It
    // owns both edits as their parent.
    QWidget window;
    TNumEdit* edit = nullptr;
    QLineEdit* other = nullptr;
};

// ---------------------------------------------------------------- key rules

struct Stroke {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    // Zero means that the key code is used instead.
    char ascii = 0; // when set, the key is typed as this character
};
// The key code stays unknown because the loop sends the character itself.
Stroke ch(char c) {
    return {Qt::Key_unknown, Qt::NoModifier, c};
}
// For keys named by their code, such as Backspace, Return and the shortcuts; the zero selects that
// branch in the loop.
Stroke key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    return {k, m, 0};
}
// A character typed with a modifier held (the event carries the character as its text).
Stroke with(Qt::KeyboardModifiers m, char c) {
    return {Qt::Key_unknown, m, c};
}

// One row is a whole scenario: the decimals allowed, the text and caret at the start, the keys in
// order, then the text, caret and number of beeps at the end. A refused key must leave text and
// caret alone and beep once.
struct KeyCase {
    const char* name;
    int decimals;
    const char* text;
    int caret; // -1: all selected
    std::vector<Stroke> keys;
    const char* expected;
    int expectedCaret; // -1: not checked
    int beeps;
};

TEST_F(NumEditTest, KeyRules) {
    // With two decimals and "12,34", caret 4 lies between the 3 and the 4. Typing 9 there drops
    // the last digit and gives "12,39" with the caret at 5. At caret 5 there is no digit behind to
    // push out, so the 9 is refused with a beep. A separator typed at caret 1 of "12345" keeps two
    // of the digits behind it and gives "1,23". Typing minus twice at caret 5 of "12,50" passes
    // through "-12,50" and ends at caret 5 again.
    const KeyCase cases[] = {
        {"digits are typed", 2, "", 0, {ch('1'), ch('2'), ch('3'), ch('4')}, "1234", 4, 0},
        {"comma refused without decimals", 0, "12", 2, {ch(',')}, "12", 2, 1},
        {"period refused without decimals", 0, "12", 2, {ch('.')}, "12", 2, 1},
        {"period becomes the decimal comma", 2, "12", 2, {ch('.')}, "12,", 3, 0},
        {"minus puts the sign in front, caret stays on its digit", 2, "12,50", 1, {ch('-')}, "-12,50", 2, 0},
        {"minus twice gives the number back", 2, "12,50", 5, {ch('-'), ch('-')}, "12,50", 5, 0},
        {"minus on zero changes nothing", 2, "0,00", 1, {ch('-')}, "0,00", 1, 0},
        {"minus into an empty box inserts the sign", 2, "", 0, {ch('-')}, "-", 1, 0},
        {"minus replaces all selected text", 2, "12,34", -1, {ch('-')}, "-", 1, 0},
        {"digit in front of the minus refused", 0, "-5", 0, {ch('7')}, "-5", 0, 1},
        {"minus before a negative removes the sign", 0, "-5", 0, {ch('-')}, "5", 0, 0},
        {"digit behind the minus is typed", 0, "-5", 1, {ch('3')}, "-35", 2, 0},
        {"digit into a full decimal part pushes the last out", 2, "12,34", 4, {ch('9')}, "12,39", 5, 0},
        {"digit at the end of a full decimal part refused", 2, "12,34", 5, {ch('9')}, "12,34", 5, 1},
        {"backspace at the end deletes the last digit",
         2,
         "12,34",
         5,
         {key(Qt::Key_Backspace)},
         "12,3",
         4,
         0},
        {"backspace inside a full decimal part deletes one digit",
         2,
         "12,34",
         4,
         {key(Qt::Key_Backspace)},
         "12,4",
         3,
         0},
        {"digit into a decimal part with room", 2, "12,3", 4, {ch('7')}, "12,37", 5, 0},
        {"separator jumps behind the existing one", 2, "12,34", 1, {ch(',')}, "12,34", 3, 0},
        {"period jumps as well", 2, "12,34", 0, {ch('.')}, "12,34", 3, 0},
        {"separator cuts the text to the decimals that may follow", 2, "12345", 1, {ch(',')}, "1,23", 2, 0},
        {"separator replaces all selected text", 2, "12,34", -1, {ch(',')}, ",", 1, 0},
        {"digit replaces all selected text", 2, "12,34", -1, {ch('7')}, "7", 1, 0},
        {"letter refused", 2, "12", 2, {ch('a')}, "12", 2, 1},
        {"blank refused", 2, "12", 2, {ch(' ')}, "12", 2, 1},
        {"plus refused", 2, "12", 2, {ch('+')}, "12", 2, 1},
        {"Enter refused", 2, "12", 2, {key(Qt::Key_Return)}, "12", 2, 1},
        {"keypad Enter refused", 2, "12", 2, {key(Qt::Key_Enter, Qt::KeypadModifier)}, "12", 2, 1},
        {"Esc refused", 2, "12", 2, {key(Qt::Key_Escape)}, "12", 2, 1},
        {"Ctrl+A refused", 2, "12", 2, {key(Qt::Key_A, Qt::ControlModifier)}, "12", 2, 1},
        {"copy changes nothing, even in a full decimal part",
         2,
         "12,34",
         4,
         {key(Qt::Key_C, Qt::ControlModifier)},
         "12,34",
         4,
         0},
        {"copy at the end of a full decimal part",
         2,
         "12,34",
         5,
         {key(Qt::Key_C, Qt::ControlModifier)},
         "12,34",
         5,
         0},
        {"cut with nothing selected changes nothing",
         2,
         "12,34",
         4,
         {key(Qt::Key_X, Qt::ControlModifier)},
         "12,34",
         4,
         0},
        {"arrow keys are not characters", 2, "123", 3, {key(Qt::Key_Left), key(Qt::Key_Home)}, "123", 0, 0},
        {"Delete is not a character key", 2, "12,34", 3, {key(Qt::Key_Delete)}, "12,4", 3, 0},
        {"Alt with a letter adds nothing", 2, "12", 2, {with(Qt::AltModifier, 'a')}, "12", 2, 0},
        {"Alt with a digit adds nothing", 2, "12,34", 5, {with(Qt::AltModifier, '5')}, "12,34", 5, 0},
        {"Alt with a blank adds nothing", 0, "12", 2, {with(Qt::AltModifier, ' ')}, "12", 2, 0},
        {"Meta with a letter adds nothing", 2, "12", 2, {with(Qt::MetaModifier, 'x')}, "12", 2, 0},
        {"Ctrl+Backspace refused", 2, "12,34", 5, {key(Qt::Key_Backspace, Qt::ControlModifier)}, "12,34", 5, 1},
        {"Ctrl+Delete refused", 2, "12,34", 0, {key(Qt::Key_Delete, Qt::ControlModifier)}, "12,34", 0, 1},
        {"Ctrl+Left moves the caret", 2, "123", 3, {key(Qt::Key_Left, Qt::ControlModifier)}, "123", 0, 0},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Comes before prepare because changing the decimals rewrites the text of the edit.
        edit->setDecimals(c.decimals);
        prepare(QString::fromUtf8(c.text), c.caret);
        // Created after the preparation, so that it counts only the beeps caused by the keys of
        // this row.
        QSignalSpy beeps(edit, &TNumEdit::beeped);
        for (const Stroke& s : c.keys) {
            // A character goes through the overload that also gives the event its text; the other
            // keys are sent by code.
            if (s.ascii)
                QTest::keyClick(edit, s.ascii, s.modifiers);
            else
                QTest::keyClick(edit, s.key, s.modifiers);
        }
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.expected));
        if (c.expectedCaret >= 0) {
            EXPECT_EQ(edit->cursorPosition(), c.expectedCaret);
        }
        EXPECT_EQ(beeps.count(), c.beeps);
    }
}

TEST_F(NumEditTest, MinusIntoAnEmptyBoxReadsZero) {
    prepare("", 0);
    QTest::keyClick(edit, '-');
    EXPECT_EQ(edit->text(), "-");
    // A lone sign is a valid state while typing, so it must read as a number and not as an error.
    EXPECT_EQ(edit->Value(), 0.0);
}

TEST_F(NumEditTest, PastedTextIsNotFilteredButReadsAsANumber) {
    QGuiApplication::clipboard()->setText("ab 1,5x");
    prepare("", 0);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), "ab 1,5x");
    // Reading drops the letters and the blank and leaves "1,5", even though the box still shows
    // the pasted text as it came.
    EXPECT_DOUBLE_EQ(edit->Value(), 1.5);
}

TEST_F(NumEditTest, PasteIntoAFullDecimalPartPushesTheLastDigitOut) {
    QGuiApplication::clipboard()->setText("7");
    // The caret stands before the 4. As with a typed digit, the last decimal makes room: the 4
    // goes and the 7 takes its place.
    prepare("12,34", 4);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), "12,37");
}

TEST_F(NumEditTest, TypingStopsWhenTheBoxIsFull) {
    // The width is the only limit in play here, since without a separator there is no decimal part
    // to fill.
    edit->setFixedWidth(60);
    prepare("", 0);
    QSignalSpy beeps(edit, &TNumEdit::beeped);
    QTest::keyClicks(edit, QString(40, QLatin1Char('8')));
    // How many digits fit depends on the font, so the test checks bounds and not a fixed count.
    // Each refused key must beep once: if 7 of the 40 digits fitted, 33 beeps would be expected.
    const int typed = int(edit->text().size());
    EXPECT_GT(typed, 2);
    EXPECT_LT(typed, 40);
    EXPECT_EQ(beeps.count(), 40 - typed);
    EXPECT_LE(edit->fontMetrics().horizontalAdvance(edit->text()), 60);

    // A full box still takes a digit that replaces a selection.
    edit->setSelection(0, 1);
    QTest::keyClick(edit, '1');
    // One digit replaced another of much the same width, so the length stays as it was.
    EXPECT_EQ(edit->text().size(), typed);
    EXPECT_EQ(edit->text().front(), QLatin1Char('1'));

    // Pasting what does not fit is refused as a whole.
    QGuiApplication::clipboard()->setText("123456");
    // Moves the caret to the end and clears any selection, so the paste could only add characters.
    // An unchanged length then shows that none of the six digits was taken.
    edit->setCursorPosition(typed);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->text().size(), typed);
}

TEST_F(NumEditTest, KeyPressHandlerMayChangeOrClearTheKey) {
    // The handler receives the character by reference and runs before the key rules, otherwise the
    // letter x would be refused with a beep. A null character swallows the key silently. So "x1x"
    // types 5, nothing and 5.
    edit->setOnKeyPress([](QObject*, QChar& k) {
        if (k == QLatin1Char('x'))
            k = QLatin1Char('5');
        else if (k == QLatin1Char('1'))
            k = QChar();
    });
    prepare("", 0);
    QSignalSpy beeps(edit, &TNumEdit::beeped);
    QTest::keyClicks(edit, "x1x");
    EXPECT_EQ(edit->text(), "55");
    EXPECT_EQ(beeps.count(), 0);
}

TEST_F(NumEditTest, ReadOnlyEditKeepsItsText) {
    edit->setReadOnly(true);
    prepare("12,50", 2);
    // One digit, one sign and one separator, since the edit treats each kind by a different rule.
    QTest::keyClicks(edit, "9-,");
    EXPECT_EQ(edit->text(), "12,50");
}

// ---------------------------------------------------------------- value and format

TEST_F(NumEditTest, TextEqualToTheNameReadsZero) {
    // An edit whose text is exactly its object name counts as empty and reads zero. One extra
    // blank breaks the match, and the usual reading then finds the digit 1 in the name.
    edit->setObjectName("NumEdit1");
    edit->setText("NumEdit1");
    EXPECT_EQ(edit->Value(), 0.0);
    edit->setText("NumEdit1 ");
    EXPECT_EQ(edit->Value(), 1.0);
}

TEST_F(NumEditTest, TypedValueIsFormattedWhenUnfocusedAndFixedWhenEntered) {
    prepare("", 0);
    QTest::keyClicks(edit, "1234");
    QTest::keyClick(edit, Qt::Key_Tab);
    ASSERT_TRUE(other->hasFocus());
    EXPECT_EQ(edit->text(), "1234"); // leaving does not rewrite the text
    // The display text is derived from the value on request: grouped and with two decimals, while
    // the stored text remains "1234".
    EXPECT_EQ(edit->DisplayText(), "1.234,00");
    edit->setShowSeparator(false);
    EXPECT_EQ(edit->DisplayText(), "1234,00");

    // Backtab with Shift is what Qt delivers for Shift+Tab. It leads back into the number edit,
    // where entry rewrites the text with fixed decimals and selects all of it.
    QTest::keyClick(other, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->text(), "1234,00");
    EXPECT_EQ(edit->selectedText(), "1234,00");
}

TEST_F(NumEditTest, WritingValueOrDecimalsRewritesTheText) {
    edit->setValue(-1234.5);
    // The text holds no thousands separator, even though the display text of the same value does.
    EXPECT_EQ(edit->text(), "-1234,50");
    EXPECT_EQ(edit->DisplayText(), "-1.234,50");
    edit->setDecimals(0);
    // Half is rounded away from zero here, so -1234,50 becomes -1235.
    EXPECT_EQ(edit->text(), "-1235");
    edit->setDecimals(3);
    // The new decimals are applied to the rounded text, so the half lost in the step before does
    // not come back.
    EXPECT_EQ(edit->text(), "-1235,000");
    edit->setText("12,345");
    edit->setDecimals(2);
    // Fewer decimals round the typed number; cutting it off would give 12,34.
    EXPECT_EQ(edit->text(), "12,35");

    edit->setFocus();
    edit->setValue(7);
    // In a focused edit a value set by code is left fully selected, as after entering it.
    EXPECT_EQ(edit->selectedText(), "7,00");
}

TEST_F(NumEditTest, DefaultsOfANewEdit) {
    TNumEdit fresh;
    EXPECT_EQ(fresh.Alignment(), TNumEdit::taRightJustify);
    EXPECT_EQ(fresh.Decimals(), 2);
    // Both limits at zero switch the range check off, as the range test shows by accepting -99999.
    EXPECT_EQ(fresh.MaxValue(), 0.0);
    EXPECT_EQ(fresh.MinValue(), 0.0);
    EXPECT_TRUE(fresh.ShowSeparator());
    EXPECT_EQ(fresh.Value(), 0.0);
}

// ---------------------------------------------------------------- focus and range

struct RangeCase {
    double min, max;
    const char* text;
    bool passes;
};

TEST_F(NumEditTest, RangeCheckOnLeaving) {
    // The limits are inclusive: for 1 to 10 both ends pass, while 11 and 0,99 fail. With both
    // limits at zero anything may leave, shown by -99999. A minimum of 5 with the maximum left at
    // zero still refuses 3 and 0. For a negative range the sign counts, so -3 passes and 3 does
    // not.
    const RangeCase cases[] = {
        {1, 10, "11", false},   {1, 10, "10", true},    {1, 10, "1", true},
        {1, 10, "0,99", false}, {0, 0, "-99999", true}, {5, 0, "3", false},
        {5, 0, "0", false},     {-5, -1, "-3", true},   {-5, -1, "3", false},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1..%2 %3").arg(c.min).arg(c.max).arg(c.text).toStdString());
        edit->setMinValue(c.min);
        edit->setMaxValue(c.max);
        prepare(QString::fromUtf8(c.text), 0);
        // The spies start after prepare, which may itself enter the edit and would be counted.
        QSignalSpy exits(edit, &TNumEdit::exited);
        QSignalSpy enters(edit, &TNumEdit::entered);
        QSignalSpy beeps(edit, &TNumEdit::beeped);
        QTest::keyClick(edit, Qt::Key_Tab);
        EXPECT_EQ(other->hasFocus(), c.passes);
        EXPECT_EQ(edit->hasFocus(), !c.passes);
        // A refused exit must not be announced: the edit gets the focus back, beeps once and emits
        // no exited signal.
        EXPECT_EQ(exits.count(), c.passes ? 1 : 0);
        EXPECT_EQ(beeps.count(), c.passes ? 0 : 1);
        EXPECT_EQ(enters.count(), 0); // the focus coming back is no new entry
        if (!c.passes) {
            // The refused text is selected, so the next digit typed replaces it.
            EXPECT_EQ(edit->selectedText(), QString::fromUtf8(c.text));
        }
        other->setFocus();
        edit->setMinValue(0);
        edit->setMaxValue(0);
    }
}

TEST_F(NumEditTest, OutOfRangeHandlerReplacesTheBeep) {
    QObject* sender = nullptr;
    int calls = 0;
    // Takes the edit as its argument, which lets one handler serve several edits. Once it is set,
    // the edit leaves the signal to the user to the handler and does not beep.
    edit->setOnOutOfRange([&](QObject* s) {
        sender = s;
        ++calls;
    });
    edit->setMinValue(1);
    edit->setMaxValue(10);
    prepare("11", 2);
    QSignalSpy beeps(edit, &TNumEdit::beeped);
    // Moves the focus without a Tab key, to show that the check hangs on losing the focus and not
    // on the key that caused it.
    other->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(sender, edit);
    EXPECT_EQ(beeps.count(), 0);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->selectedText(), "11");
}

TEST_F(NumEditTest, EnteringFiresOnEnterAndSelectsAll) {
    // The value is set while the edit is unfocused, so the selection checked below comes from
    // entering and not from setValue.
    edit->setValue(3);
    QSignalSpy enters(edit, &TNumEdit::entered);
    QTest::keyClick(other, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(enters.count(), 1);
    EXPECT_EQ(edit->selectedText(), "3,00");
}

TEST_F(NumEditTest, ClickIntoAnUnfocusedEditSelectsAllAndAFocusedClickPlacesTheCaret) {
    edit->setValue(1234.5);
    // The click lands near the left edge. If it placed a caret as in a plain line edit, nothing
    // would be selected.
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(5, edit->height() / 2));
    ASSERT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->selectedText(), "1234,50");
    edit->repaint(); // as the event loop would between two clicks: the focused edit lays out its text
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(edit->width() - 4, edit->height() / 2));
    EXPECT_FALSE(edit->hasSelectedText());
    // The click near the right edge falls behind the last character, and "1234,50" has seven of
    // them.
    EXPECT_EQ(edit->cursorPosition(), 7);
}

// ---------------------------------------------------------------- painting

// Columns of `img` holding text pixels (much darker than the background).
std::pair<int, int> inkColumns(const QImage& img) {
    // Both stay at -1 when no column holds ink, which the caller must check before comparing.
    int first = -1, last = -1;
    // One pixel near the top, halfway across, stands for the background. A pixel counts as ink
    // when its grey value is more than 80 below it, which leaves out the faint edges of smoothed
    // glyphs.
    const QRgb bg = img.pixel(img.width() / 2, 3);
    // Skip the frame: look inside a 4-pixel border.
    for (int x = 4; x < img.width() - 4; ++x)
        for (int y = 4; y < img.height() - 4; ++y)
            if (qGray(img.pixel(x, y)) + 80 < qGray(bg)) {
                // Set once by the leftmost hit, while last moves on with each further column. The
                // break leaves a column at its first dark pixel, as one is enough.
                if (first < 0) first = x;
                last = x;
                break;
            }
    return {first, last};
}

QString picturePath(const char* name) {
    // The name comes without its extension; the png ending also tells QImage::save which format to
    // write.
    return ScratchPath(QStringLiteral("%1.png").arg(QLatin1String(name)));
}

TEST_F(NumEditTest, UnfocusedPaintingFollowsTheAlignment) {
    edit->setFixedWidth(200);
    // Shown as "12,00", short enough in a box of 200 pixels to tell the three alignments apart.
    edit->setValue(12);
    struct Row {
        TNumEdit::TAlignment alignment;
        // Minimums are inclusive and maximums exclusive. For right alignment at width 200 the
        // first ink column must be from 100 to 199 and the last from 150 to 199.
        int minFirst, maxFirst, minLast, maxLast;
    };
    const int w = 200;
    const Row rows[] = {
        {TNumEdit::taLeftJustify, 0, w / 4, 0, w / 2},
        {TNumEdit::taRightJustify, w / 2, w, 3 * w / 4, w},
        {TNumEdit::taCenter, w / 4, w / 2, w / 2, 3 * w / 4},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(int(r.alignment));
        edit->setAlignment(r.alignment);
        // The focus is still on the other edit, so this grabs the unfocused painting.
        const auto [first, last] = inkColumns(edit->grab().toImage());
        // Guards against an empty picture, for which both columns would be -1.
        ASSERT_GE(first, 0);
        EXPECT_GE(first, r.minFirst);
        EXPECT_LT(first, r.maxFirst);
        EXPECT_GE(last, r.minLast);
        EXPECT_LT(last, r.maxLast);
    }
}

TEST_F(NumEditTest, UnfocusedPaintingShowsTheFormattedValueAndFocusedTheRawText) {
    edit->setValue(1234567.5);
    // With separators the display text is wider than without.
    const auto [withFirst, withLast] = inkColumns(edit->grab().toImage());
    const QImage unfocused = edit->grab().toImage();
    edit->setShowSeparator(false);
    const auto [plainFirst, plainLast] = inkColumns(edit->grab().toImage());
    EXPECT_NEAR(withLast, plainLast, 1); // right aligned: same right edge (glyph rounding aside)
    // With the right edge fixed, the two extra periods of "1.234.567,50" can only push the left
    // edge further left than in "1234567,50".
    EXPECT_LT(withFirst, plainFirst);
    // Restored before the focused picture is taken, so that the focus is the only setting that
    // differs from the unfocused one.
    edit->setShowSeparator(true);

    edit->setFocus();
    const QImage focused = edit->grab().toImage();
    EXPECT_NE(focused, unfocused);
    // The pictures stay in the scratch folder for a look by eye; save returns false if the file
    // cannot be written.
    EXPECT_TRUE(unfocused.save(picturePath("numedit_unfocused")));
    EXPECT_TRUE(focused.save(picturePath("numedit_focused")));
}

TEST_F(NumEditTest, DisabledEditPaintsGreyText) {
    edit->setValue(88);
    auto darkest = [](const QImage& img) {
        // Starts at white, the highest grey value, and sinks to the darkest pixel inside the
        // border.
        int d = 255;
        for (int x = 4; x < img.width() - 4; ++x)
            for (int y = 4; y < img.height() - 4; ++y)
                d = qMin(d, qGray(img.pixel(x, y)));
        return d;
    };
    const int enabled = darkest(edit->grab().toImage());
    edit->setEnabled(false);
    const QImage disabledImg = edit->grab().toImage();
    EXPECT_TRUE(disabledImg.save(picturePath("numedit_disabled")));
    // A higher grey value is lighter. The margin of 40 asks for a clear difference, so slight
    // changes in glyph smoothing cannot pass for grey text.
    EXPECT_GT(darkest(disabledImg), enabled + 40);
}

} // namespace
