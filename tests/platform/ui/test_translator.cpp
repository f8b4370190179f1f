// The language dispatcher, bound translators, and message-box words.
#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

#include "ui/DialogService.h"
#include "ui/LanguageDispatcher.h"
#include "ui/MessageWords.h"
#include "ui/Translator.h"
#include "ui/testing/RecordingDialogService.h"

// A report base form and a descendant, as the screens declare them.
class TF_Base_Report : public QDialog {
    Q_OBJECT
public:
    // The texts find their targets by object name, so each child gets its name here. The
    // translator is a child of the form and is deleted with it. No dispatcher is bound yet, so the
    // form shows the texts given to the constructors until a test calls setDispatcher.
    TF_Base_Report() {
        setObjectName("F_Base_Report");
        auto* view = new QPushButton("&Visualiza", this);
        view->setObjectName("B_Visualiza");
        auto* exit = new QPushButton("&Sair", this);
        exit->setObjectName("B_Sair");
        auto* action = new QAction("&Sair", this);
        action->setObjectName("A_Sair");
        translator = new ui::Translator(this);
        // The three texts follow the dispatcher's numbering: 1 Portuguese, 2 Spanish, 3 English.
        // The form itself is addressed by its class name, not by its object name F_Base_Report.
        translator->setTexts("TF_Base_Report", "Caption", {"Relatorio", "Reporte", "Report"});
        translator->setTexts("B_Visualiza", "Caption", {"&Visualiza", "&Ver", "&View"});
        translator->setTexts(
            "B_Visualiza", "Hint",
            {"Exibir o relatório em vídeo", "Vea el informe en video", "View the report on video"});
        translator->setTexts("B_Sair", "Caption", {"&Sair", "&Salir", "E&xit"});
        translator->setTexts("B_Sair", "Hint", {"Fechar a janela", "Cierre la ventana", "Close the window"});
        translator->setTexts("A_Sair", "Caption", {"&Sair", "&Salir", "E&xit"});
        // No child has this name. Each test that binds the form thereby also checks that an entry
        // without a target does no harm.
        translator->setTexts("B_Missing", "Caption", {"a", "b", "c"});
        // The first column belongs to language 1 yet holds English words, and the message-box test
        // expects exactly these for that language.
        translator->setMessageWords(ui::MessageWord::Warning, {"Warning", "Advertencia", "Warning"});
        translator->setMessageWords(ui::MessageWord::Confirm, {"Confirm", "Confirmar", "Confirm"});
        translator->setMessageWords(ui::MessageWord::Yes, {"&Yes", "&Sí", "&Yes"});
        translator->setMessageWords(ui::MessageWord::No, {"&No", "&No", "&No"});
        translator->setMessageWords(ui::MessageWord::Cancel, {"Cancel", "Cancelar", "Cancel"});
    }
    ui::Translator* translator = nullptr;
};

class TF_Stock_Report : public TF_Base_Report {
    Q_OBJECT
public:
    // The base constructor has already run, so the buttons, the action and the translator exist.
    // Renaming the object and setting its title here replaces the base's values for this form
    // only.
    TF_Stock_Report() {
        setObjectName("F_Stock_Report");
        setWindowTitle("EST026 - Estoque");
        auto* label = new QLabel("Empresa", this);
        label->setObjectName("lblEmpresa");
        // Added to the inherited translator, so one binding serves both the base's entries and
        // this one.
        translator->setTexts("lblEmpresa", "Caption", {"Empresa", "Empresa", "Company"});
    }
};

namespace {

// findChild gives null for an unknown name and the result is used unchecked, so the name must
// belong to a QPushButton of the form.
QString caption(QWidget* form, const char* name) {
    return form->findChild<QPushButton*>(name)->text();
}
// The translator's "Hint" property is read back as the widget's tooltip.
QString hint(QWidget* form, const char* name) {
    return form->findChild<QPushButton*>(name)->toolTip();
}

class TranslatorTest : public ::testing::Test {
protected:
    // Message words are set through free functions and shared by the whole process. Resetting on
    // both sides keeps a form's words from leaking into or out of a test.
    void SetUp() override { ui::resetMessageWords(); }
    void TearDown() override { ui::resetMessageWords(); }
};

TEST_F(TranslatorTest, DispatcherHasThreeLanguagesStartingWithPortuguese) {
    ui::LanguageDispatcher d;
    EXPECT_EQ(d.languageCount(), 3);
    EXPECT_EQ(d.activeLanguage(), 1);
    EXPECT_EQ(d.languageName(1), "Portuguese");
    EXPECT_EQ(d.languageName(2), "Spanish");
    EXPECT_EQ(d.languageName(3), "English");
    // Languages count from 1, so 4 is the first number past the end and yields an empty name.
    EXPECT_EQ(d.languageName(4), "");
}

TEST_F(TranslatorTest, SwitchingTheLanguageChangesTwoBoundFormsAtOnce) {
    // Declared before the forms and therefore destroyed after them, so the bound translators go
    // first.
    ui::LanguageDispatcher d;
    TF_Base_Report base;
    TF_Stock_Report stock;
    base.translator->setDispatcher(&d);
    stock.translator->setDispatcher(&d);

    struct Row {
        int language;
        const char* title;
        const char* view;
        const char* viewHint;
        const char* exit;
        const char* label;
    };
    // The dispatcher starts at 1, so the order 2, 3, 1 makes each row a real change, and the last
    // row proves that the way back to the first language works too. Company differs from Empresa
    // in row 3 only.
    const Row rows[] = {
        {2, "Reporte", "&Ver", "Vea el informe en video", "&Salir", "Empresa"},
        {3, "Report", "&View", "View the report on video", "E&xit", "Company"},
        {1, "Relatorio", "&Visualiza", "Exibir o relatório em vídeo", "&Sair", "Empresa"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.language);
        d.setActiveLanguage(r.language);
        EXPECT_EQ(base.windowTitle(), r.title);
        // The base's entry names the base's class only: the descendant's own caption stands.
        EXPECT_EQ(stock.windowTitle(), "EST026 - Estoque");
        // The casts give both pointers one type, which the braced list needs.
        for (QDialog* form : {static_cast<QDialog*>(&base), static_cast<QDialog*>(&stock)}) {
            EXPECT_EQ(caption(form, "B_Visualiza"), r.view);
            EXPECT_EQ(hint(form, "B_Visualiza"), r.viewHint);
            EXPECT_EQ(caption(form, "B_Sair"), r.exit);
            EXPECT_EQ(form->findChild<QAction*>("A_Sair")->text(), r.exit);
        }
        EXPECT_EQ(stock.findChild<QLabel*>("lblEmpresa")->text(), r.label);
        EXPECT_EQ(stock.translator->language(), r.language);
    }
}

TEST_F(TranslatorTest, BindingAppliesTheActiveLanguageAndUnboundFormsStay) {
    ui::LanguageDispatcher d;
    d.setActiveLanguage(3);
    TF_Base_Report bound;
    TF_Base_Report unbound;
    // Binding alone must apply language 3, with no further switch: the exit button already reads
    // "E&xit" on the next line.
    bound.translator->setDispatcher(&d);
    EXPECT_EQ(caption(&bound, "B_Sair"), "E&xit");
    d.setActiveLanguage(2);
    EXPECT_EQ(caption(&bound, "B_Sair"), "&Salir");
    EXPECT_EQ(caption(&unbound, "B_Sair"), "&Sair");
}

TEST_F(TranslatorTest, LanguageOutOfRangeSelectsPortuguese) {
    ui::LanguageDispatcher d;
    TF_Base_Report form;
    form.translator->setDispatcher(&d);
    for (int bad : {0, 4, -1}) {
        // Language 3 is chosen first so that falling back to 1 is a visible change. Without it the
        // second and third rounds would start at 1 and prove nothing.
        d.setActiveLanguage(3);
        d.setActiveLanguage(bad);
        EXPECT_EQ(d.activeLanguage(), 1) << bad;
        EXPECT_EQ(caption(&form, "B_Visualiza"), "&Visualiza") << bad;
    }
}

TEST_F(TranslatorTest, UntranslatedPropertiesAreLeftAlone) {
    ui::LanguageDispatcher d;
    TF_Base_Report form;
    // Set before the dispatcher is bound, because binding already applies texts. The constructor
    // gives the button no tooltip, so an empty hint at the end shows that neither the binding nor
    // the switch wrote one.
    form.translator->setUntranslatedProperties({"Hint", "DisplayFormat"});
    form.translator->setDispatcher(&d);
    d.setActiveLanguage(3);
    EXPECT_EQ(caption(&form, "B_Visualiza"), "&View");
    EXPECT_EQ(hint(&form, "B_Visualiza"), "");
}

TEST_F(TranslatorTest, OtherPropertiesAreSetByName) {
    ui::LanguageDispatcher d;
    TF_Base_Report form;
    // Unlike Caption and Hint, whatsThis is the Qt property's own name.
    form.translator->setTexts("B_Sair", "whatsThis", {"sair", "salir", "exit"});
    form.translator->setTexts("B_Sair", "noSuchProperty", {"x", "y", "z"});
    form.translator->setDispatcher(&d);
    d.setActiveLanguage(2);
    EXPECT_EQ(form.findChild<QPushButton*>("B_Sair")->whatsThis(), "salir");
    // QObject::setProperty would create a dynamic property for an undeclared name. An invalid
    // value here shows that the unknown entry was skipped, not attached to the button.
    EXPECT_FALSE(form.findChild<QPushButton*>("B_Sair")->property("noSuchProperty").isValid());
}

TEST_F(TranslatorTest, DestroyedFormsAndDispatchersAreForgotten) {
    // Both objects are on the heap so that the test decides which dies first: the form in this
    // half, the dispatcher in the other.
    auto* d = new ui::LanguageDispatcher;
    auto* form = new TF_Base_Report;
    form->translator->setDispatcher(d);
    EXPECT_EQ(d->translators().size(), 1);
    // Deleting the form deletes its child translator, which must drop out of the dispatcher's
    // list.
    delete form;
    EXPECT_TRUE(d->translators().isEmpty());
    d->setActiveLanguage(2); // must not touch the deleted form

    TF_Base_Report survivor;
    survivor.translator->setDispatcher(d);
    // Now the dispatcher goes first. The translator must see null afterwards, as the survivor is
    // destroyed later, at the end of the scope.
    delete d;
    EXPECT_EQ(survivor.translator->dispatcher(), nullptr);
}

TEST_F(TranslatorTest, MessageBoxesUseTheActiveLanguagesCaptionAndButtons) {
    auto dialogs = std::make_shared<ui::testing::RecordingDialogService>();
    ui::ScopedDialogService scoped(dialogs);
    ui::LanguageDispatcher d;
    TF_Base_Report form;
    form.translator->setDispatcher(&d);

    struct Row {
        int language;
        const char* warning;
        const char* confirm;
        QStringList buttons;
    };
    const Row rows[] = {
        {1, "Warning", "Confirm", {"&Yes", "&No", "Cancel"}},
        {2, "Advertencia", "Confirmar", {"&Sí", "&No", "Cancelar"}},
        {3, "Warning", "Confirm", {"&Yes", "&No", "Cancel"}},
    };
    using B = ui::MessageButton;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.language);
        // Empties the record so that the count of two messages and the indexes 0 and 1 hold in
        // each round.
        dialogs->clear();
        d.setActiveLanguage(r.language);
        // Queued before the call, as the recorder answers from this list instead of showing a box.
        // The warning after it gets no queued answer and its result is not used.
        dialogs->messageAnswers.push_back(B::No);
        EXPECT_EQ(ui::messageDlg("Continuar?", ui::MessageIcon::Question, B::Yes | B::No | B::Cancel), B::No);
        ui::messageDlg("ATENÇÃO! Por favor verifique.", ui::MessageIcon::Warning, B::Ok);
        ASSERT_EQ(dialogs->messages.size(), 2u);
        EXPECT_EQ(dialogs->messages[0].caption, r.confirm);
        EXPECT_EQ(dialogs->messages[0].buttonTexts, r.buttons);
        EXPECT_EQ(dialogs->messages[1].caption, r.warning);
        EXPECT_EQ(dialogs->messages[1].text, QString::fromUtf8("ATENÇÃO! Por favor verifique."));
        // The form sets no word for the OK button, so its text is the same in all three languages.
        EXPECT_EQ(dialogs->messages[1].buttonTexts, QStringList({"OK"}));
    }
}

TEST_F(TranslatorTest, AnExplicitCaptionWinsOverTheIconsWord) {
    auto dialogs = std::make_shared<ui::testing::RecordingDialogService>();
    ui::ScopedDialogService scoped(dialogs);
    // The fourth argument is the caption. It must reach the recorder unchanged instead of the word
    // that belongs to the Error icon.
    ui::messageDlg("texto", ui::MessageIcon::Error, ui::MessageButton::Ok, "Relatorio");
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].caption, "Relatorio");
}

} // namespace

#include "test_translator.moc"
