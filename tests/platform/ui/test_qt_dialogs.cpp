// The real message box of the Qt dialog service, answered by a user's key or click.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "ui/DialogService.h"
#include "ui/MessageWords.h"

namespace {

// Filled while the box is open and compared after messageDlg has returned, when the box can no
// longer be asked.
struct Seen {
    QString title;
    QString text;
    QStringList buttons;
    QString defaultButton;
};

// Once the box runs its own loop: note what it shows, then let `answer` act on it.
void answerNextBox(Seen& seen, std::function<void(QMessageBox*)> answer) {
    // A zero timer fires only when an event loop runs, so it must be armed before the blocking
    // messageDlg call, whose loop then delivers it. The answer is copied into the lambda, but seen
    // is held by reference and must outlive the box.
    QTimer::singleShot(0, [&seen, answer] {
        QMessageBox* box = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible()) box = b;
        // With no visible box there is nothing to answer, and seen keeps its empty fields.
        if (!box) return;
        seen.title = box->windowTitle();
        seen.text = box->text();
        for (QAbstractButton* b : box->buttons())
            seen.buttons << b->text();
        // The order of the buttons in a box depends on the platform style, so the texts are sorted
        // to make the comparison stable. The ampersand sorts before letters, which puts "&No" and
        // "&Sí" ahead of "Cancelar".
        seen.buttons.sort();
        if (box->defaultButton()) seen.defaultButton = box->defaultButton()->text();
        answer(box);
    });
}

class QtDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui::resetDialogService();
        // Only three words are replaced. The No button keeps its default text, which is why the
        // tests look for "&No" beside the Spanish words.
        ui::setMessageWord(ui::MessageWord::Confirm, "Confirmar");
        ui::setMessageWord(ui::MessageWord::Yes, "&Sí");
        ui::setMessageWord(ui::MessageWord::Cancel, "Cancelar");
    }
    void TearDown() override { ui::resetMessageWords(); }
};

TEST_F(QtDialogsTest, MessageBoxShowsTheWordsAndReturnsTheClickedButton) {
    using B = ui::MessageButton;
    Seen seen;
    answerNextBox(seen, [](QMessageBox* box) {
        // The button is found by its text, mnemonic sign included, so the click depends on the No
        // word staying at its default.
        for (QAbstractButton* b : box->buttons())
            if (b->text() == "&No") QTest::mouseClick(b, Qt::LeftButton);
    });
    const B answer = ui::messageDlg("Continuar?", ui::MessageIcon::Question, B::Yes | B::No | B::Cancel);
    EXPECT_EQ(answer, B::No);
    EXPECT_EQ(seen.title, "Confirmar");
    EXPECT_EQ(seen.text, "Continuar?");
    EXPECT_EQ(seen.buttons, QStringList({"&No", "&Sí", "Cancelar"}));
    // The call names no default button, and Yes is expected to take that role.
    EXPECT_EQ(seen.defaultButton, "&Sí");
}

struct EscapeCase {
    ui::MessageButtons buttons;
    ui::MessageButton expected;
};

TEST_F(QtDialogsTest, EscapeAnswersCancelThenNoThenTheOnlyButton) {
    using B = ui::MessageButton;
    const EscapeCase cases[] = {
        {B::Yes | B::No | B::Cancel, B::Cancel},
        {B::Yes | B::No, B::No},
        {B::Ok, B::Ok},
    };
    for (const EscapeCase& c : cases) {
        // Puts the button set, as a number, into the failure message to tell the three rounds
        // apart.
        SCOPED_TRACE(int(c.buttons));
        Seen seen;
        answerNextBox(seen, [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); });
        EXPECT_EQ(ui::messageDlg("x", ui::MessageIcon::Warning, c.buttons), c.expected);
    }
}

TEST_F(QtDialogsTest, DefaultButtonIsTheOneAsked) {
    using B = ui::MessageButton;
    Seen seen;
    // Return presses the default button, so the result is No only if the last argument of the call
    // was honoured. Without it Yes would be the default, as the first test shows.
    answerNextBox(seen, [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); });
    EXPECT_EQ(ui::messageDlg("x", ui::MessageIcon::Question, B::Yes | B::No, QString(), B::No), B::No);
    EXPECT_EQ(seen.defaultButton, "&No");
}

} // namespace
