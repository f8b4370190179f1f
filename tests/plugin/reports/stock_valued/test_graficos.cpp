// The "&Gráficos" button of the EST026 form and the charts window it opens, driven as a user drives them.
#include "Est026Fixture.h"

#include "FormsLanguage.h"
#include "Accelerators.h"
#include "LibraryObjects.h"
#include "ScratchPath.h"
#include "SmallFilesystem.h"
#include "StockAgeingBuckets.h"
#include "TF_Erro.h"
#include "TF_PesquisaGlobal.h"
#include "TF_PesquisaGlobal2.h"
#include "TF_PesquisaGlobal5.h"
#include "TF_PesquisaGlobal5Report.h"
#include "TF_PesquisaMultiplaSelecao5.h"
#include "TF_Preview.h"
#include "TF_ProcessarContabilizacaoInconsistencia.h"
#include "export/TF_RelatorioExportar.h"
#include "StockAgeingCharts.h"
#include "TF_GraficosEstoque.h"
#include "report/ChartWidget.h"
#include "report/FormatMask.h"
#include "ui/LanguageDispatcher.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <stdexcept>

using namespace est026test;

namespace {

// Two lines over three buckets, with a chamber and boxes without one.
StockAgeing handMade(const QString& edges) {
    StockAgeing a;
    // Blank text is the request for the default buckets, and the window's first call sends it. The
    // other comparisons are exact, so "30, 60" with a space would be refused.
    if (edges.trimmed().isEmpty() || edges == QStringLiteral("30,60")) {
        a.upperEdges = {30, 60};
        a.bucketNames = {"0-30", "31-60", "61+"};
    } else if (edges == QStringLiteral("15")) {
        // One edge makes two buckets, which is how a test can see the table change its number of
        // columns.
        a.upperEdges = {15};
        a.bucketNames = {"0-15", "16+"};
    } else {
        // The exception text reaches the user word for word: the test that types "60,x" expects
        // exactly this sentence in the message box.
        throw std::invalid_argument(
            ("ATENÇÃO! '" + edges + "' is not a list of increasing days").toStdString());
    }
    // There is one bucket more than there are edges, since the last one is open-ended.
    const size_t n = size_t(a.bucketNames.size());
    auto line = [&](const char* code, const char* name, double base) {
        StockAgeingLine l{code, name, {}, {}};
        for (size_t b = 0; b < n; ++b) {
            // For base 100 and b = 1 this is 20 boxes, 200 kg and a value of 2500.
            StockAgeingCell c{qint64(10 * (b + 1)), base * double(b + 1), base * double(b + 1) * 12.5};
            l.buckets.push_back(c);
            l.total.boxes += c.boxes;
            l.total.kg += c.kg;
            l.total.value += c.value;
        }
        return l;
    };
    a.lines = {line("1", "BOVINOS", 100), line("5", "MIÚDOS BOVINOS", 40)};
    // The totals must have their size before the loop adds to them by index; the new cells start
    // at zero.
    a.bucketTotals.resize(n);
    for (const auto& l : a.lines)
        for (size_t b = 0; b < n; ++b) {
            a.bucketTotals[b].boxes += l.buckets[b].boxes;
            a.bucketTotals[b].kg += l.buckets[b].kg;
            a.bucketTotals[b].value += l.buckets[b].value;
        }
    for (const auto& l : a.lines) {
        a.total.boxes += l.total.boxes;
        a.total.kg += l.total.kg;
        a.total.value += l.total.value;
    }
    // The two chambers share out the grand total, so this has to come after the sums above. Boxes
    // without a chamber get 5 boxes, 50 kg and 625 (50 * 12.5); chamber 11 keeps the other 115
    // boxes, 790 kg and 9875.
    a.chambers = {{"11", "CÂMARA 11", {a.total.boxes - 5, a.total.kg - 50, a.total.value - 625}},
                  {"", "", {5, 50, 625}}};
    return a;
}

// Fixture for the charts window. It hands the window two callbacks, one that supplies an ageing
// for the typed edges and one that stands in for the spreadsheet writer, and records what the
// window passes to them.
class Graficos : public Est026Test {
protected:
    void TearDown() override {
        // The active language is shared by all forms and outlives a test, so it goes back to 1 for
        // whatever runs next.
        FormsLanguageDispatcher()->setActiveLanguage(1);
        // The window was built on the form, so it goes before the base fixture tears down.
        // Deleting a null pointer is harmless, so tests that never open a window need nothing
        // special.
        delete window;
        Est026Test::TearDown();
    }
    // The charts window on the form's prepared run, with the hand-made ageing.
    void openWindow(int language = 1) {
        // The query is prepared first because the window reports on the form's current run, and
        // its exports include that run's report.
        form->PreparaConsulta();
        window = TForm::Create<TF_GraficosEstoque>(
            *form,
            [this](const QString& e) {
                // Keeps each request in order, so a test can tell how often the window asked for
                // an ageing and with which text.
                asked << e;
                return handMade(e);
            },
            [this](const StockAgeing& a, const QString& path) {
                xlsxPath = path;
                xlsxLines = int(a.lines.size());
            },
            language);
        window->show();
        // Key presses and focus need an active window, so the helper waits for activation before a
        // test starts typing.
        QApplication::setActiveWindow(window);
        // A fatal assertion in a helper leaves the helper alone; the calling test carries on after
        // it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    // The charts window on the run's own ageing (the demo plant's lines), as the form's button opens it.
    void openOnTheRun(int language) {
        form->PreparaConsulta();
        // The ageing is computed once and copied into the callback, which ignores the edges it is
        // given. Applying other buckets in a window opened this way therefore changes nothing.
        const StockAgeing first = form->PreparaIdadeEstoque(StockAgeingBuckets::defaultEdges());
        // The window is left hidden here, and the caller shows it. Its xlsx callback does nothing.
        window = TForm::Create<TF_GraficosEstoque>(
            *form, [first](const QString&) { return first; }, [](const StockAgeing&, const QString&) {}, language);
    }
    // Owned by the fixture. A test that opens several windows deletes the previous one and sets
    // this to null before the next, so that a failed creation can't leave a dangling pointer for
    // TearDown.
    TF_GraficosEstoque* window = nullptr;
    QStringList asked;
    QString xlsxPath;
    // Stays at -1 until the xlsx callback runs, which tells "never called" from "called with no
    // lines".
    int xlsxLines = -1;
    QTemporaryDir dir;
};

TEST_F(Graficos, TheFormGainsAFourthButtonAfterImprimeInEveryLanguage) {
    auto* bar = qobject_cast<QHBoxLayout*>(form->ToolBar1->layout());
    ASSERT_NE(bar, nullptr);
    auto* b = form->findChild<TSpeedButton*>(QStringLiteral("B_Graficos"));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(bar->indexOf(b), bar->indexOf(form->B_Imprime) + 1);
    EXPECT_EQ(bar->indexOf(form->B_Sair), bar->indexOf(b) + 3); // the two hidden buttons stay between
    EXPECT_TRUE(b->isVisible());
    EXPECT_FALSE(form->B_Exportar->isVisible());
    EXPECT_FALSE(form->B_Envia->isVisible());
    // Languages count from 1, hence the index language - 1: Portuguese, Spanish, English. The
    // first two share the caption of the charts button.
    const char* captions[] = {"&Gráficos", "&Gráficos", "&Charts"};
    const char* visualiza[] = {"&Visualiza", "&Ver", "&View"};
    for (int language = 1; language <= 3; ++language) {
        // The form is not rebuilt between passes: a change of language has to reach the buttons of
        // a form that is already open.
        FormsLanguageDispatcher()->setActiveLanguage(language);
        EXPECT_EQ(b->text(), QString::fromUtf8(captions[language - 1])) << language;
        EXPECT_EQ(form->B_Visualiza->text(), QString::fromUtf8(visualiza[language - 1])) << language;
    }
}

TEST_F(Graficos, TheButtonRunsTheChecksOfVisualiza) {
    // The final number of days, 29, is below the initial one, 30, which is the case the check
    // refuses.
    form->EdtDiasEstoqueIni->setText("30");
    form->EdtDiasEstoqueFim->setText("29");
    // Emptied just before the click, so that the count of one below covers this click's messages
    // alone.
    dialogs->clear();
    QTest::mouseClick(form->findChild<TSpeedButton*>(QStringLiteral("B_Graficos")), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(dialogs->messages.size(), 1u) << messages().join('|').toStdString();
    EXPECT_EQ(dialogs->messages[0].text,
              QString::fromUtf8(
                  "ATENÇÃO! A quantidade de Dias Estoque Final não pode ser menor que a quantidade de "
                  "Dias Estoque Inicial. Por favor verifique."));
    EXPECT_EQ(form->findChild<TF_GraficosEstoque*>(), nullptr);
}

// The button on the real run: the window it opens shows the run's ageing, whose total is the report's, and
// Esc closes it; the form stays as it was.
TEST_F(Graficos, TheButtonOpensTheWindowOnTheRunsAgeing) {
    // These are filled in while the dialog is open, because the window no longer exists once the
    // click returns.
    double reportTotal = 0;
    QString gridTotal;
    // If the handler never ran, -1 fails the check for more than zero lines.
    int lines = -1;
    // Registered before the click that opens the dialog. The first function finds the visible
    // charts window, or returns null while there is none; the second reads it and closes it.
    whenDialogShown(
        [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* g = qobject_cast<TF_GraficosEstoque*>(w); g && g->isVisible())
                    return static_cast<QDialog*>(g);
            return static_cast<QDialog*>(nullptr);
        },
        [&](QDialog* d) {
            auto* g = static_cast<TF_GraficosEstoque*>(d);
            // This is the form's own query, not a copy, so the loop leaves its cursor at the end.
            zdb::Query& q = form->Q_Linha;
            for (q.first(); !q.eof(); q.next())
                reportTotal += q.fieldByName("VALOR_TOTAL").asFloat();
            QTableWidget* grid = g->grdIdade;
            // The last row of the table is the total and doesn't count as a line.
            lines = grid->rowCount() - 1;
            gridTotal = grid->item(grid->rowCount() - 1, 4)->text(); // the total value, beside the line
            // The key goes to the table, not to the dialog, so the test also shows that the table
            // lets Esc through.
            QTest::keyClick(grid, Qt::Key_Escape);
        });
    QTest::mouseClick(form->findChild<TSpeedButton*>(QStringLiteral("B_Graficos")), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_GT(lines, 0);
    EXPECT_GT(reportTotal, 0);
    // Both totals are compared as formatted text, so a rounding difference beyond the second
    // decimal from adding in another order does not matter.
    EXPECT_EQ(gridTotal, report::formatMask("#,0.00;-#,0.00", reportTotal, form->ppReport_Linha.locale()));
    EXPECT_EQ(form->findChild<TF_GraficosEstoque*>(), nullptr); // released when it closed
    EXPECT_FALSE(form->ActionRunning());
}

TEST_F(Graficos, TheWindowShowsTheTableAndTheThreeCharts) {
    openWindow();
    // Opening the window asks for the ageing exactly once, with empty text. The field then shows
    // the edges of the ageing it got back.
    EXPECT_EQ(asked, QStringList({QString()}));
    EXPECT_EQ(window->edtFaixas->text(), "30,60");
    QTableWidget* grid = window->findChild<QTableWidget*>("grdIdade");
    ASSERT_NE(grid, nullptr);
    // Two product lines and the total row.
    ASSERT_EQ(grid->rowCount(), 3);
    // Code and description, three totals, then kg and value for each of three buckets: 11 columns.
    ASSERT_EQ(grid->columnCount(), 2 + 3 + 2 * 3);
    // the totals right after the line, then each bucket's kg and value
    EXPECT_EQ(grid->horizontalHeaderItem(2)->text(), "Caixas");
    EXPECT_EQ(grid->horizontalHeaderItem(3)->text(), "Total\nkg");
    EXPECT_EQ(grid->horizontalHeaderItem(4)->text(), "Total\nvalor");
    EXPECT_EQ(grid->horizontalHeaderItem(5)->text(), "0-30\nkg");
    EXPECT_EQ(grid->horizontalHeaderItem(6)->text(), "0-30\nvalor");
    EXPECT_EQ(grid->item(1, 1)->text(), QString::fromUtf8("MIÚDOS BOVINOS"));
    // Numbers in the report's locale: kilograms with three decimals, money with two.
    auto kg = [this](double v) { return report::formatMask("#,0.000;-#,0.000", v, form->ppReport_Linha.locale()); };
    auto money = [this](double v) { return report::formatMask("#,0.00;-#,0.00", v, form->ppReport_Linha.locale()); };
    EXPECT_EQ(grid->item(0, 5)->text(), kg(100));
    // Column 6 is the value of the first bucket: 100 kg at 12.5 is 1250.
    EXPECT_EQ(grid->item(0, 6)->text(), money(1250));
    EXPECT_EQ(grid->item(2, 1)->text(), "Total");
    EXPECT_EQ(grid->item(2, 3)->text(), kg(840));      // 100+200+300+40+80+120
    EXPECT_EQ(grid->item(2, 4)->text(), money(10500)); // the same kilograms at 12.5

    auto* porLinha = window->findChild<report::ChartWidget*>("graficoLinha");
    auto* porIdade = window->findChild<report::ChartWidget*>("graficoIdade");
    auto* porCamara = window->findChild<report::ChartWidget*>("graficoCamara");
    // Checked together before any of the pointers is used, since a missing chart would otherwise
    // crash the test.
    ASSERT_TRUE(porLinha && porIdade && porCamara);
    EXPECT_EQ(porLinha->data().categories, QStringList({"BOVINOS", QString::fromUtf8("MIÚDOS BOVINOS")}));
    EXPECT_TRUE(porIdade->data().stacked);
    // One series for each age bucket; stacked, they make up the bar of a product line.
    EXPECT_EQ(porIdade->data().series.size(), 3u);
    EXPECT_EQ(porCamara->data().categories,
              QStringList({QString::fromUtf8("CÂMARA 11"), QString::fromUtf8("Sem câmara")}));
    // What the charts draw on screen: a bar per line, a segment per bucket and line, a bar per chamber.
    auto bars = [](const report::ChartWidget* w) {
        // Boxes drawn with a border are left out, so what is counted are the filled bars and
        // segments.
        int n = 0;
        for (const auto& item : w->items())
            if (const auto* b = std::get_if<report::BoxItem>(&item)) n += b->border ? 0 : 1;
        return n;
    };
    EXPECT_EQ(bars(porLinha), 2);
    // Three buckets for each of two lines.
    EXPECT_EQ(bars(porIdade), 6);
    EXPECT_EQ(bars(porCamara), 2);
    // The picture is kept for a person to look at; no check depends on it.
    window->grab().save(ScratchPath(QStringLiteral("graficos_window.png")));
}

// Under the table the window says how many kg and boxes have no value, and which products they are; with
// every box valued it says so.
TEST_F(Graficos, SaysWhatHasNoValueUnderTheTable) {
    // The window is built by hand here because openWindow supplies an ageing in which every box
    // has a value.
    form->PreparaConsulta();
    StockAgeing a = handMade(QString());
    // Boxes, kilograms and value. The two products below add up to it: 4 + 3 = 7 boxes and 100 +
    // 23.5 = 123.5 kg.
    a.unvalued = {7, 123.5, 0};
    a.unvaluedProducts = {{"1", "1006", "DIANTEIRO 5 COSTELAS", 4, 100},
                          {"5", "5008", QString::fromUtf8("MOCOTÓ"), 3, 23.5}};
    // Empty text, the request made on opening, returns the ageing with unvalued boxes; any typed
    // edges return the plain one. Applying "30,60" later thus changes the note while the buckets
    // stay the same.
    window = TForm::Create<TF_GraficosEstoque>(
        *form, [a](const QString& e) { return e.isEmpty() ? a : handMade(e); },
        [](const StockAgeing&, const QString&) {}, 1);
    window->show();
    auto* note = window->findChild<QLabel*>("lblSemValor");
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    const QLocale& loc = form->ppReport_Linha.locale();
    const QString text = note->text();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Sem valor (sem custo): ") +
                                report::formatMask("#,0.000;-#,0.000", 123.5, loc) +
                                QStringLiteral(" kg em 7 caixas de 2 produtos")))
        << text.toStdString();
    EXPECT_TRUE(
        text.contains(QStringLiteral("1006 DIANTEIRO 5 COSTELAS; 5008 ") + QString::fromUtf8("MOCOTÓ")))
        << text.toStdString();
    // The label names the products, and the tooltip adds the kilograms and boxes of each.
    EXPECT_TRUE(note->toolTip().contains(report::formatMask("#,0.000;-#,0.000", 23.5, loc) +
                                         QStringLiteral(" kg, 3 caixas")))
        << note->toolTip().toStdString();

    // Other buckets: the hand-made ageing, where every box has a value.
    window->edtFaixas->setText("30,60");
    window->B_AplicarClick(window->B_Aplicar);
    EXPECT_EQ(note->text(), QStringLiteral("Sem valor (sem custo): nenhum: toda caixa tem valor"));
}

// On a 1024 x 768 screen, in every language, on the demo plant's lines: the window fits, the table shows
// every line and its totals without scrolling, and the charts' line names are told apart, whole on hover.
TEST_F(Graficos, OnA1024By768ScreenItFitsWithItsTotalsInViewAndNamesApart) {
    // Index 0 is a filler because languages count from 1. The names serve to tell the saved
    // pictures apart.
    const char* const languages[] = {"", "pt", "es", "en"};
    // A fixed rectangle is passed to the window, so the result does not depend on the size of the
    // display the test runs on.
    const QRect screen(0, 0, 1024, 768);
    for (int language = 1; language <= 3; ++language) {
        SCOPED_TRACE(language);
        delete window;
        window = nullptr;
        openOnTheRun(language);
        window->show();
        window->fitToScreen(screen);
        // Lets the resize and the layout take effect; the positions measured below would otherwise
        // be the old ones.
        QApplication::processEvents();
        EXPECT_TRUE(screen.contains(window->frameGeometry())) << window->frameGeometry().width() << "x"
                                                              << window->frameGeometry().height();
        QTableWidget* grid = window->grdIdade;
        // A reference into the window, valid until the next pass deletes it.
        const StockAgeing& a = window->Idade();
        // With few lines the table would fit in any case, so the test insists on at least six.
        ASSERT_GE(a.lines.size(), 6u) << "the demo plant's lines";
        ASSERT_EQ(grid->rowCount(), int(a.lines.size()) + 1);
        const int last = grid->rowCount() - 1;
        // Positions are relative to the visible part of the table. The bottom edge of the total
        // row must lie inside it, which means no vertical scrolling is needed.
        EXPECT_LE(grid->rowViewportPosition(last) + grid->rowHeight(last), grid->viewport()->height());
        for (int column = 0; column <= 4; ++column) // line, description and the three totals
            EXPECT_LE(grid->columnViewportPosition(column) + grid->columnWidth(column), grid->viewport()->width())
                << column;
        // The checks above compare rows and columns with the table's own visible area; this one
        // makes sure the table itself isn't cut off by the window's lower edge.
        EXPECT_TRUE(grid->mapTo(window, QPoint(0, grid->height())).y() <= window->height());
        EXPECT_EQ(grid->item(last, 4)->text(),
                  report::formatMask("#,0.00;-#,0.00", a.total.value, form->ppReport_Linha.locale()));
        // the whole name in the table
        for (int r = 0; r < last; ++r) {
            EXPECT_EQ(grid->item(r, 1)->text(), a.lines[size_t(r)].description);
            EXPECT_EQ(grid->item(r, 1)->toolTip(), a.lines[size_t(r)].description);
        }
        // the charts show at least their upper row without scrolling
        EXPECT_FALSE(window->graficoLinha->visibleRegion().isEmpty());

        // each line's name in the chart: apart from the others, the whole of it on hover
        for (report::ChartWidget* chart : {window->graficoLinha, window->graficoIdade}) {
            SCOPED_TRACE(chart->objectName().toStdString());
            // A long name can be drawn as several text items, one below the other with the same
            // left edge. Grouping by that edge joins the pieces with spaces into one label for
            // each line.
            std::map<double, QString> labels; // by the slot's left edge
            for (const auto& item : chart->items())
                if (const auto* t = std::get_if<report::TextItem>(&item); t && t->name == "chart.category")
                    labels[t->rect.left()] += (labels[t->rect.left()].isEmpty() ? "" : " ") + t->text;
            ASSERT_EQ(labels.size(), a.lines.size());
            QSet<QString> distinct;
            for (const auto& [left, text] : labels) distinct.insert(text);
            // Shortened names that came out alike would collapse in the set and make it smaller
            // than the number of lines.
            EXPECT_EQ(distinct.size(), qsizetype(a.lines.size())) << QStringList(distinct.values()).join(" | ").toStdString();
            // Pixels per millimetre, as the chart is laid out in millimetres: at 96 dpi this is
            // about 3.78.
            const double k = chart->logicalDpiX() / 25.4;
            // The area is the widget's size in millimetres less a margin of 2 on each side, hence
            // the 4 taken from width and height. It has to agree with the area the widget draws
            // in, or the points probed below would miss their columns.
            const std::vector<QRectF> columns =
                report::chartCategorySlots(chart->data(), QRectF(2, 2, chart->width() / k - 4, chart->height() / k - 4),
                                           form->ppReport_Linha.locale());
            ASSERT_EQ(columns.size(), a.lines.size());
            for (size_t c = 0; c < columns.size(); ++c) {
                const QPoint at = (columns[c].center() * k).toPoint();
                // The first line of the tooltip is the full name, even where the label under the
                // bar is shortened.
                EXPECT_EQ(chart->toolTipAt(at).section(u'\n', 0, 0), a.lines[c].description);
            }
        }
        window->grab().save(ScratchPath(QStringLiteral("graficos_1024x768_%1.png").arg(languages[language])));
    }

    // The PDF: the report's pages, then the ageing on one landscape page, numbered through as one document.
    const QString pdf = dir.filePath("idade.pdf");
    // The answer is queued before the click because the save dialog takes it during the click. The
    // window is the one from the last pass, language 3, which is why the texts expected below are
    // English.
    dialogs->saveAnswers.push_back(pdf);
    QTest::mouseClick(window->B_ExportarPdf, Qt::LeftButton);
    QProcess info;
    info.start("pdfinfo", {pdf});
    // Also fails when pdfinfo is not installed, since a process that did not start never finishes.
    ASSERT_TRUE(info.waitForFinished(60000));
    const QString about = QString::fromUtf8(info.readAllStandardOutput());
    // Without a match the captured text is empty and converts to 0, which fails the comparison
    // below.
    const int pages = QRegularExpression("Pages:\\s+(\\d+)").match(about).captured(1).toInt();
    const int reportPages = form->ppReport_Linha.pages().count();
    EXPECT_EQ(pages, reportPages + 1) << about.toStdString();
    // Extracts the text of a single page by giving the same number as first and last page. If
    // pdftotext fails the text is empty, and the checks on it fail.
    auto pageText = [&](int n) {
        QProcess p;
        p.start("pdftotext", {"-layout", "-f", QString::number(n), "-l", QString::number(n), pdf, "-"});
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    const QString ageing = pageText(pages);
    EXPECT_TRUE(ageing.contains("Stock Ageing")) << ageing.toStdString();
    EXPECT_TRUE(ageing.contains("Value by age bucket for each line")) << ageing.toStdString();
    // Both places take the same number: with three report pages the last one must read "Page 4 of
    // 4".
    EXPECT_TRUE(ageing.contains(QStringLiteral("Page %1 of %1").arg(pages))) << ageing.toStdString();
    EXPECT_EQ(ageing.count("Boxes"), 1) << "the column captions once, over the rows";
    // QFile::copy does not overwrite, so the copy from an earlier run has to go first.
    QFile::remove(ScratchPath("graficos_idade.pdf"));
    QFile::copy(pdf, ScratchPath("graficos_idade.pdf"));
}

// Every window of the library offers each accelerator once, in every language, and the charts window's
// own accelerators do what their buttons do.
TEST_F(Graficos, EveryWindowsAcceleratorsAreUniqueInEveryLanguage) {
    // These windows are created once and kept through all three passes, so they must follow a
    // change of language while they exist.
    auto* preview = TForm::Create<TF_Preview>();
    auto* exportar = TForm::Create<TF_RelatorioExportar>();
    auto* listagem = TForm::Create<TF_ProcessarContabilizacaoInconsistencia>();
    auto* multipla = new TF_PesquisaMultiplaSelecao5();
    for (int language = 1; language <= 3; ++language) {
        SCOPED_TRACE(language);
        FormsLanguageDispatcher()->setActiveLanguage(language);
        // The charts window takes its language when it is created, so each pass needs a new one.
        delete window;
        window = nullptr;
        openWindow(language);
        // Built anew in each pass because it holds the pointer to the current charts window. The
        // names are there for the failure messages.
        const std::vector<std::pair<const char*, QWidget*>> windows{
            {"EST026", form},
            {"charts", window},
            {"preview", preview},
            {"export", exportar},
            {"listing", listagem},
            {"F_PesquisaGlobal", F_PesquisaGlobal},
            {"F_PesquisaGlobal2", F_PesquisaGlobal2},
            {"F_PesquisaGlobal5", F_PesquisaGlobal5},
            {"F_PesquisaGlobal5Report", F_PesquisaGlobal5Report},
            {"multi-selection", multipla},
            {"F_Erro", F_Erro},
        };
        for (const auto& [name, w] : windows)
            EXPECT_EQ(testsupport::acceleratorClashes(*w), QStringList()) << name;
        EXPECT_GE(testsupport::accelerators(*form).size(), 3u);
        EXPECT_EQ(testsupport::accelerators(*window).size(), 6u); // the buckets, apply, three exports, exit

        // the exit's accelerator closes the window
        const QKeySequence exit = QKeySequence::mnemonic(window->B_Sair->text());
        // A caption without an ampersand gives an empty sequence, and exit[0] below would then
        // have nothing to read.
        ASSERT_FALSE(exit.isEmpty());
        QTest::keyClick(window, Qt::Key(exit[0].key()), exit[0].keyboardModifiers());
        // a mnemonic clicks its button the way a click looks: pressed, then released a moment later
        EXPECT_TRUE(QTest::qWaitFor([this] { return !window->isVisible(); })) << exit.toString().toStdString();
    }
    preview->Free();
    exportar->Free();
    listagem->Free();
    delete multipla;
}

TEST_F(Graficos, TypedBucketsRecomputeOnEnterAndBadOnesAreRefusedWithAMessage) {
    openWindow();
    QLineEdit* edges = window->edtFaixas;
    edges->setFocus();
    // Selecting the text first makes the typing replace the "30,60" already in the field.
    edges->selectAll();
    QTest::keyClicks(edges, "15");
    QTest::keyClick(edges, Qt::Key_Return);
    EXPECT_EQ(asked.last(), "15");
    // Two buckets now: 2 + 3 + 2 * 2 = 9 columns.
    EXPECT_EQ(window->findChild<QTableWidget*>("grdIdade")->columnCount(), 2 + 3 + 2 * 2);
    EXPECT_EQ(window->Idade().bucketNames, QStringList({"0-15", "16+"}));
    EXPECT_TRUE(window->isVisible()); // Enter in the field does not close the window

    edges->selectAll();
    QTest::keyClicks(edges, "60,x");
    dialogs->clear();
    // The button is used this time, where the first change went through Enter, so both ways of
    // applying are covered.
    QTest::mouseClick(window->B_Aplicar, Qt::LeftButton);
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].text,
              QString::fromUtf8("ATENÇÃO! '60,x' is not a list of increasing days"));
    EXPECT_EQ(dialogs->messages[0].icon, ui::MessageIcon::Warning);
    EXPECT_EQ(window->Idade().bucketNames, QStringList({"0-15", "16+"})); // what it showed stays
}

TEST_F(Graficos, EscClosesTheWindow) {
    openWindow();
    window->grdIdade->setFocus();
    QTest::keyClick(window->grdIdade, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(window->isVisible());
}

TEST_F(Graficos, ItSpeaksTheFormsLanguage) {
    struct Case {
        int language;
        const char* title;
        const char* header;
        const char* chart;
        const char* exportHtml;
    };
    const Case cases[] = {
        {1, "Gráficos - Idade do Estoque", "0-30\nvalor", "Valor por linha de produto", "Exportar &HTML"},
        {2, "Gráficos - Antigüedad del Stock", "0-30\nvalor", "Valor por línea de producto", "Exportar &HTML"},
        {3, "Charts - Stock Ageing", "0-30\nvalue", "Value by product line", "Export &HTML"},
    };
    for (const Case& c : cases) {
        delete window;
        window = nullptr;
        openWindow(c.language);
        EXPECT_EQ(window->windowTitle(), QString::fromUtf8(c.title));
        // Column 6 is the value of the first bucket, after code, description, three totals and
        // that bucket's kilograms.
        EXPECT_EQ(window->grdIdade->horizontalHeaderItem(6)->text(), QString::fromUtf8(c.header));
        EXPECT_EQ(window->graficoLinha->data().title, QString::fromUtf8(c.chart));
        EXPECT_EQ(window->B_ExportarHtml->text(), QString::fromUtf8(c.exportHtml));
    }
}

TEST_F(Graficos, ExportsGoWhereTheSaveDialogSays) {
    openWindow();
    // HTML: the page with the report's rows and the ageing.
    const QString html = dir.filePath("graficos.html");
    dialogs->saveAnswers.push_back(html);
    QTest::mouseClick(window->B_ExportarHtml, Qt::LeftButton);
    QFile page(html);
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(page.readAll());
    EXPECT_TRUE(text.contains(QString::fromUtf8("Estoque Físico Valorizado Sintético")));
    EXPECT_TRUE(text.contains(QString::fromUtf8("MIÚDOS BOVINOS")));
    // One drawing for each of the three charts.
    EXPECT_EQ(text.count("<svg"), 3);
    // Must stop the test when empty, since back() on an empty container is undefined.
    ASSERT_FALSE(dialogs->saveDialogs.empty());
    EXPECT_EQ(dialogs->saveDialogs.back().defaultSuffix, "html");

    // PDF: the report's pages, then the ageing's.
    const QString pdf = dir.filePath("graficos.pdf");
    dialogs->saveAnswers.push_back(pdf);
    QTest::mouseClick(window->B_ExportarPdf, Qt::LeftButton);
    QProcess toText;
    toText.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(toText.waitForFinished(60000));
    const QString pdfText = QString::fromUtf8(toText.readAllStandardOutput());
    EXPECT_TRUE(pdfText.contains(QString::fromUtf8("Estoque Físico Valorizado Sintético")));
    EXPECT_TRUE(pdfText.contains("Idade do Estoque"));
    // The order of the first occurrences shows that the report precedes the ageing. A missing
    // title would give -1, but both have been checked above.
    EXPECT_LT(pdfText.indexOf(QString::fromUtf8("Estoque Físico Valorizado")),
              pdfText.indexOf("Idade do Estoque"));
    EXPECT_TRUE(pdfText.contains(report::formatMask("#,0.00;-#,0.00", 10500.0, form->ppReport_Linha.locale())));
    QFile::remove(ScratchPath("graficos_export.pdf"));
    QFile::copy(pdf, ScratchPath("graficos_export.pdf"));

    // xlsx: the spreadsheet writer gets what the window shows and the chosen file.
    const QString xlsx = dir.filePath("graficos"); // the suffix is added
    dialogs->saveAnswers.push_back(xlsx);
    QTest::mouseClick(window->B_ExportarXlsx, Qt::LeftButton);
    EXPECT_EQ(xlsxPath, xlsx + ".xlsx");
    EXPECT_EQ(xlsxLines, 2);

    // Cancelling the dialog writes nothing.
    xlsxPath.clear();
    // An empty answer stands for pressing Cancel.
    dialogs->saveAnswers.push_back(QString());
    QTest::mouseClick(window->B_ExportarXlsx, Qt::LeftButton);
    EXPECT_TRUE(xlsxPath.isEmpty());
}

// On a disk without room the window says which file and why, and leaves neither the file nor a part of it.
TEST_F(Graficos, ExportsOnAFullDiskSayWhereAndWhyAndLeaveNothing) {
    openWindow();
    const struct {
        const char* name;
        QWidget* button;
    } exports[] = {{"graficos.html", window->B_ExportarHtml}, {"graficos.pdf", window->B_ExportarPdf}};
    for (const auto& e : exports) {
        // Tried with no free bytes and again with one page, so that running out partway through is
        // covered as well as finding no room at all.
        for (const qint64 free : {qint64(0), testsupport::SmallFilesystem::kPage}) {
            // Created inside the loop, so each combination starts on a fresh, empty disk.
            testsupport::SmallFilesystem fs(free);
            if (!fs.mounted()) {
                // Where such a disk can't be mounted the test is skipped; this leaves the whole
                // test, not just this pass.
                GTEST_SKIP() << fs.why().toStdString();
            }
            dialogs->clear();
            const QString file = fs.file(QString::fromLatin1(e.name));
            dialogs->saveAnswers.push_back(file);
            QTest::mouseClick(e.button, Qt::LeftButton);
            const QString said = messages().join(u'|');
            // The message has to carry both the full path of the file and the system's own reason.
            EXPECT_TRUE(said.contains(file) && said.contains(QStringLiteral("No space left on device")))
                << e.name << " with " << free << " bytes free: " << said.toStdString();
            // Hidden entries are listed too, so a temporary file whose name starts with a dot
            // would also be noticed.
            EXPECT_TRUE(
                QDir(fs.folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty())
                << e.name << " with " << free << " bytes free";
        }
    }
}

} // namespace
