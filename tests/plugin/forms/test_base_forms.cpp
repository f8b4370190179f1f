// The base forms driven as a user would: Enter, Esc, right click, Localizar.
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyle>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "FormsTestSupport.h"
#include "TF_Consult_Form5.h"
#include "TF_Print_Form5.h"
#include "TSpeedButton.h"
#include "ToolBand.h"
#include "ui/DialogService.h"
#include "ui/testing/RecordingDialogService.h"

namespace {

// The controls a screen puts under the tool band: two edits, a memo, a grid.
struct Controls {
    // All five pointers belong to the client area's object tree, so they are valid only while the
    // form lives.
    QLineEdit* ed1;
    QLineEdit* ed2;
    QPlainTextEdit* memo;
    QTableView* grid;
    QStandardItemModel* model;
};

// Qt's default tab order follows the order in which the widgets are created, so ed1 must be built
// just before ed2: the tests expect Enter and Tab to go from one to the other.
Controls addControls(QWidget* clientArea)
{
    Controls c;
    auto* layout = new QVBoxLayout(clientArea);
    c.ed1 = new QLineEdit(clientArea);
    c.ed1->setObjectName("ed1");
    c.ed2 = new QLineEdit(clientArea);
    c.ed2->setObjectName("ed2");
    c.memo = new QPlainTextEdit(clientArea);
    c.memo->setObjectName("memo");
    c.grid = new QTableView(clientArea);
    c.grid->setObjectName("grid");
    // The grid is made the model's parent because setModel does not take ownership. The wrap cases
    // of the grid test depend on the 2 rows by 3 columns.
    c.model = new QStandardItemModel(2, 3, c.grid);
    c.grid->setModel(c.model);
    for (QWidget* w : {static_cast<QWidget*>(c.ed1), static_cast<QWidget*>(c.ed2), static_cast<QWidget*>(c.memo),
                       static_cast<QWidget*>(c.grid)})
        layout->addWidget(w);
    return c;
}

// Both form families carry Enter as Tab; each case runs on each of them.
enum class Family { Single, Print };

// Owns the form; the pointers in `c` dangle once `form` is reset or the struct goes out of scope.
struct FormUnderTest {
    std::unique_ptr<TForm> form;
    Controls c;
};

// Builds the chosen family and fills its client area while the pointer still has its concrete
// type, then keeps it as a plain TForm so that the tests treat both families alike.
FormUnderTest makeForm(Family family)
{
    FormUnderTest f;
    if (family == Family::Single) {
        auto* form = TForm::Create<TF_Single_Form5>();
        f.c = addControls(form->ClientArea);
        f.form.reset(form);
    } else {
        auto* form = TForm::Create<TF_Print_Form5>();
        f.c = addControls(form->ClientArea);
        f.form.reset(form);
    }
    // The minimum is set along with the size so that the layout cannot end up smaller than 480 by
    // 360.
    f.form->setMinimumSize(480, 360);
    f.form->resize(480, 360);
    return f;
}

const char* name(Family f) { return f == Family::Single ? "single form" : "print form"; }
// CTest names each case after what it prints.
void PrintTo(Family f, std::ostream* os) { *os << name(f); }

// The parameter picks the form family; each test builds a new form from it, so no focus or text
// carries over between cases.
class EnterAsTabTest : public ::testing::TestWithParam<Family> {};

// Typing goes straight to ed1, but Enter goes through typeKey to the focused widget, so the form
// has its chance to take the key first.
TEST_P(EnterAsTabTest, EnterInAnEditMovesToTheNextFieldAndNeverReachesTheEdit)
{
    FormUnderTest f = makeForm(GetParam());
    ASSERT_TRUE(showActive(f.form.get()));
    f.c.ed1->setFocus();
    // returnPressed is what a line edit emits when it handles Enter itself, so a count of zero
    // shows that the key was taken before it got there.
    QSignalSpy returnPressed(f.c.ed1, &QLineEdit::returnPressed);
    QTest::keyClicks(f.c.ed1, "12");
    typeKey(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f.c.ed2) << name(GetParam());
    // The edit never saw the key: no returnPressed, nothing for a default button, no beep.
    EXPECT_EQ(returnPressed.count(), 0);
    EXPECT_EQ(f.c.ed1->text(), "12");
    EXPECT_TRUE(f.form->isVisible());
}

// The exception to Enter as Tab: a multi-line edit needs the key for its own text. The "c" typed
// afterwards shows that the cursor really moved to the new line.
TEST_P(EnterAsTabTest, EnterInAMemoInsertsALineBreakAndKeepsTheFocus)
{
    FormUnderTest f = makeForm(GetParam());
    ASSERT_TRUE(showActive(f.form.get()));
    f.c.memo->setFocus();
    QTest::keyClicks(f.c.memo, "ab");
    typeKey(Qt::Key_Return);
    QTest::keyClicks(f.c.memo, "c");
    EXPECT_EQ(f.c.memo->toPlainText(), "ab\nc") << name(GetParam());
    EXPECT_EQ(QApplication::focusWidget(), f.c.memo);
}

TEST_P(EnterAsTabTest, EnterInAGridAdvancesTheColumnAndWrapsFromTheLast)
{
    // Columns run from 0 to 2. From column 1 Enter goes to 2, and from 2 it returns to 0 in the
    // same row, not in the next one.
    struct Case {
        int row, column, expectedColumn;
    } cases[] = {{0, 0, 1}, {1, 1, 2}, {0, 2, 0}, {1, 2, 0}};
    FormUnderTest f = makeForm(GetParam());
    ASSERT_TRUE(showActive(f.form.get()));
    f.c.grid->setFocus();
    for (const Case& c : cases) {
        // Each case sets its own starting cell, so a wrong move in one does not shift the next.
        f.c.grid->setCurrentIndex(f.c.model->index(c.row, c.column));
        typeKey(Qt::Key_Return);
        EXPECT_EQ(f.c.grid->currentIndex().row(), c.row) << name(GetParam()) << " from column " << c.column;
        EXPECT_EQ(f.c.grid->currentIndex().column(), c.expectedColumn) << name(GetParam()) << " from " << c.column;
        EXPECT_EQ(QApplication::focusWidget(), f.c.grid);
    }
}

TEST_P(EnterAsTabTest, OtherKeysReachTheControlUntouched)
{
    FormUnderTest f = makeForm(GetParam());
    ASSERT_TRUE(showActive(f.form.get()));
    f.c.ed1->setFocus();
    // The "\t" is sent as a Tab key press, so it moves the focus to ed2 and leaves only "a1" in
    // the edit.
    QTest::keyClicks(f.c.ed1, "a1\t");
    EXPECT_EQ(f.c.ed1->text(), "a1");
    EXPECT_EQ(QApplication::focusWidget(), f.c.ed2);
}

INSTANTIATE_TEST_SUITE_P(BothFamilies, EnterAsTabTest, ::testing::Values(Family::Single, Family::Print));

// A single form whose close button has a handler of its own, as descendants do.
class ClosingForm : public TF_Single_Form5 {
public:
    int closeClicks = 0;
    // The count goes up after the base handler returns, so it shows that closing went through this
    // override and that the base step completed.
    void B_SairClick(QObject* Sender) override
    {
        TF_Single_Form5::B_SairClick(Sender);
        ++closeClicks;
    }
};

TEST(SingleForm, EscAnywhereClosesTheFormThroughTheCloseButtonsHandler)
{
    // The unique_ptr keeps ownership through both closings: Esc must only hide the form, since the
    // second pass shows the same object again.
    std::unique_ptr<ClosingForm> form(TForm::Create<ClosingForm>());
    Controls c = addControls(form->ClientArea);
    ASSERT_TRUE(showActive(form.get()));
    // An edit and a grid are tried because each handles keys in its own way, and Esc has to get
    // past both.
    for (QWidget* w : {static_cast<QWidget*>(c.ed1), static_cast<QWidget*>(c.grid)}) {
        // The first pass ends with the form hidden, and a hidden form cannot receive the second
        // Esc.
        if (!form->isVisible()) {
            ASSERT_TRUE(showActive(form.get()));
        }
        w->setFocus();
        // A new spy in each pass starts from zero, hence 1 each time, while closeClicks adds up to
        // 2 over both.
        QSignalSpy sair(form->Sair1, &QAction::triggered);
        typeKey(Qt::Key_Escape);
        EXPECT_FALSE(form->isVisible()) << w->objectName().toStdString();
        EXPECT_EQ(sair.count(), 1);
    }
    EXPECT_EQ(form->closeClicks, 2);
}

TEST(SingleForm, RightClickOnTheFormShowsTheOneItemMenu)
{
    std::unique_ptr<TF_Single_Form5> form(TForm::Create<TF_Single_Form5>());
    ASSERT_TRUE(showActive(form.get()));
    QWidget* area = form->ClientArea;
    // The event carries the same point twice, in the area's coordinates and in the screen's, since
    // a menu is placed by screen position.
    QContextMenuEvent event(QContextMenuEvent::Mouse, area->rect().center(), area->mapToGlobal(area->rect().center()));
    QApplication::sendEvent(area, &event);
    ASSERT_TRUE(form->PopupMenu3->isVisible());
    ASSERT_EQ(form->PopupMenu3->actions().size(), 1);
    EXPECT_EQ(form->PopupMenu3->actions().first(), form->Sair1);
    EXPECT_EQ(form->Sair1->text(), "&Sair");
    EXPECT_EQ(form->Sair1->shortcut(), QKeySequence(Qt::Key_Escape));
    // An open popup grabs mouse and keyboard, so it is closed before the form is destroyed.
    form->PopupMenu3->hide();
}

// The counterpart of the Esc test above: these two classes must ignore the key, so closing by Esc
// cannot be moved into behaviour common to all forms.
TEST(GlobalForm, EscDoesNotCloseAFormWithoutAnEscBinding)
{
    struct Case {
        const char* what;
        TForm* form;
    } cases[] = {{"global form", TForm::Create<TF_Global_Form5>()}, {"print form", TForm::Create<TF_Print_Form5>()}};
    for (const Case& c : cases) {
        // Takes over the raw pointer from the table, so each form is destroyed at the end of its
        // own pass.
        std::unique_ptr<TForm> form(c.form);
        ASSERT_TRUE(showActive(form.get()));
        typeKey(Qt::Key_Escape);
        EXPECT_TRUE(form->isVisible()) << c.what;
    }
}

TEST(BaseForms, ComponentsCarryTheirNamesCaptionsAndHints)
{
    std::unique_ptr<TF_Consult_Form5> form(TForm::Create<TF_Consult_Form5>());
    struct Case {
        const char* name;
        const char* caption;
        const char* hint;
        bool visible;
    } cases[] = {
        {"B_Sair", "&Sair", "Fechar a janela", true},
        {"B_Localiza", "&Localizar", "Localiza um registro", true},
        {"b_detalhe", "&Detalhes", "Exibir detalhes do item selecionado", true},
        {"b_imprime", "&Imprime", "Imprimir os dados da consulta", true},
        {"b_grafico", "&Gráfico", "Exibir o gráfico da consulta", false},
    };
    // isVisible is true only when the parents are shown too, so without this call the visible
    // buttons would fail their check.
    form->show();
    for (const Case& c : cases) {
        // Looked up by object name, which makes the exact spelling and case of the names part of
        // what is tested.
        auto* b = form->findChild<TSpeedButton*>(c.name);
        ASSERT_NE(b, nullptr) << c.name;
        EXPECT_EQ(b->text(), QString::fromUtf8(c.caption)) << c.name;
        EXPECT_EQ(b->toolTip(), QString::fromUtf8(c.hint)) << c.name;
        EXPECT_EQ(b->isVisible(), c.visible) << c.name;
        EXPECT_EQ(b->size(), QSize(65, 26)) << c.name;
    }
    EXPECT_EQ(form->windowTitle(), "F_Consult_Form5");
    EXPECT_EQ(form->Panel_ToolBar->height(), 37);
    std::unique_ptr<TF_Single_Form5> single(TForm::Create<TF_Single_Form5>());
    EXPECT_EQ(single->B_Sair->toolTip(), "Fechar a tela");
    std::unique_ptr<TF_Global_Form5> global(TForm::Create<TF_Global_Form5>());
    EXPECT_EQ(global->windowTitle(), QString::fromUtf8("<Inserir um Título>"));
}

// Rows [first, last] of IMAGE holding dark ink from row FROM down (-1, -1 when none).
std::pair<int, int> inkRows(const QImage& image, int from)
{
    // -1 means that no ink has been found yet. `first` is set once and `last` moves on with each
    // inked row, so ink on rows 5 and 9 alone gives {5, 9}; blank rows between them do not matter.
    int first = -1, last = -1;
    for (int y = std::max(0, from); y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The alpha test is needed because a fully transparent pixel can have black colour
            // values and would otherwise count as ink.
            if (c.alpha() > 128 && qGray(c.rgb()) < 160) {
                if (first < 0) first = y;
                last = y;
                break;
            }
        }
    return {first, last};
}

// Every caption of the tool bands is drawn whole at 65 by 26, descenders included ("Imprime", "Gráfico"),
// with the font this machine gives and with a taller one, as another machine's fonts may be.
TEST(BaseForms, EveryToolButtonsCaptionIsWhole)
{
    for (int larger : {0, 2}) {
        SCOPED_TRACE(larger);
        std::unique_ptr<TF_Print_Form5> print(TForm::Create<TF_Print_Form5>());
        std::unique_ptr<TF_Consult_Form5> consult(TForm::Create<TF_Consult_Form5>());
        // This button starts hidden, and the loop below skips hidden buttons, so its caption would
        // go unmeasured.
        consult->b_grafico->setVisible(true);
        print->show();
        consult->show();
        int measured = 0;
        for (QWidget* form : {static_cast<QWidget*>(print.get()), static_cast<QWidget*>(consult.get())})
            for (TSpeedButton* b : form->findChildren<TSpeedButton*>()) {
                if (!b->isVisible()) continue;
                ++measured;
                const std::string name = b->objectName().toStdString();
                QFont font = b->font();
                // The size starts from the band's font, not the button's current one, so `larger`
                // is the exact difference in points.
                font.setPointSize(ToolBand::ButtonFont().pointSize() + larger);
                b->setFont(font);
                // The larger font must not make the button grow, or the caption would fit for the
                // wrong reason.
                ASSERT_EQ(b->size(), QSize(65, 26)) << name;
                // The caption alone, drawn with room to spare: where its ink starts and ends below its line's top.
                QImage free(200, 60, QImage::Format_ARGB32);
                // A new QImage has uninitialised pixels, which could be taken for ink.
                free.fill(Qt::white);
                {
                    // The inner block ends the painter before the image is read.
                    QPainter p(&free);
                    p.setFont(b->font());
                    // TextShowMnemonic treats the "&" as the mark of a shortcut letter instead of
                    // drawing it, as on a button.
                    b->style()->drawItemText(&p, QRect(0, 0, 200, b->fontMetrics().height()),
                                             Qt::AlignHCenter | Qt::AlignTop | Qt::TextShowMnemonic, b->palette(), true,
                                             b->text(), QPalette::ButtonText);
                }
                const auto [inkTop, inkBottom] = inkRows(free, 0);
                ASSERT_GE(inkTop, 0) << name;
                const QRect caption = b->CaptionRect();
                EXPECT_TRUE(b->GlyphRect().isEmpty() || b->GlyphRect().bottom() < caption.top()) << name;
                // inkBottom counts from the caption's top. In a button 26 high, a caption starting
                // at 12 with ink down to 13 ends on row 25 and passes; ink down to 14 would reach
                // row 26, outside the button.
                EXPECT_LT(caption.top() + inkBottom, b->height()) << name << ": the foot of the caption is cut";
                // The button as painted holds every row of that ink.
                const QImage shown = b->grab().toImage().convertToFormat(QImage::Format_ARGB32);
                // The search starts at the caption's top so that a glyph above it is not counted
                // as ink.
                const auto [shownTop, shownBottom] = inkRows(shown, caption.top());
                // Height and offset are both compared: free ink on rows 2 to 11 with the caption
                // at 13 must appear on rows 15 to 24. A clipped caption changes the height, a
                // shifted one the offset.
                EXPECT_EQ(shownBottom - shownTop, inkBottom - inkTop) << name;
                EXPECT_EQ(shownTop - caption.top(), inkTop) << name;
            }
        // Guards the loop itself: if buttons were hidden or not found, the checks above would be
        // skipped without a failure.
        EXPECT_EQ(measured, 3 + 5);
    }
}

// A consultation screen whose Localizar adds its own step after the base's.
class SearchingForm : public TF_Consult_Form5 {
public:
    QLineEdit* edCodigo = nullptr;
    QStringList log;
    SearchingForm()
    {
        auto* layout = new QVBoxLayout(ClientArea);
        edCodigo = new QLineEdit(ClientArea);
        layout->addWidget(edCodigo);
        // editingFinished fires when the edit loses the focus, so the log shows when the field was
        // left and with which text.
        connect(edCodigo, &QLineEdit::editingFinished, this, [this] { log << "exit " + edCodigo->text(); });
    }
    // The base step runs first; a descendant's search relies on the field having been left by
    // then, as the order of the log shows.
    void B_LocalizaClick(QObject* Sender) override
    {
        TF_Consult_Form5::B_LocalizaClick(Sender);
        log << "search";
    }
};

// The typed "42" has to be in the log before "search": code that reacts to leaving a field must
// have run when the search reads its value.
TEST(ConsultForm, LocalizarLeavesTheActiveFieldBeforeTheDescendantsStep)
{
    std::unique_ptr<SearchingForm> form(TForm::Create<SearchingForm>());
    ASSERT_TRUE(showActive(form.get()));
    form->edCodigo->setFocus();
    QTest::keyClicks(form->edCodigo, "42");
    QTest::mouseClick(form->B_Localiza, Qt::LeftButton);
    EXPECT_EQ(form->log, (QStringList{"exit 42", "search"}));
    EXPECT_FALSE(form->edCodigo->hasFocus());
}

// A form that records its life cycle.
class LifeCycleForm : public TF_Single_Form5 {
public:
    // Only a reference to the list is kept, and FormDestroy still writes to it, so the caller's
    // list must outlive the form.
    explicit LifeCycleForm(QStringList& log) : log_(log) { built_ = true; }
    void FormCreate(QObject* Sender) override
    {
        TF_Single_Form5::FormCreate(Sender);
        log_ << (built_ ? "create after construction" : "create too early");
    }
    void FormShow(QObject* Sender) override
    {
        TF_Single_Form5::FormShow(Sender);
        log_ << "show";
    }
    void FormDestroy(QObject* Sender) override
    {
        TF_Single_Form5::FormDestroy(Sender);
        log_ << "destroy";
    }

private:
    QStringList& log_;
    // Turns true in the constructor's body, after the base classes are built, so FormCreate can
    // tell whether it was called too early.
    bool built_ = false;
};

// Covers both ways to make a form, through Create and through plain new, which differ in when
// FormCreate runs.
TEST(FormLifeCycle, CreateRunsOnceAfterConstructionShowEachTimeDestroyOnFree)
{
    QStringList log;
    LifeCycleForm* form = TForm::Create<LifeCycleForm>(log);
    form->show();
    form->hide();
    form->show();
    // "destroy" must already be in the log when Free returns; `form` is not used after this.
    form->Free();
    EXPECT_EQ(log, (QStringList{"create after construction", "show", "show", "destroy"}));

    // Built with plain new: the first show creates it.
    QStringList log2;
    // Plain new leaves the log empty: FormCreate waits for the first show and still comes before
    // FormShow.
    auto* plain = new LifeCycleForm(log2);
    EXPECT_TRUE(log2.isEmpty());
    plain->show();
    // The form is already visible, so this call adds no second "show", unlike the hide and show
    // above.
    plain->show();
    plain->deleteLater();
    // deleteLater only posts an event and no event loop runs here, so the deletion is delivered by
    // hand before the log is checked.
    QCoreApplication::sendPostedEvents(plain, QEvent::DeferredDelete);
    EXPECT_EQ(log2, (QStringList{"create after construction", "show", "destroy"}));
}

}  // namespace
