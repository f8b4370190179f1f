// The report as laid out: header captions per filter, titles per mode, sums against the query.
#include "Est026Fixture.h"
#include "RecordingPrinter.h"
#include "ScratchPath.h"

#include "report/TextMetrics.h"
#include "ui/DateEdit.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QStandardPaths>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTest>
#include <map>

using namespace est026test;

namespace {

// Texts of component NAME on PAGE, in order.
QStringList textsOf(const report::Page& page, const QString& name) {
    QStringList out;
    // A component can leave several items on a page: a memo that wraps gives one text item per
    // printed line, so the list may hold several pieces of one value. An empty list means the
    // component left no text there.
    for (const auto& item : page.items)
        if (const auto* t = std::get_if<report::TextItem>(&item); t && t->name == name) out << t->text;
    return out;
}

// An item with an empty text still counts as shown; images, lines and check boxes do not, since
// textsOf looks at text items alone.
bool shows(const report::Page& page, const QString& name) { return !textsOf(page, name).isEmpty(); }

// Reads a figure as the report prints it, with commas between thousands and a point before
// decimals: "1,234.50" becomes 1234.5. A text that is no number gives 0, so callers check first
// how many texts they got.
double number(QString text) {
    text.remove(',');
    return text.toDouble();
}

class Est026LayoutTest : public Est026Test {
protected:
    // Runs the form's print path, which opens the query, then lays the report out. The reference
    // is to the report's own page list, which a later call works on again, so take the page afresh
    // after each call.
    const report::PageList& layOut() {
        runToPrinter();
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and this
        // method must return one. The form's messages go into the failure text, as they may tell
        // why the query did not open.
        EXPECT_TRUE(form->Q_Linha.active()) << messages().join('|').toStdString();
        // The print dialog, cancelled, came before any layout: this run's pages are laid out here.
        form->ppReport_Linha.startLayout();
        form->ppReport_Linha.layoutAll();
        return form->ppReport_Linha.pages();
    }
};

TEST_F(Est026LayoutTest, HeaderCaptionsFollowTheFilters) {
    // -1 asks for stock without a chamber, and the caption gives that choice a name of its own.
    // The line and contract filters are left alone and print as 0 with their "all" wording.
    typeAndLeave(form->edCamara, "-1");
    form->MemoSIF->setPlainText("1234\n2546");
    const auto& pages = layOut();
    ASSERT_GE(pages.count(), 1);
    const report::Page& p = pages.page(1);
    EXPECT_EQ(textsOf(p, "pplabelCamara"), QStringList{"-1 - <Sem Câmara>"});
    EXPECT_EQ(textsOf(p, "ppLabelLinha"), QStringList{"0 - <Todas>"});
    EXPECT_EQ(textsOf(p, "pplabelContrato"), QStringList{"0 - <Todos>"});
    EXPECT_EQ(textsOf(p, "ppLblAlmoxarifadoLinha"),
              QStringList{form->Edt_Almoxarifado->text() + " - " + form->lbl_AlmoxarifadoDescricao->text()});
    EXPECT_EQ(textsOf(p, "ppLblDiasEstoqueLinha"), QStringList{"0 à 9999"});
    // Joining with a space rebuilds the list wherever the memo wraps: "1234," and "2546" on two
    // lines read the same as on one.
    EXPECT_EQ(textsOf(p, "MemoSIF1").join(' '), QStringLiteral("1234, 2546"));
    EXPECT_EQ(textsOf(p, "ppLabel1"), QStringList{"Estoque Físico Valorizado Sintético"});
    // With neither a period nor a base date set, the stock date's caption is the one that shows;
    // the captions of the period, the mix and the base date stay away, as do the analytic mode's
    // two columns.
    EXPECT_TRUE(shows(p, "ppLabel27"));
    EXPECT_FALSE(shows(p, "ppLabel132"));
    EXPECT_FALSE(shows(p, "pplblMixProduto2"));
    EXPECT_FALSE(shows(p, "pplblDataBase2"));
    EXPECT_FALSE(shows(p, "ppLabelDocumento"));
    EXPECT_FALSE(shows(p, "ppLabelDataEntrada"));
    // Every page carries the header.
    EXPECT_EQ(textsOf(pages.page(pages.count()), "pplabelCamara"), QStringList{"-1 - <Sem Câmara>"});
}

TEST_F(Est026LayoutTest, TheMixCaptionAndTheCompanyLogoReachTheHeader) {
    // A small logo of the session's company, as the plant stores it.
    QImage logo(4, 2, QImage::Format_RGB32);
    logo.fill(QColor(200, 10, 20));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(logo.save(&buffer, "PNG"));
    // The picture goes in as a blob literal in hexadecimal. PNG loses nothing, so the colour can
    // be compared exactly once the report has drawn it.
    execute(dbFile, "update zepra_fis__empresa set logotipo = X'" + QString::fromLatin1(png.toHex()) +
                        "' where codigo_empresa = 1");

    // The id is taken from the data, and the expected description is read by that same id, so the
    // test depends on no particular mix.
    const QString mix = QString::number(scalar(dbFile, "select min(id_produto_mix) from zepra_ven__produto_mix"));
    QTest::mouseClick(form->ckbMixProduto, Qt::LeftButton, {}, QPoint(5, 10));
    ASSERT_TRUE(form->ckbMixProduto->isChecked());
    typeAndLeave(form->edtMixProduto, mix);
    const QString description =
        rows(dbFile, "select descricao from zepra_ven__produto_mix where id_produto_mix=" + mix)[0][0].toString();
    const auto& pages = layOut();
    ASSERT_GE(pages.count(), 1);
    const report::Page& p = pages.page(1);
    EXPECT_TRUE(shows(p, "pplblMixProduto2"));
    EXPECT_EQ(textsOf(p, "ppMixProduto2"), QStringList{mix + " - " + description});

    // Stays true once a match is found, whatever images follow. The size is compared before the
    // pixel, so no pixel is read from an image of another size.
    bool logoDrawn = false;
    for (const auto& item : p.items)
        if (const auto* img = std::get_if<report::ImageItem>(&item))
            logoDrawn = logoDrawn || (img->image.size() == logo.size() && img->image.pixelColor(0, 0) == QColor(200, 10, 20));
    EXPECT_TRUE(logoDrawn) << "the company's logo is not in the header";
}

TEST_F(Est026LayoutTest, ThePeriodReplacesStockDateAndTheBaseDateHidesBoth) {
    form->Chk_Periodo->click();
    form->DT_Inicial->setDate(QDate(2025, 1, 1));
    form->DT_Final->setDate(QDate(2025, 6, 30));
    {
        // The block ends the use of this page before the second run lays out into the same list.
        const report::Page& p = layOut().page(1);
        EXPECT_EQ(textsOf(p, "ppLabelperiodo"), QStringList{"01/01/2025 a 30/06/2025"});
        EXPECT_TRUE(shows(p, "ppLabel132"));
        EXPECT_FALSE(shows(p, "ppLabel27"));
        EXPECT_FALSE(shows(p, "ppSystemVariable4"));
    }
    // A second click takes the period off again, so that the base date is tried alone.
    form->Chk_Periodo->click();
    // Gives lots that were dispatched or cancelled an exit date one day after production where
    // they have none. The coalesce counts a null flag as 0, so a lot with one flag null and the
    // other 1 still qualifies; dates already there are kept.
    execute(dbFile, "update zepra_pcp__lote_entrada set data_movimentacao_saida=data_producao+1 "
                    "where coalesce(expedido,0)+coalesce(cancelado,0)>0 and data_movimentacao_saida is null");
    // This box is clicked 6 pixels inside its right edge, while the mix box is clicked near its
    // left one.
    QTest::mouseClick(form->ckbDataBase, Qt::LeftButton, {}, QPoint(form->ckbDataBase->width() - 6, 10));
    form->edtDataBase->setDate(QDate(2025, 6, 15));
    const report::Page& p = layOut().page(1);
    EXPECT_FALSE(shows(p, "ppLabel27"));
    EXPECT_FALSE(shows(p, "ppSystemVariable4"));
    EXPECT_FALSE(shows(p, "ppLabel132"));
    EXPECT_EQ(textsOf(p, "ppDataBase2"), QStringList{"15/06/2025"});
    EXPECT_TRUE(shows(p, "pplblDataBase2"));
}

TEST_F(Est026LayoutTest, TheHeadersCheckBoxesTakeTheScreensStates) {
    struct Case {
        bool disponivel, bloqueada;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.disponivel << c.bloqueada);
        // Both states are set outright in each round, so a case does not depend on what the one
        // before left.
        form->chkListarSomenteCaixasDisponivel->setChecked(c.disponivel);
        form->ckbListarCaixasProducaoBloqueada->setChecked(c.bloqueada);
        const report::Page& p = layOut().page(1);
        std::map<QString, bool> checked;
        for (const auto& item : p.items)
            if (const auto* box = std::get_if<report::CheckBoxItem>(&item)) checked[box->name] = box->checked;
        // The count comes first: reading a missing name from the map would insert false and let
        // the unchecked cases pass.
        ASSERT_EQ(checked.size(), 2u);
        EXPECT_EQ(checked["ppchlListarCaixaDisponivelLinha"], c.disponivel);
        EXPECT_EQ(checked["ppCkbListarCaixasBloqueadasLinha"], c.bloqueada);
    }
}

TEST_F(Est026LayoutTest, AnalyticModeShowsItsTitleAndColumns) {
    // Index 1 is the analytic mode, index 0 the synthetic one.
    form->setRdgItemIndex(1);
    const report::Page& p = layOut().page(1);
    EXPECT_EQ(textsOf(p, "ppLabel1"), QStringList{"Estoque Físico Valorizado Analítico (por Fornecedor)"});
    EXPECT_TRUE(shows(p, "ppLabelDocumento"));
    EXPECT_TRUE(shows(p, "ppLabelDataEntrada"));
}

TEST_F(Est026LayoutTest, GroupSumsAndTotalsEqualTheQuerysSums) {
    const auto& pages = layOut();
    // Gathered over all pages, since a group's sum prints on the page where the group ends.
    QStringList groupValues, totalValues;
    for (int i = 1; i <= pages.count(); ++i) {
        groupValues << textsOf(pages.page(i), "ppDBCalcValorGrupo");
        totalValues << textsOf(pages.page(i), "ppDBCalcValorTotal");
    }
    // Per line, from the query.
    QMap<double, double> perLine;
    QList<double> order;
    double total = 0;
    double caixas = 0;
    for (form->Q_Linha.first(); !form->Q_Linha.eof(); form->Q_Linha.next()) {
        const double linha = form->Q_Linha.fieldByName("SEQUENCIAL_LINHA").asFloat();
        // Must come before the addition below, which inserts the key and would make the line look
        // already seen.
        if (!perLine.contains(linha)) order << linha;
        perLine[linha] += form->Q_Linha.fieldByName("VALOR_TOTAL").asFloat();
        total += form->Q_Linha.fieldByName("VALOR_TOTAL").asFloat();
        caixas += form->Q_Linha.fieldByName("CAIXAS").asFloat();
    }
    ASSERT_EQ(groupValues.size(), order.size());
    // A value rounded to three decimals is off by at most 0.0005; the tolerance leaves a little
    // more for the sums' floating point.
    for (int i = 0; i < order.size(); ++i)
        EXPECT_NEAR(number(groupValues[i]), perLine[order[i]], 0.0006) << i;
    // The grand total prints once in the whole report, not once per page.
    ASSERT_EQ(totalValues.size(), 1);
    EXPECT_NEAR(number(totalValues[0]), total, 0.0006);
    const QStringList boxTotal = textsOf(pages.page(pages.count()), "ppDBCalcCaixasTotal");
    ASSERT_EQ(boxTotal.size(), 1);
    EXPECT_DOUBLE_EQ(number(boxTotal[0]), caixas);
}

// What the header's items cover on the page: a text its line (ascent and descent) wide as the item,
// a check box the square drawn.
std::vector<std::pair<QString, QRectF>> headerAreas(const report::Page& page, const report::Band& header) {
    // Each name carries its text as well, so that the several lines of one memo can be told apart
    // in a failure.
    std::vector<std::pair<QString, QRectF>> out;
    for (const auto& item : page.items) {
        if (const auto* t = std::get_if<report::TextItem>(&item); t && header.find(t->name))
            out.emplace_back(t->name + " \"" + t->text + "\"",
                             QRectF(t->rect.left(), t->rect.top(), t->rect.width(),
                                    report::TextMetrics::lineHeightMm(t->font)));
        else if (const auto* c = std::get_if<report::CheckBoxItem>(&item); c && header.find(c->name))
            out.emplace_back(c->name, c->box());
    }
    return out;
}

TEST_F(Est026LayoutTest, FortySifNumbersPushTheHeaderDownWithoutOverlap) {
    QStringList sif;
    for (int i = 0; i < 40; ++i)
        sif << QString::number(9001 + i);
    // One shorter number makes the widths uneven: the list runs 337, 9002, 9003 and so on to 9040.
    sif[0] = QStringLiteral("337");
    form->MemoSIF->setPlainText(sif.join('\n'));
    form->edtEspecieMovimento->setPlainText(QStringLiteral("PRD\nREC"));
    const report::Page& p = layOut().page(1);
    const report::Band& header = form->ppReport_Linha.pageHeader();

    EXPECT_EQ(textsOf(p, "MemoSIF1").join(' '), sif.join(", "));
    EXPECT_EQ(textsOf(p, "ppEspecieMovimento2"), QStringList{"PRD, REC"});
    ASSERT_GE(textsOf(p, "MemoSIF1").size(), 4) << "forty numbers take several lines";

    const auto areas = headerAreas(p, header);
    for (size_t i = 0; i < areas.size(); ++i)
        for (size_t j = i + 1; j < areas.size(); ++j) {
            // Items that merely touch pass: a text ending at 20 mm and another starting at 20 mm
            // share an area of no height. Rectangles that do not meet give an empty one, which
            // passes too.
            const QRectF both = areas[i].second.intersected(areas[j].second);
            EXPECT_TRUE(both.width() < 1e-6 || both.height() < 1e-6)
                << areas[i].first.toStdString() << " overlaps " << areas[j].first.toStdString();
        }
    // The header's lines (under the title, above the column titles) strike through no text.
    double titles = 0;
    for (const auto& [name, area] : areas)
        if (name.startsWith("ppLabelTituloProduto")) titles = area.top();
    // Left at 0, the limit would make the loop below skip the lines it is meant to check.
    ASSERT_GT(titles, 0);
    int lines = 0;
    for (const auto& item : p.items) {
        const auto* l = std::get_if<report::LineItem>(&item);
        // Lines starting below the column titles' top are left out. A line's height on the page is
        // taken from its start alone, which fits horizontal lines.
        if (!l || l->from.y() > titles) continue;
        ++lines;
        for (const auto& [name, area] : areas)
            EXPECT_FALSE(l->from.y() > area.top() + 1e-6 && l->from.y() < area.bottom() - 1e-6)
                << "the line at " << l->from.y() << " mm runs through " << name.toStdString();
    }
    // Also proves that the loop above had lines to check.
    EXPECT_EQ(lines, 2);
}

TEST_F(Est026LayoutTest, PrintingOffersReportPdfInTheUsersDocumentsOnOneSide) {
    // The plant's printer prints both sides by default.
    form->ppReport_Linha.setPrinterFactory(testsupport::duplexPrinter);
    report::PrintRange asked;
    // Starts at a value other than the expected one, so DuplexNone can only come from the dialog's
    // callback.
    QPrinter::DuplexMode duplex = QPrinter::DuplexAuto;
    form->ppReport_Linha.setPrintDialog([&](QPrinter& printer, report::PrintRange& range) {
        asked = range;
        duplex = printer.duplex();
        // Declines the print: the test wants just what the dialog was offered.
        return false;
    });
    runToPrinter();
    EXPECT_TRUE(asked.allowPrintToFile);
    EXPECT_EQ(asked.fileName,
              QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath("Report.pdf"));
    EXPECT_EQ(duplex, QPrinter::DuplexNone);
    EXPECT_FALSE(form->ppReport_Linha.Duplex);
}

// Ink (anything darker than light grey) in the part of PICTURE that RECTMM covers on a page of 210 mm width.
int inkIn(const QImage& picture, const QRectF& rectMm) {
    // Pixels per millimetre, from the width and used for both axes, so the picture must have the
    // page's proportions. At 60 dpi an A4 page is about 496 pixels wide, which gives about 2.36.
    const double k = picture.width() / 210.0;
    // Rounded outwards to whole pixels, then cut to the picture so that no pixel outside it is
    // read. If nothing is left, the loops do not run and the ink is 0.
    const QRect r = QRectF(rectMm.topLeft() * k, rectMm.size() * k).toAlignedRect().intersected(picture.rect());
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) n += qGray(picture.pixel(x, y)) < 160;
    return n;
}

// Writes the demo report as PDF and as pictures for a person to look at, and checks the pictures: one per
// page, of A4's proportions, with the title, the column titles and the totals where the page list has them.
TEST_F(Est026LayoutTest, PicturesOfTheReport) {
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        form->setRdgItemIndex(mode);
        typeAndLeave(form->edt_empresa, "0");
        typeAndLeave(form->Edt_Almoxarifado, "0");
        runToPrinter();
        ASSERT_TRUE(form->Q_Linha.active());
        const QString name = mode ? QStringLiteral("est026_analitico") : QStringLiteral("est026_sintetico");
        const QString pdf = ScratchPath(name + QStringLiteral(".pdf"));
        QDir scratch = QFileInfo(pdf).dir();
        // Pictures of an earlier run with more pages would otherwise remain and upset the count
        // against the page list.
        for (const QString& old : scratch.entryList({name + QStringLiteral("-*.png")})) scratch.remove(old);
        form->ppReport_Linha.DeviceType = QStringLiteral("PDFFile");
        form->ppReport_Linha.TextFileName = pdf;
        form->ppReport_Linha.Print();
        // Needs pdftoppm on the path; if it cannot start, the result is not 0 and the test stops
        // here. The prefix is the PDF's path without its four characters ".pdf", so pages come out
        // as est026_sintetico-1.png and so on.
        ASSERT_EQ(QProcess::execute("pdftoppm", {"-png", "-r", "60", pdf, pdf.chopped(4)}), 0);
        // pdftoppm pads page numbers to equal width, so sorting by name is sorting by page, and
        // first and last below are the report's first and last pages.
        const QStringList pictures = scratch.entryList({name + QStringLiteral("-*.png")}, QDir::Files, QDir::Name);
        const report::PageList& pages = form->ppReport_Linha.pages();
        ASSERT_EQ(pictures.size(), pages.count());

        const QImage first(scratch.filePath(pictures.first()));
        ASSERT_FALSE(first.isNull());
        // The tolerance absorbs the rounding to whole pixels: 702 by 496 gives 1.415 against
        // 1.414.
        EXPECT_NEAR(double(first.height()) / first.width(), 297.0 / 210.0, 0.01);
        // What the page list puts on page 1, the picture shows there; the margins stay blank.
        for (const char* component : {"ppLabel1", "ppLabelTituloValorTotal", "ppDBTextLinha"}) {
            QRectF at;
            for (const auto& item : pages.page(1).items)
                if (const auto* t = std::get_if<report::TextItem>(&item); t && t->name == component) {
                    at = t->rect;
                    break;
                }
            // A rectangle still null means that page 1 has no text of this component.
            ASSERT_FALSE(at.isNull()) << component;
            EXPECT_GT(inkIn(first, at), 5) << component << " is not on the picture";
        }
        // 5.5 mm is about 13 rows of pixels at this resolution, and not one may hold ink.
        EXPECT_EQ(inkIn(first, QRectF(0, 0, 210, 5.5)), 0) << "the top margin is not blank";
        const QImage last(scratch.filePath(pictures.last()));
        QRectF total;
        for (const auto& item : pages.page(pages.count()).items)
            if (const auto* t = std::get_if<report::TextItem>(&item); t && t->name == QLatin1String("ppDBCalcValorTotal"))
                total = t->rect;
        ASSERT_FALSE(total.isNull());
        EXPECT_GT(inkIn(last, total), 5) << "the report's total is not on the last picture";
    }
}

} // namespace
