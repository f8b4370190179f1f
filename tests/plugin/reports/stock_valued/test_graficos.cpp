// The "&Gráficos" button of the EST026 form and the charts window it opens, driven as a user drives them.
#include "Est026Fixture.h"

#include "FormsLanguage.h"
#include "ScratchPath.h"
#include "SmallFilesystem.h"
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
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <stdexcept>

using namespace est026test;

namespace {

// Two lines over three buckets, with a chamber and boxes without one.
StockAgeing handMade(const QString& edges) {
    StockAgeing a;
    if (edges.trimmed().isEmpty() || edges == QStringLiteral("30,60")) {
        a.upperEdges = {30, 60};
        a.bucketNames = {"0-30", "31-60", "61+"};
    } else if (edges == QStringLiteral("15")) {
        a.upperEdges = {15};
        a.bucketNames = {"0-15", "16+"};
    } else {
        throw std::invalid_argument(
            ("ATENÇÃO! '" + edges + "' is not a list of increasing days").toStdString());
    }
    const size_t n = size_t(a.bucketNames.size());
    auto line = [&](const char* code, const char* name, double base) {
        StockAgeingLine l{code, name, {}, {}};
        for (size_t b = 0; b < n; ++b) {
            StockAgeingCell c{qint64(10 * (b + 1)), base * double(b + 1), base * double(b + 1) * 12.5};
            l.buckets.push_back(c);
            l.total.boxes += c.boxes;
            l.total.kg += c.kg;
            l.total.value += c.value;
        }
        return l;
    };
    a.lines = {line("1", "BOVINOS", 100), line("5", "MIÚDOS BOVINOS", 40)};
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
    a.chambers = {{"11", "CÂMARA 11", {a.total.boxes - 5, a.total.kg - 50, a.total.value - 625}},
                  {"", "", {5, 50, 625}}};
    return a;
}

class Graficos : public Est026Test {
protected:
    void TearDown() override {
        FormsLanguageDispatcher()->setActiveLanguage(1);
        delete window;
        Est026Test::TearDown();
    }
    // The charts window on the form's prepared run, with the hand-made ageing.
    void openWindow(int language = 1) {
        form->PreparaConsulta();
        window = TForm::Create<TF_GraficosEstoque>(
            *form,
            [this](const QString& e) {
                asked << e;
                return handMade(e);
            },
            [this](const StockAgeing& a, const QString& path) {
                xlsxPath = path;
                xlsxLines = int(a.lines.size());
            },
            language);
        window->show();
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    TF_GraficosEstoque* window = nullptr;
    QStringList asked;
    QString xlsxPath;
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
    const char* captions[] = {"&Gráficos", "&Gráficos", "&Charts"};
    const char* visualiza[] = {"&Visualiza", "&Ver", "&View"};
    for (int language = 1; language <= 3; ++language) {
        FormsLanguageDispatcher()->setActiveLanguage(language);
        EXPECT_EQ(b->text(), QString::fromUtf8(captions[language - 1])) << language;
        EXPECT_EQ(form->B_Visualiza->text(), QString::fromUtf8(visualiza[language - 1])) << language;
    }
}

TEST_F(Graficos, TheButtonRunsTheChecksOfVisualiza) {
    form->EdtDiasEstoqueIni->setText("30");
    form->EdtDiasEstoqueFim->setText("29");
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
    double reportTotal = 0;
    QString gridTotal;
    int lines = -1;
    whenDialogShown(
        [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* g = qobject_cast<TF_GraficosEstoque*>(w); g && g->isVisible())
                    return static_cast<QDialog*>(g);
            return static_cast<QDialog*>(nullptr);
        },
        [&](QDialog* d) {
            auto* g = static_cast<TF_GraficosEstoque*>(d);
            zdb::Query& q = form->Q_Linha;
            for (q.first(); !q.eof(); q.next())
                reportTotal += q.fieldByName("VALOR_TOTAL").asFloat();
            QTableWidget* grid = g->grdIdade;
            lines = grid->rowCount() - 1;
            gridTotal = grid->item(grid->rowCount() - 1, grid->columnCount() - 1)->text();
            QTest::keyClick(grid, Qt::Key_Escape);
        });
    QTest::mouseClick(form->findChild<TSpeedButton*>(QStringLiteral("B_Graficos")), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_GT(lines, 0);
    EXPECT_GT(reportTotal, 0);
    EXPECT_EQ(gridTotal, report::formatMask("#,0.000;-#,0.000", reportTotal, form->ppReport_Linha.locale()));
    EXPECT_EQ(form->findChild<TF_GraficosEstoque*>(), nullptr); // released when it closed
    EXPECT_FALSE(form->ActionRunning());
}

TEST_F(Graficos, TheWindowShowsTheTableAndTheThreeCharts) {
    openWindow();
    EXPECT_EQ(asked, QStringList({QString()}));
    EXPECT_EQ(window->edtFaixas->text(), "30,60");
    QTableWidget* grid = window->findChild<QTableWidget*>("grdIdade");
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->rowCount(), 3);
    ASSERT_EQ(grid->columnCount(), 2 + 2 * 3 + 3);
    EXPECT_EQ(grid->horizontalHeaderItem(2)->text(), "0-30 kg");
    EXPECT_EQ(grid->horizontalHeaderItem(3)->text(), "0-30 valor");
    EXPECT_EQ(grid->item(1, 1)->text(), QString::fromUtf8("MIÚDOS BOVINOS"));
    // Numbers as the report prints them, in its locale.
    auto printed = [this](double v) {
        return report::formatMask("#,0.000;-#,0.000", v, form->ppReport_Linha.locale());
    };
    EXPECT_EQ(grid->item(0, 3)->text(), printed(1250));
    EXPECT_EQ(grid->item(2, 1)->text(), "Total");
    EXPECT_EQ(grid->item(2, 10)->text(), printed(10500)); // (100+200+300+40+80+120) * 12.5

    auto* porLinha = window->findChild<report::ChartWidget*>("graficoLinha");
    auto* porIdade = window->findChild<report::ChartWidget*>("graficoIdade");
    auto* porCamara = window->findChild<report::ChartWidget*>("graficoCamara");
    ASSERT_TRUE(porLinha && porIdade && porCamara);
    EXPECT_EQ(porLinha->data().categories, QStringList({"BOVINOS", QString::fromUtf8("MIÚDOS BOVINOS")}));
    EXPECT_TRUE(porIdade->data().stacked);
    EXPECT_EQ(porIdade->data().series.size(), 3u);
    EXPECT_EQ(porCamara->data().categories,
              QStringList({QString::fromUtf8("CÂMARA 11"), QString::fromUtf8("Sem câmara")}));
    // What the charts draw on screen: a bar per line, a segment per bucket and line, a bar per chamber.
    auto bars = [](const report::ChartWidget* w) {
        int n = 0;
        for (const auto& item : w->items())
            if (const auto* b = std::get_if<report::BoxItem>(&item)) n += b->border ? 0 : 1;
        return n;
    };
    EXPECT_EQ(bars(porLinha), 2);
    EXPECT_EQ(bars(porIdade), 6);
    EXPECT_EQ(bars(porCamara), 2);
    window->grab().save(ScratchPath(QStringLiteral("graficos_window.png")));
}

TEST_F(Graficos, TypedBucketsRecomputeOnEnterAndBadOnesAreRefusedWithAMessage) {
    openWindow();
    QLineEdit* edges = window->edtFaixas;
    edges->setFocus();
    edges->selectAll();
    QTest::keyClicks(edges, "15");
    QTest::keyClick(edges, Qt::Key_Return);
    EXPECT_EQ(asked.last(), "15");
    EXPECT_EQ(window->findChild<QTableWidget*>("grdIdade")->columnCount(), 2 + 2 * 2 + 3);
    EXPECT_EQ(window->Idade().bucketNames, QStringList({"0-15", "16+"}));
    EXPECT_TRUE(window->isVisible()); // Enter in the field does not close the window

    edges->selectAll();
    QTest::keyClicks(edges, "60,x");
    dialogs->clear();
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
        {1, "Gráficos - Idade do Estoque", "0-30 valor", "Valor por linha de produto", "Exportar &HTML"},
        {2, "Gráficos - Antigüedad del Stock", "0-30 valor", "Valor por línea de producto", "Exportar &HTML"},
        {3, "Charts - Stock Ageing", "0-30 value", "Value by product line", "Export &HTML"},
    };
    for (const Case& c : cases) {
        delete window;
        window = nullptr;
        openWindow(c.language);
        EXPECT_EQ(window->windowTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(window->grdIdade->horizontalHeaderItem(3)->text(), QString::fromUtf8(c.header));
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
    EXPECT_EQ(text.count("<svg"), 3);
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
    EXPECT_LT(pdfText.indexOf(QString::fromUtf8("Estoque Físico Valorizado")),
              pdfText.indexOf("Idade do Estoque"));
    EXPECT_TRUE(
        pdfText.contains(report::formatMask("#,0.000;-#,0.000", 10500.0, form->ppReport_Linha.locale())));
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
        for (const qint64 free : {qint64(0), testsupport::SmallFilesystem::kPage}) {
            testsupport::SmallFilesystem fs(free);
            if (!fs.mounted()) {
                GTEST_SKIP() << fs.why().toStdString();
            }
            dialogs->clear();
            const QString file = fs.file(QString::fromLatin1(e.name));
            dialogs->saveAnswers.push_back(file);
            QTest::mouseClick(e.button, Qt::LeftButton);
            const QString said = messages().join(u'|');
            EXPECT_TRUE(said.contains(file) && said.contains(QStringLiteral("No space left on device")))
                << e.name << " with " << free << " bytes free: " << said.toStdString();
            EXPECT_TRUE(
                QDir(fs.folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty())
                << e.name << " with " << free << " bytes free";
        }
    }
}

} // namespace
