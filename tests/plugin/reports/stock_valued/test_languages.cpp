// Every window, message, page and HTML page of the library in Spanish and in English: each text a user can
// see is a word of that language's catalogue (or of the caption tables the forms carry), never a Portuguese
// word left behind. Screenshots of the form, the preview and the charts window go to the scratch folder.
#include "Est026Fixture.h"

#include "Accelerators.h"
#include "FormsLanguage.h"
#include "LibraryObjects.h"
#include "ScratchPath.h"
#include "StockAgeingBuckets.h"
#include "StockAgeingCharts.h"
#include "StockValuedHtml.h"
#include "TF_Erro.h"
#include "TF_GraficosEstoque.h"
#include "TF_PesquisaGlobal.h"
#include "TF_PesquisaGlobal2.h"
#include "TF_PesquisaGlobal5.h"
#include "TF_PesquisaGlobal5Report.h"
#include "TF_PesquisaMultiplaSelecao5.h"
#include "TF_Preview.h"
#include "TF_ProcessarContabilizacaoInconsistencia.h"
#include "TestDirs.h"
#include "export/TF_RelatorioExportar.h"
#include "report/Label.h"
#include "report/Page.h"
#include "TDataModule_Library.h"
#include "ui/DateEdit.h"
#include "ui/LanguageDispatcher.h"
#include "ui/MessageWords.h"
#include "ui/SessionTranslations.h"
#include "ui/Translator.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTranslator>
#include <QXmlStreamReader>
#include <algorithm>
#include <set>

using namespace est026test;

namespace {

const char* const kLocales[] = {"", "pt_BR", "es", "en"};

// The translations of one language's catalogue as the tree holds it (plugin/translations/est026_LL.ts).
std::set<QString> catalogue(int language) {
    QFile f(testdirs::sourceDir() + QStringLiteral("/plugin/translations/est026_%1.ts").arg(kLocales[language]));
    if (!f.open(QIODevice::ReadOnly)) return {};
    std::set<QString> words;
    QXmlStreamReader xml(&f);
    QString text;
    bool inTranslation = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("translation")) {
            inTranslation = true;
            text.clear();
        } else if (inTranslation && xml.isStartElement() && xml.name() == QLatin1String("byte")) {
            text += QChar(xml.attributes().value(QLatin1String("value")).toString().mid(1).toInt(nullptr, 16));
        } else if (inTranslation && xml.isCharacters()) {
            text += xml.text();
        } else if (xml.isEndElement() && xml.name() == QLatin1String("translation")) {
            inTranslation = false;
            if (!text.isEmpty()) words.insert(text);
        }
    }
    return words;
}

// LIST one item a line, for a readable failure.
std::string lines(const QStringList& list) {
    return list.join(QLatin1Char('\n')).toStdString();
}

// A text a user reads as words: two letters in a row somewhere. "...", "10%", "0", "01/02/2026" are not.
bool hasWords(const QString& text) {
    static const QRegularExpression word(QStringLiteral("\\p{L}\\p{L}"));
    return word.match(text).hasMatch();
}

// Where a window's visible texts are checked against a language.
class LanguageCheck {
public:
    explicit LanguageCheck(int language) : language_(language), words_(catalogue(language)) {
        // The charts window, its sheet and its page word themselves per language.
        for (int t = 0; t <= int(AgeingText::UnvaluedNone); ++t)
            words_.insert(ageingText(AgeingText(t), language));
        for (const QString& w : words_) bare_.insert(QString(w).remove(QLatin1Char('&')));
    }
    bool empty() const { return words_.size() < 100; }
    // Texts the caption tables of a form give in this language also count.
    void addTable(const ui::Translator* table) { tables_.push_back(table); }
    // Texts that are data (names from the database, what the user typed): never a catalogue's business.
    void addData(const QString& text) { data_.insert(text); }

    // Whether TEXT, shown by OBJECT under PROPERTY ("Caption" or "Hint"), is a word of this language: a
    // catalogue's or table's text as it stands, without its accelerator's "&" (a tool tip), with numbers in
    // its places ("Page 1 of 2" is "Page %1 of %2"), or a caption before a count ("Total:12"); a text of
    // several lines (a grid's title) is known when each line is.
    bool known(const QObject* object, const QString& property, const QString& text) const {
        if (!hasWords(text) || data_.count(text)) return true;
        const QStringList parts = text.split(QLatin1Char('\n'));
        if (parts.size() > 1)
            return std::all_of(parts.begin(), parts.end(),
                               [&](const QString& p) { return known(object, property, p); });
        if (isWord(object, property, text)) return true;
        static const QRegularExpression number(QStringLiteral("\\d+"));
        QString pattern;
        qsizetype from = 0;
        int n = 0;
        for (auto it = number.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            pattern += text.mid(from, m.capturedStart() - from) + QLatin1Char('%') + QString::number(++n);
            from = m.capturedEnd();
        }
        pattern += text.mid(from);
        if (pattern != text && isWord(object, property, pattern)) return true;
        static const QRegularExpression trailing(QStringLiteral("\\s*\\d+$"));
        QString caption = text;
        caption.remove(trailing);
        return caption != text && isWord(object, property, caption);
    }

    // Every visible text of WINDOW that is not a word of this language, as "object: text".
    QStringList unknownTexts(const QWidget& window) const {
        QStringList out;
        auto check = [&](const QObject* o, const QString& property, const QString& text) {
            if (!known(o, property, text))
                out << (o->objectName().isEmpty() ? QLatin1String(o->metaObject()->className()) : o->objectName()) +
                           QStringLiteral(": ") + text;
        };
        check(&window, QStringLiteral("Caption"), window.windowTitle());
        QList<const QWidget*> widgets{&window};
        for (const QWidget* w : window.findChildren<QWidget*>())
            if (w->isVisibleTo(&window)) widgets << w;
        for (const QWidget* w : widgets) {
            if (w != &window) check(w, QStringLiteral("Hint"), w->toolTip());
            if (const auto* l = qobject_cast<const QLabel*>(w); l && w != &window)
                check(w, QStringLiteral("Caption"), l->text());
            if (const auto* b = qobject_cast<const QAbstractButton*>(w)) check(w, QStringLiteral("Caption"), b->text());
            if (const auto* g = qobject_cast<const QGroupBox*>(w)) check(w, QStringLiteral("Caption"), g->title());
            // A lookup's column list names the query's columns: data of the statement, checked nowhere else.
            if (const auto* c = qobject_cast<const QComboBox*>(w); c && c->objectName() != QLatin1String("ComboBox1"))
                for (int i = 0; i < c->count(); ++i) check(w, QStringLiteral("Items"), c->itemText(i));
            if (const auto* v = qobject_cast<const QTableView*>(w); v && v->model() && !v->horizontalHeader()->isHidden())
                for (int c = 0; c < v->model()->columnCount(); ++c)
                    if (!v->isColumnHidden(c))
                        check(w, QStringLiteral("Header"), v->model()->headerData(c, Qt::Horizontal).toString());
            for (const QAction* a : w->actions()) check(a, QStringLiteral("Caption"), a->text());
        }
        for (const QAction* a : window.findChildren<QAction*>()) check(a, QStringLiteral("Caption"), a->text());
        out.removeDuplicates();
        return out;
    }

private:
    bool isWord(const QObject* object, const QString& property, const QString& text) const {
        // Names of products and formats, the same in every language.
        static const std::set<QString> names{"Excel", "PDF", "HTML", "xlsx", "EST026", "SIF", "ZEPRA"};
        if (words_.count(text) || bare_.count(text) || names.count(text)) return true;
        for (const ui::Translator* t : tables_) {
            if (t->text(object->objectName(), property, language_) == text) return true;
            for (int w = 0; w < ui::kMessageWordCount; ++w)
                if (t->messageWordText(ui::MessageWord(w), language_) == text) return true;
        }
        return false;
    }

    int language_;
    std::set<QString> words_;
    std::set<QString> bare_; // the same without accelerators
    std::set<QString> data_;
    std::vector<const ui::Translator*> tables_;
};

class Languages : public Est026Test {
protected:
    void TearDown() override {
        FormsLanguageDispatcher()->setActiveLanguage(1);
        delete charts;
        Est026Test::TearDown();
    }
    // The session speaks LANGUAGE from here on, and a fresh EST026 form is open in it.
    void speak(int language) {
        FormsLanguageDispatcher()->setActiveLanguage(language);
        openForm();
    }
    // The charts window on the form's run, in LANGUAGE.
    TF_GraficosEstoque* openCharts(int language) {
        delete charts;
        form->PreparaConsulta();
        const StockAgeing ageing = form->PreparaIdadeEstoque(StockAgeingBuckets::defaultEdges());
        charts = TForm::Create<TF_GraficosEstoque>(
            *form, [ageing](const QString&) { return ageing; }, [](const StockAgeing&, const QString&) {}, language);
        charts->show();
        QApplication::processEvents();
        return charts;
    }
    // What a database row put into the form's description labels: data, in any language.
    void noteFormData(LanguageCheck& check) const {
        for (const QLabel* l : form->findChildren<QLabel*>())
            if (l->font().bold()) check.addData(l->text());
    }
    TF_GraficosEstoque* charts = nullptr;
};

// The language each case runs in, and a few of its words that must show where they belong.
struct Speech {
    int language;
    const char* name;
    const char* formTitle;
    const char* visualiza;
    const char* pageTitle;
    const char* previewTitle;
};
const Speech kSpeeches[] = {
    {2, "es", "EST026 - Stock Físico Valorizado", "&Ver", "Stock Físico Valorizado Sintético", "Vista previa"},
    {3, "en", "EST026 - Valued Physical Stock", "&View", "Valued Physical Stock Summary", "Preview"},
};

} // namespace

TEST_F(Languages, TheCataloguesAreCompiledInAndQtsOwnLoadForTheSession) {
    for (int language : {1, 2, 3}) {
        SCOPED_TRACE(language);
        FormsLanguageDispatcher()->setActiveLanguage(language);
        // The library's own catalogue and Qt's (its dialogs, its standard buttons) are installed.
        const auto installed = DataModule_Library->translations->installed();
        ASSERT_EQ(installed.size(), 2);
        EXPECT_TRUE(installed[0]->filePath().startsWith(QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
        EXPECT_TRUE(installed[1]->filePath().startsWith(QStringLiteral(":/est026/i18n/")));
    }
    struct Case {
        int language;
        const char* qtCancel; // Qt's own word, as its file dialog shows it
        const char* ours;
        const char* warning; // a message box's caption
    } cases[] = {
        {1, "Cancelar", "Visualização", "Aviso"},
        {2, "Cancelar", "Vista previa", "Advertencia"},
        {3, "Cancel", "Preview", "Warning"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        FormsLanguageDispatcher()->setActiveLanguage(c.language);
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString::fromUtf8(c.qtCancel));
        EXPECT_EQ(QCoreApplication::translate("TF_Preview", "Visualização"), QString::fromUtf8(c.ours));
        dialogs->clear();
        ui::messageDlg(QStringLiteral("x"), ui::MessageIcon::Warning, ui::MessageButton::Ok);
        ASSERT_EQ(dialogs->messages.size(), 1u);
        EXPECT_EQ(dialogs->messages[0].caption, QString::fromUtf8(c.warning));
    }
    // The library removes what it installed when it goes; here, when the language goes back to its start.
    FormsLanguageDispatcher()->setActiveLanguage(1);
    EXPECT_EQ(QCoreApplication::translate("TF_Preview", "Visualização"), QStringLiteral("Visualização"));
}

TEST_F(Languages, RemovingTheTranslationsLeavesNothingInstalled) {
    ui::SessionTranslations own({QStringLiteral(":/est026/i18n/est026")});
    own.apply(3);
    ASSERT_EQ(own.installed().size(), 2);
    EXPECT_EQ(QCoreApplication::translate("TF_Preview", "Primeira página"), QStringLiteral("First page"));
    own.remove();
    EXPECT_TRUE(own.installed().isEmpty());
    // The data module's own (Portuguese) are the ones left: English is gone.
    EXPECT_EQ(QCoreApplication::translate("TF_Preview", "Primeira página"), QStringLiteral("Primeira página"));
}

TEST_F(Languages, EveryWindowSpeaksTheSessionsLanguage) {
    for (const Speech& s : kSpeeches) {
        SCOPED_TRACE(s.name);
        LanguageCheck check(s.language);
        ASSERT_FALSE(check.empty()) << "no catalogue for " << s.name;
        speak(s.language);
        check.addTable(form->siLang_F_Print_Form5);
        noteFormData(check);
        EXPECT_EQ(form->windowTitle(), QString::fromUtf8(s.formTitle));
        EXPECT_EQ(form->B_Visualiza->text(), QString::fromUtf8(s.visualiza));
        EXPECT_EQ(lines(check.unknownTexts(*form)), "") << "EST026";
        form->grab().save(ScratchPath(QStringLiteral("languages_est026_%1.png").arg(s.name)));

        // the preview, as the user opens it
        QStringList previewUnknown;
        QString previewTitle;
        whenDialogShown([] { return visiblePreview(); }, [&](QDialog* d) {
            QApplication::processEvents();
            previewTitle = d->windowTitle();
            previewUnknown = check.unknownTexts(*d);
            d->grab().save(ScratchPath(QStringLiteral("languages_preview_%1.png").arg(s.name)));
            d->close();
        });
        QTest::mouseClick(form->B_Visualiza, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(previewTitle, QString::fromUtf8(s.previewTitle));
        EXPECT_EQ(lines(previewUnknown), "") << "preview";

        // the charts window
        TF_GraficosEstoque* w = openCharts(s.language);
        for (const auto& line : w->Idade().lines) check.addData(line.description);
        // The note on what has no value is the language's sentence with the run's figures and the products'
        // names: it opens with the language's word for it, and the rest is data.
        const QString note = w->lblSemValor->text();
        EXPECT_TRUE(note.startsWith(ageingText(AgeingText::Unvalued, s.language) + QStringLiteral(": ")))
            << note.toStdString();
        check.addData(note);
        for (const QString& line : w->lblSemValor->toolTip().split(QLatin1Char('\n'))) check.addData(line);
        EXPECT_EQ(lines(check.unknownTexts(*w)), "") << "charts";
        w->grab().save(ScratchPath(QStringLiteral("languages_charts_%1.png").arg(s.name)));

        // the dialogs made per use
        auto* preview = TForm::Create<TF_Preview>();
        auto* exportar = TForm::Create<TF_RelatorioExportar>();
        auto* listagem = TForm::Create<TF_ProcessarContabilizacaoInconsistencia>();
        auto* multipla = new TF_PesquisaMultiplaSelecao5();
        // and the long-lived ones, made when the library started (in Portuguese)
        const std::vector<std::pair<const char*, QWidget*>> windows{
            {"preview", preview},
            {"export", exportar},
            {"listing", listagem},
            {"multi-selection", multipla},
            {"F_PesquisaGlobal", F_PesquisaGlobal},
            {"F_PesquisaGlobal2", F_PesquisaGlobal2},
            {"F_PesquisaGlobal5", F_PesquisaGlobal5},
            {"F_PesquisaGlobal5Report", F_PesquisaGlobal5Report},
            {"F_Erro", F_Erro},
        };
        for (const auto& [name, window] : windows) {
            if (auto* f = qobject_cast<TF_Print_Form5*>(window)) check.addTable(f->siLang_F_Print_Form5);
            EXPECT_EQ(lines(check.unknownTexts(*window)), "") << name;
        }
        preview->Free();
        exportar->Free();
        listagem->Free();
        delete multipla;
    }
}

TEST_F(Languages, MessagesAndTheLookupGridSpeakTheSessionsLanguage) {
    for (const Speech& s : kSpeeches) {
        SCOPED_TRACE(s.name);
        LanguageCheck check(s.language);
        speak(s.language);
        check.addTable(form->siLang_F_Print_Form5);
        // a product the line does not have; then a period that ends before it starts
        dialogs->clear();
        typeAndLeave(form->EdtProduto, QStringLiteral("987654"));
        typeAndLeave(form->EdtProduto, QStringLiteral("0"));
        form->Chk_Periodo->setChecked(true);
        form->DT_Inicial->setDate(QDate(2026, 2, 1));
        form->DT_Final->setDate(QDate(2026, 1, 1));
        QTest::mouseClick(form->B_Visualiza, Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_EQ(dialogs->messages.size(), 2u) << messages().join('|').toStdString();
        for (const auto& m : dialogs->messages) {
            EXPECT_TRUE(check.known(form, QStringLiteral("Message"), m.text)) << m.text.toStdString();
            EXPECT_TRUE(check.known(form, QStringLiteral("Message"), m.caption)) << m.caption.toStdString();
            for (const QString& b : m.buttonTexts) EXPECT_TRUE(check.known(form, {}, b)) << b.toStdString();
        }

        // the lookup a code field opens, with its grid shown
        QStringList unknown;
        whenDialogShown([] { return F_PesquisaGlobal5->isVisible() ? F_PesquisaGlobal5 : nullptr; },
                        [&](QDialog* d) {
                            unknown = check.unknownTexts(*d);
                            d->reject();
                        });
        QTest::mouseClick(form->b_Linha, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(lines(unknown), "") << "line lookup";
    }
}

TEST_F(Languages, ThePageAndTheHtmlCarryTheLanguagesFixedTexts) {
    // Portuguese words that neither of the other languages shares.
    const QStringList portuguese{"Estoque Físico Valorizado", "Tipo Conservação:", "Espécie Movimento:",
                                 "Usuário:", "Câmara:"};
    for (const Speech& s : kSpeeches) {
        SCOPED_TRACE(s.name);
        LanguageCheck check(s.language);
        speak(s.language);
        runToPrinter();
        ASSERT_TRUE(form->Q_Linha.active()) << messages().join('|').toStdString();
        form->ppReport_Linha.startLayout();
        form->ppReport_Linha.layoutAll();
        const report::PageList& pages = form->ppReport_Linha.pages();
        ASSERT_GE(pages.count(), 1);
        // Fixed texts (labels, page numbers) are the language's; the data-bound fields and the header lines
        // that repeat a filter ("0 - <Todas>", "12 - BOVINOS") hold the plant's data.
        const QStringList dataLines{"ppLabelLinha", "pplabelCamara", "pplabelContrato", "txtTipoConservacaoLinha",
                                    "ppLabelProduto", "ppLblAlmoxarifadoLinha", "ppLabelSistema"};
        QStringList unknown;
        QStringList all;
        for (const auto& item : pages.page(1).items)
            if (const auto* t = std::get_if<report::TextItem>(&item)) {
                all << t->text;
                const report::Component* c = form->ppReport_Linha.findComponent(t->name);
                const bool fixed = dynamic_cast<const report::Label*>(c) || t->name.startsWith("ppSystemVariable");
                if (!fixed || dataLines.contains(t->name)) continue;
                if (!check.known(form, {}, t->text))
                    unknown << t->name + ": " + t->text;
            }
        EXPECT_EQ(lines(unknown), "");
        EXPECT_TRUE(all.contains(QString::fromUtf8(s.pageTitle))) << all.join('|').toStdString();
        for (const QString& p : portuguese)
            EXPECT_FALSE(all.join('|').contains(p)) << p.toStdString();

        // The HTML page says the same in the same language.
        const StockAgeing ageing = form->PreparaIdadeEstoque(StockAgeingBuckets::defaultEdges());
        const QString html = QString::fromUtf8(stockValuedHtml(*form, ageing, s.language));
        EXPECT_TRUE(html.contains(QString::fromUtf8(s.pageTitle)));
        EXPECT_TRUE(html.contains(ageingText(AgeingText::Heading, s.language)));
        for (const QString& p : portuguese)
            EXPECT_FALSE(html.contains(p)) << p.toStdString();
        QFile out(ScratchPath(QStringLiteral("languages_%1.html").arg(s.name)));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(html.toUtf8());
    }
}

TEST_F(Languages, EveryWindowsAcceleratorsAreUniqueInEachLanguage) {
    for (const Speech& s : kSpeeches) {
        SCOPED_TRACE(s.name);
        speak(s.language);
        auto* preview = TForm::Create<TF_Preview>();
        auto* exportar = TForm::Create<TF_RelatorioExportar>();
        auto* listagem = TForm::Create<TF_ProcessarContabilizacaoInconsistencia>();
        auto* multipla = new TF_PesquisaMultiplaSelecao5();
        TF_GraficosEstoque* w = openCharts(s.language);
        const std::vector<std::pair<const char*, QWidget*>> windows{
            {"EST026", form},
            {"charts", w},
            {"preview", preview},
            {"export", exportar},
            {"listing", listagem},
            {"multi-selection", multipla},
            {"F_PesquisaGlobal", F_PesquisaGlobal},
            {"F_PesquisaGlobal2", F_PesquisaGlobal2},
            {"F_PesquisaGlobal5", F_PesquisaGlobal5},
            {"F_PesquisaGlobal5Report", F_PesquisaGlobal5Report},
            {"F_Erro", F_Erro},
        };
        for (const auto& [name, window] : windows) {
            EXPECT_EQ(lines(testsupport::acceleratorClashes(*window)), "") << name;
            EXPECT_FALSE(testsupport::accelerators(*window).empty()) << name;
        }
        preview->Free();
        exportar->Free();
        listagem->Free();
        delete multipla;
    }
}
