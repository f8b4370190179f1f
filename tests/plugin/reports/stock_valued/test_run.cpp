// The run: validation stops, the lists handed to the database, the period, one run per double click.
#include "Est026Fixture.h"

#include "ui/DateEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

using namespace est026test;

namespace {

// Compared in full with the text of the dialog. The literals hold accented letters, so they go
// through QString::fromUtf8 first.
const char* const kMix = "ATENÇÃO! É necessário informar o Mix de Produto. Por favor verifique.";
const char* const kIni = "ATENÇÃO! É necessário informar a quantidade de Dias Estoque Inicial. Por favor verifique.";
const char* const kFim = "ATENÇÃO! É necessário informar a quantidade de Dias Estoque Final. Por favor verifique.";
const char* const kMenor = "ATENÇÃO! A quantidade de Dias Estoque Final não pode ser menor que a quantidade de Dias "
                           "Estoque Inicial. Por favor verifique.";

// One way to stop the run: setUp spoils a single filter, and the run must answer with exactly one
// message, this icon, and the focus on the field with this object name.
struct StopCase {
    const char* name;
    std::function<void(TF_REstoqueFisicoValorizadoTellari&)> setUp;
    const char* message;
    ui::MessageIcon icon;
    const char* focus;
};

TEST_F(Est026Test, ValidationStopsShowTheirMessageAndWriteNothing) {
    const std::vector<StopCase> cases{
        {"mix empty", [](auto& f) { f.ckbMixProduto->click(); }, kMix, ui::MessageIcon::Warning, "edtMixProduto"},
        {"period reversed",
         [](auto& f) {
             // The final date lies ten days before the initial one. This is the one stop shown
             // with the Error icon, and the focus goes to the initial date.
             f.Chk_Periodo->click();
             f.DT_Inicial->setDate(QDate(2025, 6, 20));
             f.DT_Final->setDate(QDate(2025, 6, 10));
         },
         "Período inválido!", ui::MessageIcon::Error, "DT_Inicial"},
        {"initial days empty", [](auto& f) { f.EdtDiasEstoqueIni->setText(" "); }, kIni, ui::MessageIcon::Warning,
         "EdtDiasEstoqueIni"},
        {"final days empty", [](auto& f) { f.EdtDiasEstoqueFim->setText(""); }, kFim, ui::MessageIcon::Warning,
         "EdtDiasEstoqueFim"},
        {"final below initial",
         [](auto& f) {
             // One day below the limit: 29 against 30 stops, while EqualStockDaysPass shows that
             // 30 against 30 goes through.
             f.EdtDiasEstoqueIni->setText("30");
             f.EdtDiasEstoqueFim->setText("29");
         },
         kMenor, ui::MessageIcon::Warning, "EdtDiasEstoqueFim"},
    };
    for (const StopCase& c : cases) {
        openForm();
        // Empties the list table and leaves one row under key 2, the key of the SIF lines, so the
        // count read after the run starts from a known 1.
        sessionExecute("BEGIN DELETE ZEPRA.CLAUSULA_IN; INSERT INTO ZEPRA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (2, 777); END;");
        c.setUp(*form);
        form->MemoSIF->setPlainText("123");
        dialogs->clear();
        runToPrinter();
        ASSERT_EQ(dialogs->messages.size(), 1u) << c.name << ": " << messages().join('|').toStdString();
        EXPECT_EQ(dialogs->messages[0].text, QString::fromUtf8(c.message)) << c.name;
        EXPECT_EQ(dialogs->messages[0].icon, c.icon) << c.name;
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr) << c.name;
        // In a compound field the focus sits on an inner editor, so the name may belong to its
        // parent.
        const bool inField = focused->objectName() == c.focus ||
                             (focused->parentWidget() && focused->parentWidget()->objectName() == c.focus);
        EXPECT_TRUE(inField) << c.name << " focus on " << focused->objectName().toStdString();
        EXPECT_FALSE(form->Q_Linha.active()) << c.name;
        EXPECT_EQ(printDialogCalls, 0) << c.name;
        EXPECT_EQ(sessionScalar("select count(*) from zepra.clausula_in"), 1.0) << c.name << ": nothing written";
    }
}

TEST_F(Est026Test, EqualStockDaysPass) {
    form->EdtDiasEstoqueIni->setText("30");
    form->EdtDiasEstoqueFim->setText("30");
    runToPrinter();
    EXPECT_TRUE(dialogs->messages.empty()) << messages().join('|').toStdString();
    EXPECT_TRUE(form->Q_Linha.active());
    EXPECT_EQ(printDialogCalls, 1);
}

// From 20 to 30 June is 10 days, so lots produced on the first day of the period are 10 days old.
// A final limit of 5 would leave them out, and the run raises it to 10.
TEST_F(Est026Test, APeriodFromTenDaysAgoRaisesTheFinalStockDays) {
    form->Chk_Periodo->click();
    form->DT_Inicial->setDate(QDate(2025, 6, 20));
    form->DT_Final->setDate(QDate(2025, 6, 30));
    form->EdtDiasEstoqueFim->setText("5");
    runToPrinter();
    EXPECT_TRUE(dialogs->messages.empty()) << messages().join('|').toStdString();
    EXPECT_EQ(form->EdtDiasEstoqueFim->text(), QStringLiteral("10"));
    EXPECT_TRUE(sectionOn("P_DATA"));
    EXPECT_EQ(param("P_DATA_INICIAL").toDate(), QDate(2025, 6, 20));
}

// 30 June minus 1 July is -1, and that replaces the final stock days, so the period can lower the
// field as well as raise it. The value falls below the initial days, and the usual check stops the
// run.
TEST_F(Est026Test, APeriodStartingTomorrowStopsOnTheStockDays) {
    form->Chk_Periodo->click();
    form->DT_Inicial->setDate(QDate(2025, 7, 1));
    form->DT_Final->setDate(QDate(2025, 7, 2));
    runToPrinter();
    EXPECT_EQ(form->EdtDiasEstoqueFim->text(), QStringLiteral("-1"));
    EXPECT_EQ(dialogs->lastMessage(), QString::fromUtf8(kMenor));
}

// A memo text and its results: the numbers stored, the header text, the messages and the
// FILTRA_SIF value. The filter is 1 as soon as one line is not blank, even if no line is a number.
struct SifCase {
    const char* memo;
    QList<double> stored;
    const char* header;
    QStringList bad;
    double filtra;
};

TEST_F(Est026Test, SifLinesAreStoredAndBadOnesReported) {
    const std::vector<SifCase> cases{
        {"123\nabc\n 456 ", {123, 456}, "123, 456", {"Campo Inválido: abc"}, 1},
        {"", {}, "<Todos>", {}, 0},
        {"  \n \n", {}, "<Todos>", {}, 0},
        {"xyz", {}, "", {"Campo Inválido: xyz"}, 1},
    };
    // The form is not reopened between cases, so each run must replace the list of the one before:
    // the second case expects no rows after 123 and 456 were stored.
    for (const SifCase& c : cases) {
        form->MemoSIF->setPlainText(QString::fromUtf8(c.memo));
        dialogs->clear();
        runToPrinter();
        EXPECT_EQ(messages(), c.bad) << c.memo;
        QList<double> stored;
        for (const auto& r : sessionRows("select numero from zepra.clausula_in where chave=2"))
            stored << r[0].toDouble();
        EXPECT_EQ(stored, c.stored) << c.memo;
        EXPECT_EQ(form->cabecalhoSIF, QString::fromUtf8(c.header)) << c.memo;
        EXPECT_EQ(param("FILTRA_SIF").toDouble(), c.filtra) << c.memo;
    }
}

// Species go under key 3 in the CARACTER column, where the SIF numbers use NUMERO under key 2. The
// blank line between the two is skipped and leaves no gap in the header.
TEST_F(Est026Test, SpeciesAreStoredAsTypedAndSwitchTheirSection) {
    form->edtEspecieMovimento->setPlainText("PRD\n\nREC");
    runToPrinter();
    const auto r = sessionRows("select caracter from zepra.clausula_in where chave=3");
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0][0].toString(), "PRD");
    EXPECT_EQ(r[1][0].toString(), "REC");
    EXPECT_EQ(form->cabecalhoEspecieMovimento, "PRD, REC");
    EXPECT_TRUE(sectionOn("P_ESPECIE_MOVIMENTO"));
}

// Key 4 must hold one row per mix item, so a product that belongs to two mixes is stored twice.
// The checks that follow rule out an empty table and numbers that are in no mix.
TEST_F(Est026Test, MixZeroTakesTheProductsOfEveryMix) {
    form->ckbMixProduto->click();
    form->edtMixProduto->setText("0");
    runToPrinter();
    EXPECT_TRUE(sectionOn("P_MIX_PRODUTO"));
    EXPECT_EQ(sessionScalar("select count(*) from zepra.clausula_in where chave=4"),
              sessionScalar("select count(*) from zepra_ven.produto_mix_item"));
    EXPECT_GT(sessionScalar("select count(*) from zepra.clausula_in where chave=4"), 0);
    EXPECT_EQ(sessionScalar("select count(*) from zepra.clausula_in where chave=4 and numero not in "
                                 "(select sequencial_produto from zepra_ven.produto_mix_item)"),
              0.0);
}

// Turns one lot of warehouse 101 into a shipped one without an exit date, produced 50 days before
// 30 June, on 11 May, and so before the base date of 1 June.
TEST_F(Est026Test, TheBaseDateRefusesShippedLotsWithoutExitDate) {
    execute(dbFile, QStringLiteral("update zepra_pcp__lote_entrada set expedido=1, data_movimentacao_saida=null, "
                                   "data_producao=%1 where rowid=(select min(rowid) from zepra_pcp__lote_entrada "
                                   "where codigo_almoxarifado=101)")
                        .arg(dayNumber(QDate(2025, 6, 30)) - 50));
    // Emptied first, so the zero count at the end shows that the refused run generated no
    // position.
    sessionExecute("delete zepra_pcp.estoque_data_base");
    QTest::mouseClick(form->ckbDataBase, Qt::LeftButton, {}, QPoint(form->ckbDataBase->width() - 6, 10));
    form->edtDataBase->setDate(QDate(2025, 6, 1));
    runToPrinter();
    EXPECT_EQ(dialogs->lastMessage(),
              QStringLiteral("OPERAÇÃO NÃO PERMITIDA!  Não é possivel utilizar a opção de Filtro por Data Base existem "
                             "etiquetas expedidas ou canceladas sem registro no campo data movimentação saída"));
    EXPECT_EQ(sessionScalar("select count(*) from zepra_pcp.estoque_data_base"), 0.0);
    EXPECT_FALSE(form->Q_Linha.active());
}

TEST_F(Est026Test, ADoubleClickOnImprimeRunsOnce) {
    int runs = 0;
    // The print dialog is called in the middle of a run, which makes it the place to click again
    // while the first click is still being handled. Returning false cancels the printing.
    form->ppReport_Linha.setPrintDialog([&](QPrinter&, report::PrintRange&) {
        ++runs;
        // A second click while the run turns the loop is refused.
        QTest::mouseClick(form->B_Imprime, Qt::LeftButton);
        QApplication::processEvents();
        return false;
    });
    QTest::mouseClick(form->B_Imprime, Qt::LeftButton);
    // Lets events still waiting be delivered before counting, so a late second run would show up
    // here.
    QApplication::processEvents();
    EXPECT_EQ(runs, 1);
    // Once the run is over the button works again.
    form->ppReport_Linha.setPrintDialog([&](QPrinter&, report::PrintRange&) {
        ++runs;
        return false;
    });
    QTest::mouseClick(form->B_Imprime, Qt::LeftButton);
    EXPECT_EQ(runs, 2);
}

} // namespace
