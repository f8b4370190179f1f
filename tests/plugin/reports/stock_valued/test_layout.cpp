// The report as laid out: header captions per filter, titles per mode, sums against the query.
#include "Est026Fixture.h"
#include "ScratchPath.h"

#include "ui/DateEdit.h"

#include <QBuffer>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTest>

using namespace est026test;

namespace {

// Texts of component NAME on PAGE, in order.
QStringList textsOf(const report::Page& page, const QString& name) {
    QStringList out;
    for (const auto& item : page.items)
        if (const auto* t = std::get_if<report::TextItem>(&item); t && t->name == name) out << t->text;
    return out;
}

bool shows(const report::Page& page, const QString& name) { return !textsOf(page, name).isEmpty(); }

double number(QString text) {
    text.remove(',');
    return text.toDouble();
}

class Est026LayoutTest : public Est026Test {
protected:
    const report::PageList& layOut() {
        runToPrinter();
        EXPECT_TRUE(form->Q_Linha.active()) << messages().join('|').toStdString();
        // The print dialog, cancelled, came before any layout: this run's pages are laid out here.
        form->ppReport_Linha.startLayout();
        form->ppReport_Linha.layoutAll();
        return form->ppReport_Linha.pages();
    }
};

TEST_F(Est026LayoutTest, HeaderCaptionsFollowTheFilters) {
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
    EXPECT_EQ(textsOf(p, "MemoSIF1").join(' '), QStringLiteral("1234, 2546"));
    EXPECT_EQ(textsOf(p, "ppLabel1"), QStringList{"Estoque Físico Valorizado Sintético"});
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
    execute(dbFile, "update zepra_fis__empresa set logotipo = X'" + QString::fromLatin1(png.toHex()) +
                        "' where codigo_empresa = 1");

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
        const report::Page& p = layOut().page(1);
        EXPECT_EQ(textsOf(p, "ppLabelperiodo"), QStringList{"01/01/2025 a 30/06/2025"});
        EXPECT_TRUE(shows(p, "ppLabel132"));
        EXPECT_FALSE(shows(p, "ppLabel27"));
        EXPECT_FALSE(shows(p, "ppSystemVariable4"));
    }
    form->Chk_Periodo->click();
    execute(dbFile, "update zepra_pcp__lote_entrada set data_movimentacao_saida=data_producao+1 "
                    "where coalesce(expedido,0)+coalesce(cancelado,0)>0 and data_movimentacao_saida is null");
    QTest::mouseClick(form->ckbDataBase, Qt::LeftButton, {}, QPoint(form->ckbDataBase->width() - 6, 10));
    form->edtDataBase->setDate(QDate(2025, 6, 15));
    const report::Page& p = layOut().page(1);
    EXPECT_FALSE(shows(p, "ppLabel27"));
    EXPECT_FALSE(shows(p, "ppSystemVariable4"));
    EXPECT_FALSE(shows(p, "ppLabel132"));
    EXPECT_EQ(textsOf(p, "ppDataBase2"), QStringList{"15/06/2025"});
    EXPECT_TRUE(shows(p, "pplblDataBase2"));
}

TEST_F(Est026LayoutTest, AnalyticModeShowsItsTitleAndColumns) {
    form->setRdgItemIndex(1);
    const report::Page& p = layOut().page(1);
    EXPECT_EQ(textsOf(p, "ppLabel1"), QStringList{"Estoque Físico Valorizado Analítico (por Fornecedor)"});
    EXPECT_TRUE(shows(p, "ppLabelDocumento"));
    EXPECT_TRUE(shows(p, "ppLabelDataEntrada"));
}

TEST_F(Est026LayoutTest, GroupSumsAndTotalsEqualTheQuerysSums) {
    const auto& pages = layOut();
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
        if (!perLine.contains(linha)) order << linha;
        perLine[linha] += form->Q_Linha.fieldByName("VALOR_TOTAL").asFloat();
        total += form->Q_Linha.fieldByName("VALOR_TOTAL").asFloat();
        caixas += form->Q_Linha.fieldByName("CAIXAS").asFloat();
    }
    ASSERT_EQ(groupValues.size(), order.size());
    for (int i = 0; i < order.size(); ++i)
        EXPECT_NEAR(number(groupValues[i]), perLine[order[i]], 0.0006) << i;
    ASSERT_EQ(totalValues.size(), 1);
    EXPECT_NEAR(number(totalValues[0]), total, 0.0006);
    const QStringList boxTotal = textsOf(pages.page(pages.count()), "ppDBCalcCaixasTotal");
    ASSERT_EQ(boxTotal.size(), 1);
    EXPECT_DOUBLE_EQ(number(boxTotal[0]), caixas);
}

// Writes the demo report as PDF and pictures for a person to look at.
TEST_F(Est026LayoutTest, PicturesOfTheReport) {
    for (int mode : {0, 1}) {
        form->setRdgItemIndex(mode);
        typeAndLeave(form->edt_empresa, "0");
        typeAndLeave(form->Edt_Almoxarifado, "0");
        runToPrinter();
        ASSERT_TRUE(form->Q_Linha.active());
        const QString pdf = ScratchPath(QStringLiteral("est026_%1.pdf")).arg(mode ? "analitico" : "sintetico");
        form->ppReport_Linha.DeviceType = QStringLiteral("PDFFile");
        form->ppReport_Linha.TextFileName = pdf;
        form->ppReport_Linha.Print();
        ASSERT_TRUE(QFile::exists(pdf));
        QProcess::execute("pdftoppm", {"-png", "-r", "60", pdf, pdf.chopped(4)});
    }
}

} // namespace
