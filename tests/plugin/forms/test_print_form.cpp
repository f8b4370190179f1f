// The print base form: its guard around preview and print, its buttons and its translator.
#include <QDir>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "ScratchPath.h"

#include "FormsLanguage.h"
#include "FormsTestSupport.h"
#include "TF_Preview.h"
#include "TF_Print_Form5.h"
#include "controls/NumEdit.h"
#include "report/Viewer.h"
#include "ui/DialogService.h"
#include "ui/Errors.h"
#include "ui/LanguageDispatcher.h"
#include "ui/MessageWords.h"
#include "ui/Translator.h"
#include "ui/testing/RecordingDialogService.h"

namespace {

// A report screen as EST026 declares it: one handler on both buttons, told apart by the sender,
// and a code field whose exit handler looks the code up.
class ReportScreen : public TF_Print_Form5 {
public:
    // Created in the constructor with ClientArea as its parent, so Qt deletes it together with the
    // form.
    QLineEdit* edLinha = nullptr;
    // Field exits and button runs go into one list, so a test can check their order as well as
    // their number.
    QStringList log;
    std::function<void(QObject*)> action;  // what a run does besides logging

    explicit ReportScreen(ui::LanguageDispatcher* dispatcher = nullptr) : TF_Print_Form5(nullptr, dispatcher)
    {
        auto* layout = new QVBoxLayout(ClientArea);
        edLinha = new QLineEdit(ClientArea);
        edLinha->setObjectName("edLinha");
        layout->addWidget(edLinha);
        // Qt emits this signal when the field loses the focus or Enter is pressed, so the entry
        // carries the text as it was at that moment.
        connect(edLinha, &QLineEdit::editingFinished, this, [this] { log << "exit " + edLinha->text(); });
        B_Visualiza->OnClick = [this](QObject* sender) { Imprime_Visualiza(sender); };
        B_Imprime->OnClick = [this](QObject* sender) { Imprime_Visualiza(sender); };
    }

    void Imprime_Visualiza(QObject* sender)
    {
        // Logged before the action, so a run whose action throws is still counted. Any sender
        // other than B_Visualiza is logged as "print".
        log << (sender == B_Visualiza ? "preview" : "print");
        if (action)
            action(sender);
    }
};

// Gives each test a form that is already shown and active, and a dialog service that records
// messages instead of waiting for a user.
class PrintFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form.reset(TForm::Create<ReportScreen>());
        // A failed ASSERT in SetUp keeps the test body from running; without an active window the
        // focus checks would mean nothing.
        ASSERT_TRUE(showActive(form.get()));
    }
    // Counts whole entries only, so exits are left out: a log of "exit 12", "preview", "print"
    // gives 2.
    int runs() const { return int(form->log.filter(QRegularExpression("^(preview|print)$")).size()); }

    std::shared_ptr<ui::testing::RecordingDialogService> dialogs =
        std::make_shared<ui::testing::RecordingDialogService>();
    ui::ScopedDialogService scoped{dialogs};
    // Declared last and so destroyed first, while the recording service is still installed.
    std::unique_ptr<ReportScreen> form;
};

// Posts a double click the way the window system queues one: all four events wait in the queue.
void postDoubleClick(QWidget* w)
{
    const QPointF p = QRectF(w->rect()).center();
    const QPointF g = w->mapToGlobal(p);
    // Posted and not sent, so the second click is still waiting while the first is handled. The
    // queue takes ownership of each event and deletes it.
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                           QEvent::MouseButtonRelease})
        QCoreApplication::postEvent(w, new QMouseEvent(t, p, g, Qt::LeftButton,
                                                       t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                                                       Qt::NoModifier));
}

TEST_F(PrintFormTest, ADoubleClickOnVisualizaRunsTheActionOnce)
{
    // The action lets the event loop turn, as the modal preview does; the second click arrives then.
    form->action = [](QObject*) { QCoreApplication::processEvents(); };
    postDoubleClick(form->B_Visualiza);
    // Delivers the first click, whose action turns the loop again and so receives the double click
    // part while it is still running.
    QCoreApplication::processEvents();
    EXPECT_EQ(form->log.count("preview"), 1);
    EXPECT_TRUE(dialogs->messages.empty());
    EXPECT_FALSE(form->ActionRunning());
}

TEST_F(PrintFormTest, ADoubleClickOnVisualizaOpensOnePreviewWindow)
{
    PagedReport paged(3);
    int previewsSeen = 0;
    form->action = [&](QObject* sender) {
        // Must be queued before Preview is called, because that call blocks until the window
        // closes; the timer then fires inside its loop.
        QTimer::singleShot(0, [&] {
            // Inside the modal preview, after the queued second click was delivered.
            QCoreApplication::processEvents();
            QList<QWidget*> open;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (qobject_cast<TF_Preview*>(w) && w->isVisible())
                    open << w;
            // Keeps the highest number seen, since a second preview would run this callback again
            // and could overwrite the result.
            previewsSeen = std::max(previewsSeen, int(open.size()));
            // Every one of them, so that a faulty guard ends in a failure and not in a hang.
            for (QWidget* w : open)
                w->close();
        });
        form->Preview(sender, paged.report);
    };
    postDoubleClick(form->B_Visualiza);
    QCoreApplication::processEvents();
    EXPECT_EQ(previewsSeen, 1);
    EXPECT_EQ(form->log.count("preview"), 1);
    EXPECT_EQ(paged.runs, 1);
    EXPECT_EQ(F_Preview, nullptr);
    // Hidden windows are searched as well: a preview that was merely closed but not destroyed
    // fails here.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<TF_Preview*>(w), nullptr) << "the preview window was not released";
}

TEST_F(PrintFormTest, AClickOnEitherButtonDuringARunIsIgnoredWithoutAMessage)
{
    // Covers both mixed orders and the same button twice; the double click tests above cover
    // B_Visualiza with itself.
    struct Case {
        const char* first;
        const char* second;
    } cases[] = {{"B_Visualiza", "B_Imprime"}, {"B_Imprime", "B_Visualiza"}, {"B_Imprime", "B_Imprime"}};
    for (const Case& c : cases) {
        // The form is shared by all cases, so the entries of the previous one must go before the
        // runs are counted.
        form->log.clear();
        auto* first = form->findChild<TSpeedButton*>(c.first);
        auto* second = form->findChild<TSpeedButton*>(c.second);
        bool runningInside = false;
        // Clicks the second button from within the first one's run. With the action cleared
        // beforehand, a click that got through would add one log entry, giving 2 runs, and not
        // recurse.
        form->action = [&](QObject*) {
            runningInside = form->ActionRunning();
            TSpeedButton* const target = second;
            form->action = nullptr; // destroys this closure: nothing captured is read after it
            QTest::mouseClick(target, Qt::LeftButton);
        };
        QTest::mouseClick(first, Qt::LeftButton);
        // Proves that the second click did arrive while the flag was up; by now the flag is down
        // again.
        EXPECT_TRUE(runningInside) << c.first;
        EXPECT_EQ(runs(), 1) << c.first << " then " << c.second;
        EXPECT_TRUE(dialogs->messages.empty());
        EXPECT_FALSE(form->ActionRunning());
    }
}

TEST_F(PrintFormTest, AfterAFailedActionTheNextClickRuns)
{
    // Clears itself before throwing, so this action fails once and the two later clicks just log.
    form->action = [&](QObject*) {
        form->action = nullptr;
        throw ui::Error("Falha na consulta");
    };
    // Through a real mouse click the error ends up as a recorded message and does not reach the
    // test as an exception.
    QTest::mouseClick(form->B_Visualiza, Qt::LeftButton);
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_TRUE(dialogs->messages[0].text.startsWith("Falha na consulta"));
    EXPECT_FALSE(form->ActionRunning());
    QTest::mouseClick(form->B_Imprime, Qt::LeftButton);
    QTest::mouseClick(form->B_Visualiza, Qt::LeftButton);
    // The failed run stands first in the list, as it was logged before its action threw.
    EXPECT_EQ(form->log.filter(QRegularExpression("^(preview|print)$")), (QStringList{"preview", "print", "preview"}));
    EXPECT_EQ(dialogs->messages.size(), 1u);
}

TEST_F(PrintFormTest, AFailureOfAProgrammaticClickReachesTheCallerWithTheFlagDown)
{
    form->action = [](QObject*) { throw ui::Error("x"); };
    // Unlike a mouse click, a direct Click() lets the exception through to its caller, and the
    // running flag must come down on that way out too.
    EXPECT_THROW(form->B_Imprime->Click(), ui::Error);
    EXPECT_FALSE(form->ActionRunning());
    form->action = nullptr;
    form->B_Imprime->Click();
    // One run that threw and one that succeeded.
    EXPECT_EQ(runs(), 2);
}

TEST_F(PrintFormTest, ATypedCodesExitHandlerRunsBeforeTheAction)
{
    form->edLinha->setFocus();
    QTest::keyClicks(form->edLinha, "12");
    // The click has to take the focus out of the field before the action starts; otherwise the
    // report would run with a code not yet looked up.
    QTest::mouseClick(form->B_Visualiza, Qt::LeftButton);
    EXPECT_EQ(form->log, (QStringList{"exit 12", "preview"}));
    EXPECT_FALSE(form->edLinha->hasFocus());
}

TEST(PrintForm, ADescendantWithoutHandlersGetsButtonsThatDoNothing)
{
    auto dialogs = std::make_shared<ui::testing::RecordingDialogService>();
    ui::ScopedDialogService scoped(dialogs);
    std::unique_ptr<TF_Print_Form5> form(TForm::Create<TF_Print_Form5>());
    auto* edit = new QLineEdit(form->ClientArea);
    // ClientArea has no layout in this test, so the field needs its position and size set by hand.
    edit->setGeometry(10, 10, 100, 20);
    ASSERT_TRUE(showActive(form.get()));
    edit->setFocus();
    QStringList exits;
    QObject::connect(edit, &QLineEdit::editingFinished, [&] { exits << "exit"; });
    for (TSpeedButton* b : {form->B_Visualiza, form->B_Imprime}) {
        edit->setFocus();
        // Newer Qt versions skip the exit signal when the text is unchanged, so each round types a
        // digit. Two buttons then give two exits.
        QTest::keyClicks(edit, "7");
        QTest::mouseClick(b, Qt::LeftButton);
        EXPECT_FALSE(form->ActionRunning()) << b->objectName().toStdString();
    }
    // The guard ran (the field was left each time), the default handlers did nothing.
    EXPECT_EQ(exits.size(), 2);
    EXPECT_TRUE(dialogs->messages.empty());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(F_Preview, nullptr);
}

TEST(PrintForm, CloseButtonsAndPrinterSetup)
{
    auto dialogs = std::make_shared<ui::testing::RecordingDialogService>();
    ui::ScopedDialogService scoped(dialogs);
    // The scripted answer for the one printer dialog expected, so that nothing waits for a user.
    dialogs->printerAnswers = {false};
    std::unique_ptr<TF_Print_Form5> form(TForm::Create<TF_Print_Form5>());
    // Called directly, since the form is not shown yet and could not be clicked.
    form->B_ConfiguraClick(form.get());
    ASSERT_EQ(dialogs->printerDialogs.size(), 1u);
    EXPECT_TRUE(dialogs->printerDialogs[0].options.pageRange);

    ASSERT_TRUE(showActive(form.get()));
    QTest::mouseClick(form->B_Sair, Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
    // Closing only hid the form, so the same object can be shown again to try the second way of
    // closing it.
    ASSERT_TRUE(showActive(form.get()));
    form->ToolButton6Click(form.get());
    EXPECT_FALSE(form->isVisible());
}

TEST(PrintForm, LanguagesGiveTheCaptionsAndHintsOfTheTable)
{
    // Language 1 comes last, so its texts have to return after two others have replaced them. The
    // "&" marks the shortcut letter and is part of the compared text.
    struct Case {
        int language;
        QString form, visualiza, imprime, envia, sair;
        QString hVisualiza, hImprime, hEnvia, hSair;
    } cases[] = {
        {2, "Reporte", "&Ver", "&Imprime", "&Envia", "&Salir", "Vea el informe en video", "Imprimir el informe",
         "Enviar correo", "Cierre la ventana"},
        {3, "Report", "&View", "&Print", "&Send", "E&xit", "View the report on video", "Print the report",
         "Send E-mail", "Close the window"},
        {1, "Relatorio", "&Visualiza", "&Imprime", "&Envia", "&Sair", QString::fromUtf8("Exibir o relatório em vídeo"),
         QString::fromUtf8("Imprimir o relatório"), "Enviar E-mail", "Fechar a janela"},
    };
    // Declared before the forms that hold its address, so it outlives them.
    ui::LanguageDispatcher dispatcher;
    std::unique_ptr<ReportScreen> form(TForm::Create<ReportScreen>(&dispatcher));
    EXPECT_EQ(form->siLang_F_Print_Form5->objectName(), "siLang_F_Print_Form5");
    for (const Case& c : cases) {
        // The form already exists, and the switch alone must change its texts; nothing is called
        // on the form itself.
        dispatcher.setActiveLanguage(c.language);
        EXPECT_EQ(form->windowTitle(), c.form) << c.language;
        EXPECT_EQ(form->B_Visualiza->text(), c.visualiza) << c.language;
        EXPECT_EQ(form->B_Imprime->text(), c.imprime) << c.language;
        EXPECT_EQ(form->B_Envia->text(), c.envia) << c.language;
        EXPECT_EQ(form->B_Sair->text(), c.sair) << c.language;
        EXPECT_EQ(form->B_Visualiza->toolTip(), c.hVisualiza) << c.language;
        EXPECT_EQ(form->B_Imprime->toolTip(), c.hImprime) << c.language;
        EXPECT_EQ(form->B_Envia->toolTip(), c.hEnvia) << c.language;
        EXPECT_EQ(form->B_Sair->toolTip(), c.hSair) << c.language;
    }
    form->show();
    EXPECT_TRUE(form->grab().save(ScratchPath(QStringLiteral("print_form.png"))));
    // A form created while a language is active starts in it.
    dispatcher.setActiveLanguage(2);
    // The base form takes its parent first and the dispatcher second, while ReportScreen takes
    // just the dispatcher.
    std::unique_ptr<TF_Print_Form5> later(TForm::Create<TF_Print_Form5>(nullptr, &dispatcher));
    EXPECT_EQ(later->B_Visualiza->text(), "&Ver");
    dispatcher.setActiveLanguage(1);
}

TEST(PrintForm, MessageBoxesUseTheActiveLanguagesWords)
{
    // Only language 2 has words of its own here; 1 expects the same English words as 3.
    struct Case {
        int language;
        QString warning, confirm;
        QStringList yesNoCancel;
        QStringList abortRetryIgnore;
    } cases[] = {
        {2, "Advertencia", "Confirmar", {QString::fromUtf8("&Sí"), "&No", "Cancelar"},
         {"&Abortar", "&Reintente", "&Pasar por alto"}},
        {3, "Warning", "Confirm", {"&Yes", "&No", "Cancel"}, {"&Abort", "&Retry", "&Ignore"}},
        {1, "Warning", "Confirm", {"&Yes", "&No", "Cancel"}, {"&Abort", "&Retry", "&Ignore"}},
    };
    auto dialogs = std::make_shared<ui::testing::RecordingDialogService>();
    ui::ScopedDialogService scoped(dialogs);
    ui::LanguageDispatcher dispatcher;
    std::unique_ptr<TF_Print_Form5> form(TForm::Create<TF_Print_Form5>(nullptr, &dispatcher));
    for (const Case& c : cases) {
        dispatcher.setActiveLanguage(c.language);
        // Empties the recorder, so that messages 0 and 1 belong to the language of this round.
        dialogs->clear();
        // No caption is passed: it follows from the icon, "Warning" for this box and "Confirm" for
        // the question below. Together the two boxes cover six buttons.
        ui::messageDlg("a", ui::MessageIcon::Warning,
                       ui::MessageButton::Yes | ui::MessageButton::No | ui::MessageButton::Cancel);
        ui::messageDlg("b", ui::MessageIcon::Question,
                       ui::MessageButton::Abort | ui::MessageButton::Retry | ui::MessageButton::Ignore);
        ASSERT_EQ(dialogs->messages.size(), 2u);
        EXPECT_EQ(dialogs->messages[0].caption, c.warning) << c.language;
        EXPECT_EQ(dialogs->messages[0].buttonTexts, c.yesNoCancel) << c.language;
        EXPECT_EQ(dialogs->messages[1].caption, c.confirm) << c.language;
        EXPECT_EQ(dialogs->messages[1].buttonTexts, c.abortRetryIgnore) << c.language;
    }
    // The words are kept outside the objects of this test, so without the reset a later test could
    // see them changed.
    ui::resetMessageWords();
}

// A component with properties the translator must leave alone.
class FileComponent : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString FileName MEMBER FileName)
    Q_PROPERTY(QString Title MEMBER Title)
public:
    using QObject::QObject;
    // The value that must survive the language switch, although texts are registered for this
    // property too.
    QString FileName = "C:\\dados\\relatorio.xlsx";
    QString Title = "Titulo";
};

TEST(PrintForm, TheTranslatorLeavesTheUntranslatedPropertiesAlone)
{
    ui::LanguageDispatcher dispatcher;
    std::unique_ptr<TF_Print_Form5> form(TForm::Create<TF_Print_Form5>(nullptr, &dispatcher));
    // The form is the parent, so it owns the component and deletes it.
    auto* component = new FileComponent(form.get());
    // Has to match the name given to setTexts, which is how the texts are tied to this component.
    component->setObjectName("SaveDialog1");
    // The texts stand in the order of languages 1, 2 and 3, so language 3 picks "en".
    for (const char* property : {"FileName", "Title"})
        form->siLang_F_Print_Form5->setTexts("SaveDialog1", property, {"pt", "es", "en"});
    dispatcher.setActiveLanguage(3);
    EXPECT_EQ(component->FileName, "C:\\dados\\relatorio.xlsx");
    // The changed title shows that the translator did find the component, so the untouched file
    // name comes from the exclusion and not from a missed lookup.
    EXPECT_EQ(component->Title, "en");
    // Names that tie a control to data or control its format; a translated value there would
    // change what the form reads or how it edits.
    for (const char* p : {"SQL", "DataField", "DisplayFormat", "EditMask", "TableName", "ListField"})
        EXPECT_TRUE(form->siLang_F_Print_Form5->untranslatedProperties().contains(p)) << p;
    dispatcher.setActiveLanguage(1);
}

}  // namespace

#include "test_print_form.moc"
