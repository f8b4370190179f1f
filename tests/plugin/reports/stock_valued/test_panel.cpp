// The filter panel: defaults, leave-field checks, lookups, dependent boxes.
#include "Est026Fixture.h"
#include "ScratchPath.h"

#include "TF_PesquisaGlobal5.h"
#include "TF_PesquisaGlobal5Report.h"
#include "TF_PesquisaMultiplaSelecao5.h"
#include "LibraryObjects.h"
#include "ui/DateEdit.h"
#include "ui/Guard.h"

#include <QApplication>
#include <QClipboard>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace est026test;

namespace {

// Returns the first column of the first row as text, or an empty string when the query finds no
// row. An expected value taken from missing data is therefore empty, not an error, so tests that
// need a real value assert that it is not empty first.
QString text(const QString& dbFile, const QString& sql) {
    const auto r = rows(dbFile, sql);
    return r.empty() ? QString() : r[0][0].toString();
}

// Values that depend on the data (company name, default warehouse and its name) are read from the
// database the form uses, while fixed defaults are written out. The direct queries name tables as
// schema__table, whereas the lookup statements further down write schema.table.
TEST_F(Est026Test, AFreshFormShowsTheCurrentCompanyItsDefaultWarehouseAndTheDefaults) {
    EXPECT_EQ(form->edt_empresa->text(), QStringLiteral("1"));
    EXPECT_EQ(form->Label4->text(), text(dbFile, "select razao_social from zepra_fis__empresa where codigo_empresa=1"));
    // The code is spliced into the next query as well, so the database needs a parameters row for
    // company 1 with a default warehouse.
    const QString almox = text(dbFile, "select almoxarifado_padrao from zepra_ven__parametros where codigo_empresa=1");
    EXPECT_EQ(form->Edt_Almoxarifado->text(), almox);
    EXPECT_EQ(form->lbl_AlmoxarifadoDescricao->text(),
              text(dbFile, "select nome from zepra_mat__almoxarifado where codigo_almoxarifado=" + almox));
    const std::vector<std::tuple<QLineEdit*, QLabel*, QString>> codes{
        {form->edLinha, form->lblLinha, "<Todas>"},         {form->edCamara, form->lblCamara, "<Todas>"},
        {form->edContrato, form->lblContrato, "<Todos>"},   {form->edtConservacao, form->txtConservacao, "<Todos>"},
        {form->EdtProduto, form->Label8, "<Todos>"}};
    for (const auto& [edit, label, desc] : codes) {
        EXPECT_EQ(edit->text(), QStringLiteral("0")) << edit->objectName().toStdString();
        EXPECT_EQ(label->text(), desc) << edit->objectName().toStdString();
    }
    for (QCheckBox* c : {form->chkTendal, form->chkDesossa, form->chkMiudos, form->chkSubProduto})
        EXPECT_TRUE(c->isChecked());
    for (QCheckBox* c : {form->ckbMixProduto, form->ckbDataBase, form->Chk_Periodo,
                         form->chkListarSomenteCaixasDisponivel, form->ckbListarCaixasProducaoBloqueada})
        EXPECT_FALSE(c->isChecked()) << c->objectName().toStdString();
    EXPECT_EQ(form->EdtDiasEstoqueIni->text(), QStringLiteral("0"));
    EXPECT_EQ(form->EdtDiasEstoqueFim->text(), QStringLiteral("9999"));
    EXPECT_TRUE(form->edtMixProduto->isReadOnly());
    EXPECT_FALSE(form->btnMixProduto->isEnabled());
    // isVisible() is also false for a child of a hidden window, so this check tells something only
    // while the form itself is shown.
    EXPECT_FALSE(form->txtMixProduto->isVisible());
    EXPECT_FALSE(form->edtDataBase->isEnabled());
    EXPECT_FALSE(form->DT_Inicial->isEnabled());
    EXPECT_TRUE(form->MemoSIF->toPlainText().isEmpty());
    EXPECT_EQ(form->rdgItemIndex(), 0);
    // The leading spaces are part of the caption and are compared exactly.
    EXPECT_EQ(form->ckbDataBase->text(), QStringLiteral("       Data Base"));
    EXPECT_EQ(form->ckbListarCaixasProducaoBloqueada->text(), QStringLiteral("Listar Caixas com Produção \"Bloqueada\""));
    EXPECT_EQ(form->lblLinha->width(), 322);
    EXPECT_EQ(form->edLinha->maxLength(), 10);
    // Opening with valid defaults must raise no message; if one appears, its text is printed with
    // the failure.
    EXPECT_TRUE(dialogs->messages.empty()) << messages().join('|').toStdString();
}

struct LeaveCase {
    // Object name of the edit; it is used both for findChild() and as the key into the label map
    // in the loop.
    const char* field;
    const char* typed;
    const char* expectedText;
    const char* expectedDescription; // "@sql:" prefix: read from the database
};

TEST_F(Est026Test, LeavingACodeFieldNormalisesItAndDescribesIt) {
    // The rows run in order on one form, so earlier ones leave their values behind. The product
    // check is limited by the line, which is why edLinha goes from 999 back to 0, and
    // edtConservacao back to 0, before the EdtProduto rows. A lone "-" or an empty field becomes
    // 0, -1 is the "none" choice of edCamara and edContrato, and an unknown code stays in the
    // field with an empty description.
    const std::vector<LeaveCase> cases{
        {"edLinha", "", "0", "<Todas>"},
        {"edLinha", "2", "2", "@sql:select descricao from zepra_ven__linha where codigo_linha=2"},
        {"edLinha", "999", "999", ""},
        {"edCamara", "-", "0", "<Todas>"},
        {"edCamara", "", "0", "<Todas>"},
        {"edCamara", "-1", "-1", "<Sem Câmara>"},
        {"edCamara", "11", "11", "@sql:select descricao from zepra_mat__camara where codigo_camara=11"},
        {"edCamara", "9999", "9999", ""},
        {"edContrato", "-", "0", "<Todos>"},
        {"edContrato", "-1", "-1", " <Sem Contrato>"},
        {"edContrato", "70001", "70001", "@sql:select descricao from zepra_ven__ordem_venda where id_ordem_venda=70001"},
        {"edtConservacao", "-1", "-1", ""},
        {"edtConservacao", "", "0", "<Todos>"},
        {"edLinha", "0", "0", "<Todas>"},
        {"EdtProduto", "", "0", "<Todos>"},
        {"EdtProduto", "1001", "1001", "@sql:select descricao from zepra_ven__produto where codigo_produto=1001"},
    };
    for (const LeaveCase& c : cases) {
        auto* edit = form->findChild<QLineEdit*>(c.field);
        ASSERT_NE(edit, nullptr) << c.field;
        typeAndLeave(edit, QString::fromUtf8(c.typed));
        QString expected = QString::fromUtf8(c.expectedDescription);
        // mid(5) drops the five characters of "@sql:" and runs the rest as a query.
        if (expected.startsWith("@sql:")) expected = text(dbFile, expected.mid(5));
        const QMap<QString, QLabel*> labels{{"edLinha", form->lblLinha}, {"edCamara", form->lblCamara},
                                            {"edContrato", form->lblContrato}, {"edtConservacao", form->txtConservacao},
                                            {"EdtProduto", form->Label8}};
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.expectedText)) << c.field << " typed " << c.typed;
        // Looking up a key that is not in the map yields a null label, which is then dereferenced,
        // so a field added to the cases must also be added to the map.
        EXPECT_EQ(labels[c.field]->text(), expected) << c.field << " typed " << c.typed;
    }
    EXPECT_TRUE(dialogs->messages.empty()) << messages().join('|').toStdString();
}

// The upper field does not fall back to its opening value of 9999: emptied, it becomes 0 just like
// the lower one.
TEST_F(Est026Test, StockDayFieldsLeftEmptyBecomeZero) {
    for (QLineEdit* e : {form->EdtDiasEstoqueIni, form->EdtDiasEstoqueFim}) {
        typeAndLeave(e, "");
        EXPECT_EQ(e->text(), QStringLiteral("0"));
    }
}

TEST_F(Est026Test, KeyFiltersKeepLettersOutOfNumericFields) {
    // The filters differ by field. edLinha takes digits only, so "1a-2" leaves "12"; edCamara also
    // lets the minus through, because -1 is a valid choice there, so "-x1" leaves "-1";
    // edt_empresa filters nothing here and keeps "1a".
    const std::vector<std::tuple<QLineEdit*, QString, QString>> cases{
        {form->edLinha, "1a-2", "12"}, {form->edCamara, "-x1", "-1"}, {form->edContrato, "7z0", "70"},
        {form->EdtDiasEstoqueIni, "3b", "3"}, {form->edt_empresa, "1a", "1a"}};
    for (const auto& [edit, typed, shown] : cases) {
        edit->setFocus();
        edit->clear();
        QTest::keyClicks(edit, typed);
        EXPECT_EQ(edit->text(), shown) << edit->objectName().toStdString();
        // The next case's setFocus() leaves this field, so it is put back to a plain number first
        // and the leave check does not meet half-typed text.
        edit->setText("0");
    }
}

TEST_F(Est026Test, PastesKeepOnlyWhatTheFieldsFilterAllows) {
    // Every field gets the same clipboard text, "1a-2 b". Digits-only edLinha keeps "12". The
    // fields that allow a minus are filtered character by character, so it survives in the middle
    // as "1-2", which is not a number. edt_empresa keeps the whole text, space included.
    struct Case {
        QLineEdit* edit;
        const char* shown;
    } cases[] = {
        {form->edLinha, "12"},         {form->edCamara, "1-2"},          {form->edContrato, "1-2"},
        {form->edtConservacao, "1-2"}, {form->EdtDiasEstoqueIni, "1-2"}, {form->EdtDiasEstoqueFim, "1-2"},
        {form->edt_empresa, "1a-2 b"},
    };
    // Ctrl+V, and the context menu's paste (the edit's own paste()).
    const std::function<void(QLineEdit*)> pastes[] = {
        [](QLineEdit* e) { QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier); },
        [](QLineEdit* e) { e->paste(); },
    };
    QGuiApplication::clipboard()->setText(QStringLiteral("1a-2 b"));
    for (const auto& paste : pastes)
        for (const Case& c : cases) {
            // Each edit is pasted into twice, once per way of pasting, so it has to start empty
            // both times or the second paste would add to the first.
            c.edit->setFocus();
            c.edit->clear();
            paste(c.edit);
            EXPECT_EQ(c.edit->text(), QString::fromLatin1(c.shown)) << c.edit->objectName().toStdString();
            c.edit->setText("0");
        }
}

TEST_F(Est026Test, RestoringAMinimisedWindowKeepsTheCompanyAndWarehouse) {
    const QString company = form->edt_empresa->text();
    // setText() is used instead of typing and leaving, so no leave check corrects the values.
    // Company 1 becomes 12 and the warehouse 999; a form that set itself up again would overwrite
    // both.
    form->edt_empresa->setText(company + QStringLiteral("2"));
    form->Edt_Almoxarifado->setText(QStringLiteral("999"));
    dialogs->messages.clear();
    // What the window system sends when the minimised window comes back.
    QShowEvent restored;
    // A show event built by hand counts as sent by the application itself. Marking it spontaneous
    // is what makes it look like a restore from the window system instead of a fresh show().
    QSpontaneKeyEvent::setSpontaneous(&restored);
    // event() is protected in QWidget but public in QObject. Calling it through the base pointer
    // gets past the access check, and being virtual it still runs the form's own handling.
    static_cast<QObject*>(form)->event(&restored);
    // Lets work that the show handling may have queued run before the checks, so that a delayed
    // reset would be noticed too.
    QCoreApplication::processEvents();
    EXPECT_EQ(form->edt_empresa->text(), company + QStringLiteral("2"));
    EXPECT_EQ(form->Edt_Almoxarifado->text(), QStringLiteral("999"));
    EXPECT_TRUE(dialogs->messages.empty()) << messages().join('|').toStdString();
    // Shown again after being hidden, the form starts over.
    form->hide();
    // This show() is not spontaneous, so the form loads its defaults again and the altered company
    // is replaced by the opening one.
    form->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(form->edt_empresa->text(), company);
}

TEST_F(Est026Test, AProductNotFoundWarnsResetsToZeroAndKeepsTheFocus) {
    const QString before = form->Label8->text();
    typeAndLeave(form->EdtProduto, "424242");
    // Exactly one message: handing the focus back to the field must not set off the check a second
    // time.
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].text,
              QStringLiteral("Produto não encontrado para esta linha ou não cadastrado no sistema!"));
    EXPECT_EQ(dialogs->messages[0].icon, ui::MessageIcon::Warning);
    EXPECT_EQ(form->EdtProduto->text(), QStringLiteral("0"));
    // The label is not touched by the failed check. It is described afresh at the next leave, when
    // the field holds 0.
    EXPECT_EQ(form->Label8->text(), before);
    EXPECT_TRUE(form->EdtProduto->hasFocus());
    QTest::keyClick(form->EdtProduto, Qt::Key_Tab);
    EXPECT_EQ(form->Label8->text(), QStringLiteral("<Todos>"));
}

TEST_F(Est026Test, AProductOfAnotherLineIsNotFound) {
    const QString other = text(dbFile, "select p.codigo_produto from zepra_ven__produto p join zepra_ven__linha l on "
                                       "l.sequencial_linha=p.sequencial_linha where l.codigo_linha<>2 limit 1");
    // An empty string typed into the product field would be turned into 0 without a warning, and
    // the test would then fail for the wrong reason.
    ASSERT_FALSE(other.isEmpty());
    // The line has to be entered before the product, since the product check reads it when the
    // product field is left.
    typeAndLeave(form->edLinha, "2");
    typeAndLeave(form->EdtProduto, other);
    EXPECT_EQ(dialogs->lastMessage(),
              QStringLiteral("Produto não encontrado para esta linha ou não cadastrado no sistema!"));
}

TEST_F(Est026Test, TheMixBoxUnlocksTheMixFieldAndAnUnknownMixIsEmptied) {
    // A check box reacts only over its indicator and caption, not over its full width. The default
    // click position is the centre, which can miss both in a wide box, so the click is placed near
    // the left edge.
    QTest::mouseClick(form->ckbMixProduto, Qt::LeftButton, {}, QPoint(5, 10));
    ASSERT_TRUE(form->ckbMixProduto->isChecked());
    EXPECT_FALSE(form->edtMixProduto->isReadOnly());
    EXPECT_TRUE(form->btnMixProduto->isEnabled());
    EXPECT_TRUE(form->txtMixProduto->isVisible());

    const QString mix = text(dbFile, "select min(id_produto_mix) from zepra_ven__produto_mix");
    typeAndLeave(form->edtMixProduto, mix);
    EXPECT_EQ(form->txtMixProduto->text(),
              text(dbFile, "select descricao from zepra_ven__produto_mix where id_produto_mix=" + mix));

    // An unknown mix empties the field and its description. This differs from the product field,
    // which goes back to 0, and from the line field, which keeps the unknown code.
    typeAndLeave(form->edtMixProduto, "987654");
    EXPECT_EQ(dialogs->lastMessage(), QStringLiteral("Mix de Produto não encontrado ou não cadastrado no sistema!"));
    EXPECT_TRUE(form->edtMixProduto->text().isEmpty());
    EXPECT_TRUE(form->txtMixProduto->text().isEmpty());

    QTest::mouseClick(form->ckbMixProduto, Qt::LeftButton, {}, QPoint(5, 10));
    EXPECT_TRUE(form->edtMixProduto->isReadOnly());
    EXPECT_FALSE(form->btnMixProduto->isEnabled());
    EXPECT_FALSE(form->txtMixProduto->isVisible());
}

TEST_F(Est026Test, F3InTheReadOnlyMixFieldDoesNothing) {
    bool opened = false;
    // The handler has to be set up before the key press, because the lookup holds up the caller
    // until it is closed. It is set up only once here: the first F3 opens nothing, so the same
    // handler is still waiting for the second.
    whenDialogShown([] { return static_cast<QDialog*>(F_PesquisaGlobal5); }, [&](QDialog* d) {
        opened = true;
        d->reject();
    });
    form->edtMixProduto->setFocus();
    QTest::keyClick(form->edtMixProduto, Qt::Key_F3);
    // Gives a lookup that was queued instead of opened directly the chance to appear before the
    // check that none did.
    QApplication::processEvents();
    EXPECT_FALSE(opened);
    EXPECT_TRUE(form->edtMixProduto->text().isEmpty());
    // Once the filter is on, F3 opens the mix lookup.
    QTest::mouseClick(form->ckbMixProduto, Qt::LeftButton, {}, QPoint(5, 10));
    form->edtMixProduto->setFocus();
    QTest::keyClick(form->edtMixProduto, Qt::Key_F3);
    EXPECT_TRUE(opened);
}

TEST_F(Est026Test, F3InTheLineFieldOpensTheLookupAndTheChoiceIsChecked) {
    // The handler plays the user: it searches for "2" using the first entry of the combo box, then
    // accepts the row found. The code and description checked afterwards show that the choice went
    // through the same lookup as a typed code.
    whenDialogShown([] { return static_cast<QDialog*>(F_PesquisaGlobal5); }, [](QDialog*) {
        F_PesquisaGlobal5->Word_Search->setText(QStringLiteral("2"));
        F_PesquisaGlobal5->ComboBox1->setCurrentIndex(0);
        QTest::keyClick(F_PesquisaGlobal5->Word_Search, Qt::Key_Return);
        F_PesquisaGlobal5->B_OK->click();
    });
    form->edLinha->setFocus();
    QTest::keyClick(form->edLinha, Qt::Key_F3);
    EXPECT_EQ(form->edLinha->text(), QStringLiteral("2"));
    EXPECT_EQ(form->lblLinha->text(), text(dbFile, "select descricao from zepra_ven__linha where codigo_linha=2"));
}

TEST_F(Est026Test, PickingAWarehouseInTheCheckMarkDialogReturnsItsCode) {
    typeAndLeave(form->edt_empresa, "1");
    QString picked;
    whenDialogShown([] { return static_cast<QDialog*>(F_PesquisaGlobal5Report); }, [&](QDialog*) {
        auto* d = F_PesquisaGlobal5Report;
        d->chkInativos->setChecked(true); // active and inactive ones: every warehouse of the company
        // Rows count from 0, so the last one is rowCount() - 1. With inactive warehouses included,
        // it is taken from the company's full list.
        const int last = d->DataSource1->rowCount() - 1;
        d->DataSource1->setCurrentRow(last);
        // The code is read while the row is current and the dialog still open. Capturing the local
        // by reference works because the click below returns only after the dialog has closed.
        picked = d->Query.fieldByName(QStringLiteral("Código")).asString();
        d->B_OK->click();
    });
    QTest::mouseClick(form->b_almoxarifado, Qt::LeftButton);
    ASSERT_FALSE(picked.isEmpty());
    EXPECT_EQ(form->Edt_Almoxarifado->text(), picked);
    EXPECT_EQ(form->lbl_AlmoxarifadoDescricao->text(),
              text(dbFile, "select nome from zepra_mat__almoxarifado where codigo_almoxarifado=" + picked));
    EXPECT_EQ(scalar(dbFile, "select codigo_empresa from zepra_mat__almoxarifado where codigo_almoxarifado=" + picked),
              1.0)
        << "the dialog offered a warehouse of another company";
}

TEST_F(Est026Test, LookupsOfferTheRowsTheirFiltersAllow) {
    // The company, line and conservation type are set first, because the contract and product
    // lookups put these values into their statements.
    typeAndLeave(form->edt_empresa, "1");
    typeAndLeave(form->edLinha, "2");
    const QString conservacao = text(dbFile, "select min(id_tipo_conservacao) from zepra_ven__tipo_conservacao");
    typeAndLeave(form->edtConservacao, conservacao);
    struct Case {
        TSpeedButton* button;
        const char* firstColumn;
        QString expectedRows; // rows of the tables the dialog must offer; empty: at least one row
    } cases[] = {
        {form->btn_empresa, "Código Empresa", {}},
        {form->b_Camara, "Código", "select count(*) + 2 from zepra_mat__camara"},
        {form->b_Contrato, "Id", "select count(*) + 2 from zepra_ven__ordem_venda where codigo_empresa = 1"},
        {form->btnConservacao, "Código", "select count(*) from zepra_ven__tipo_conservacao"},
        {form->SpeedButton1, "Código Produto",
         "select count(*) + 1 from zepra_ven__produto p join zepra_ven__linha l on l.sequencial_linha = "
         "p.sequencial_linha where l.codigo_linha = 2 and p.id_tipo_conservacao = " + conservacao},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button->objectName().toStdString());
        // Stays -1 if no dialog opens, which fails both the exact count and the "at least one row"
        // check.
        int shown = -1;
        QString column;
        whenDialogShown([] { return static_cast<QDialog*>(F_PesquisaGlobal5); }, [&](QDialog*) {
            column = F_PesquisaGlobal5->Query.field(0).fieldName();
            shown = F_PesquisaGlobal5->Query.recordCount();
            F_PesquisaGlobal5->B_Cancela->click();
        });
        c.button->Click();
        EXPECT_EQ(column, QString::fromUtf8(c.firstColumn));
        // The company list is filtered by a permission function, so its size is not a plain table
        // count and only has to be above zero.
        if (c.expectedRows.isEmpty())
            EXPECT_GT(shown, 0);
        else
            EXPECT_EQ(shown, int(scalar(dbFile, c.expectedRows)));
    }
}

// Each lookup hands its dialog the suite's statement, byte for byte.
TEST_F(Est026Test, LookupStatementsAreTheSuitesTexts) {
    typeAndLeave(form->edt_empresa, "1");
    typeAndLeave(form->edLinha, "2");
    typeAndLeave(form->edtConservacao, "3");
    QTest::mouseClick(form->ckbMixProduto, Qt::LeftButton, {}, QPoint(5, 10));
    // The mix lookup button is disabled until the mix box is checked, and case S7 needs it.
    ASSERT_TRUE(form->btnMixProduto->isEnabled());
    // Runs of spaces, letter case and column aliases all count in the comparison, so the
    // statements must not be tidied. Adjacent literals are joined with nothing between them; where
    // a text is split, the space has to be inside one of the two pieces.
    struct Case {
        const char* name;
        TSpeedButton* button;
        const char* statement;
    } cases[] = {
        {"S1", form->btn_empresa,
         "select codigo_empresa \"Código Empresa\", razao_social \"Razão Social\" from zepra_fis.empresa  where "
         "zepra.permissao_empresa(empresa.codigo_empresa) = 1"},
        {"S2", form->b_Linha,
         "SELECT /*PRG# 8303*/ * from( select codigo_linha \"Código\",        descricao  \"Linha\"   from zepra_ven.linha  "
         "union all select '0' \"Código\",        ' <Todas>' \"Linha\"   from dual ) order by \"Linha\"  "},
        {"S3", form->b_Camara,
         "SELECT /*PRG# 8303*/ * from( select codigo_camara \"Código\",        descricao||' - '||codigo_camara \"Câmara\" , "
         "numero_camara \"Número Câmara\"   from zepra_mat.camara  union all select 0 \"Id\",        '  <Todas>' \"Câmara\" ,0 "
         "\"Número Câmara\"   from dual  union all select -1 \"Id\",        ' <Sem Câmara>' \"Câmara\" ,0 \"Número Câmara\"  "
         "from dual ) order by \"Câmara\"  "},
        {"S4", form->b_Contrato,
         "SELECT /*PRG# 8303*/ * from( select id_ordem_venda \"Id\",        substr(descricao,1,55) \"Ordem venda\",        "
         "numero_referencia_cliente \"Número ref.\"   from zepra_ven.ordem_venda  where codigo_empresa = 1  union all "
         "select 0 \"Id\",        '  <Todos>' \"Ordem venda\",        ' ' \"Número ref.\"   from dual  union all select -1 "
         "\"Id\",        ' <Sem Contrato>' \"Ordem venda\",        ' ' \"Número ref.\"   from dual ) order by \"Ordem venda\"  "},
        {"S5", form->btnConservacao,
         "select id_tipo_conservacao \"Código\",          descricao           \"Descrição\"  from "
         "zepra_ven.tipo_conservacao        order by id_tipo_conservacao          "},
        {"S6", form->SpeedButton1,
         "select * from ( select p.codigo_produto \"Código Produto\",        p.descricao \"Descrição\"   from "
         "zepra_ven.produto p, zepra_ven.linha l  where l.sequencial_linha = p.sequencial_linha    and l.codigo_linha = 2 "
         "   and p.id_tipo_conservacao = 3  ) t  union all select '0' \"Código Produto\",        '<Todos>' \"Descrição\"   "
         "from dual  order by \"Código Produto\"  "},
        {"S7", form->btnMixProduto,
         "SELECT pm.id_produto_mix \"Código\",        pm.descricao \"Descrição\"    FROM zepra_ven.produto_mix pm  ORDER BY "
         "pm.id_produto_mix ASC"},
        {"S8", form->btnEspecieMovimento,
         "SELECT E.CODIGO_ESPECIE \"Espécie\",        E.DESCRICAO \"Descrição\"   FROM ZEPRA_MAT.ESPECIE E ORDER BY "
         "E.CODIGO_ESPECIE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString given;
        // The cases open two different dialog classes, so the dialog is found as the active modal
        // window and not through a global pointer.
        whenDialogShown([] { return qobject_cast<QDialog*>(QApplication::activeModalWidget()); }, [&](QDialog* d) {
            // The caller's statement is the working statement's second line.
            if (auto* single = qobject_cast<TF_PesquisaGlobal5*>(d)) given = single->Query.sql().value(1);
            // The two classes keep their query in differently named members, so both casts are
            // tried and the one that does not match gives null. If neither matched, the statement
            // would stay empty and the comparison would fail.
            if (auto* multi = qobject_cast<TF_PesquisaMultiplaSelecao5*>(d)) given = multi->QueryConsulta.sql().value(1);
            d->reject();
        });
        c.button->Click();
        EXPECT_EQ(given, QString::fromUtf8(c.statement));
    }
}

// Notes whether a dialog shows, and closes it at once if it does.
class ShowSpy : public QObject {
public:
    // The dialog must outlive the spy, because the destructor removes the filter through this
    // pointer.
    explicit ShowSpy(QDialog* dialog) : dialog_(dialog) { dialog_->installEventFilter(this); }
    ~ShowSpy() override { dialog_->removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override {
        // Only the first show is acted on, so a single reject() is queued.
        if (e->type() == QEvent::Show && !shown) {
            shown = true;
            // The Show event arrives while the dialog is still being opened, so closing waits
            // until control is back in an event loop. The lambda copies the dialog pointer instead
            // of capturing the spy, which may be gone by then, and the timer is dropped if the
            // dialog is destroyed.
            QTimer::singleShot(0, dialog_, [d = dialog_] { d->reject(); });
        }
        // False lets the event go on to the dialog, which behaves as if it were not being watched.
        return false;
    }
    bool shown = false;

private:
    QDialog* dialog_;
};

TEST_F(Est026Test, ANonNumberInTheNarrowingFieldsOpensNoLookup) {
    // What each field can still hold that is not a whole number (its filter keeps letters out).
    struct Case {
        QLineEdit* field;
        const char* text;
        TSpeedButton* button;
    } cases[] = {
        {form->edt_empresa, "1a", form->b_Contrato},
        {form->edLinha, "", form->SpeedButton1},
        {form->edtConservacao, "1-2", form->SpeedButton1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field->objectName().toStdString());
        // Each field gets its old value back after its case. The product lookup reads both the
        // line and the conservation type, so an invalid line left over from one case would spoil
        // the message expected in the next.
        const QString before = c.field->text();
        // The text is set by code, as the key filter would not stand in the way of these values;
        // the assertion after it makes sure the field really holds them.
        c.field->setText(QString::fromLatin1(c.text));
        ASSERT_EQ(c.field->text(), QString::fromLatin1(c.text));
        dialogs->messages.clear();
        ShowSpy opened(F_PesquisaGlobal5);
        // The click fails on converting the text to a number. The checks below rely on ui::guard
        // catching that and passing it on as a message, so it does not end the test.
        ui::guard([&] { c.button->Click(); });
        QApplication::processEvents();
        EXPECT_FALSE(opened.shown);
        // For "1a" the message must contain "'1a' is not a valid integer value"; for the empty
        // line field the quotes have nothing between them.
        EXPECT_TRUE(messages().join('|').contains(QStringLiteral("'%1' is not a valid integer value").arg(c.text)))
            << messages().join('|').toStdString();
        c.field->setText(before);
    }
}

TEST_F(Est026Test, CancellingTheWarehouseDialogGivesZeroAndAll) {
    // Without a warehouse other than 0 at the start, the checks after cancelling would also hold
    // if nothing had happened.
    ASSERT_NE(form->Edt_Almoxarifado->text(), QStringLiteral("0"));
    whenDialogShown([] { return static_cast<QDialog*>(F_PesquisaGlobal5Report); },
                    [](QDialog*) { F_PesquisaGlobal5Report->B_Cancela->click(); });
    QTest::mouseClick(form->b_almoxarifado, Qt::LeftButton);
    // Cancelling does not keep the earlier warehouse: the field becomes 0 and the label shows that
    // all are included.
    EXPECT_EQ(form->Edt_Almoxarifado->text(), QStringLiteral("0"));
    EXPECT_EQ(form->lbl_AlmoxarifadoDescricao->text(), QStringLiteral("<Todos>"));
}

TEST_F(Est026Test, AnUnknownWarehouseWarnsWithItsCaptionAndTakesTheFocusBack) {
    typeAndLeave(form->Edt_Almoxarifado, "201"); // a warehouse of company 2, not of company 1
    ASSERT_EQ(dialogs->messages.size(), 1u) << messages().join("|").toStdString();
    EXPECT_EQ(dialogs->messages[0].text, QStringLiteral("Almoxarifado não localizado!"));
    EXPECT_EQ(dialogs->messages[0].caption, QStringLiteral("..:: Atenção ::.."));
    EXPECT_TRUE(form->lbl_AlmoxarifadoDescricao->text().isEmpty());
    EXPECT_TRUE(form->Edt_Almoxarifado->hasFocus());
}

TEST_F(Est026Test, ADefaultWarehouseOutsideTheCompanyIsReportedWhenTheFormOpens) {
    execute(dbFile, "update zepra_ven__parametros set almoxarifado_padrao=201 where codigo_empresa=1");
    // Drops what the first opening reported, so the last message can come only from the form
    // opened next, which reads the changed default.
    dialogs->clear();
    openForm();
    EXPECT_EQ(dialogs->lastMessage(), QStringLiteral("Almoxarifado não localizado!"));
}

TEST_F(Est026Test, CompanyZeroShowsAllAndLoadsTheSessionCompanysWarehouse) {
    typeAndLeave(form->edt_empresa, "0");
    EXPECT_EQ(form->Label4->text(), QStringLiteral("<Todas>"));
    // Company 0 has no default warehouse of its own to load, so the one of company 1, the
    // session's company, is expected.
    EXPECT_EQ(form->Edt_Almoxarifado->text(),
              text(dbFile, "select almoxarifado_padrao from zepra_ven__parametros where codigo_empresa=1"));
    typeAndLeave(form->edt_empresa, "2");
    EXPECT_EQ(form->Edt_Almoxarifado->text(),
              text(dbFile, "select almoxarifado_padrao from zepra_ven__parametros where codigo_empresa=2"));
}

TEST_F(Est026Test, TheLastProductTypeSwitchedOffTurnsTheNextOneOn) {
    const std::vector<QCheckBox*> cycle{form->chkTendal, form->chkDesossa, form->chkMiudos, form->chkSubProduto};
    for (size_t i = 0; i < cycle.size(); ++i) {
        // Leaves only cycle[i] checked, so the click that follows unchecks the last one still on.
        for (QCheckBox* c : cycle) c->setChecked(c == cycle[i]);
        QTest::mouseClick(cycle[i], Qt::LeftButton, {}, QPoint(5, 10));
        // Exactly one box may be on afterwards, the next in the cycle, wrapping at the end: for i
        // = 3 the index is (3 + 1) % 4 = 0, so unchecking chkSubProduto turns chkTendal on.
        for (size_t j = 0; j < cycle.size(); ++j)
            EXPECT_EQ(cycle[j]->isChecked(), j == (i + 1) % cycle.size()) << i << "," << j;
    }
    // With another type on, unchecking one just unchecks it.
    for (QCheckBox* c : cycle) c->setChecked(true);
    QTest::mouseClick(form->chkMiudos, Qt::LeftButton, {}, QPoint(5, 10));
    EXPECT_FALSE(form->chkMiudos->isChecked());
    EXPECT_TRUE(form->chkSubProduto->isChecked());
}

TEST_F(Est026Test, ThePeriodBoxEnablesItsDatesAndKeepsThem) {
    const QPoint box(5, 10);
    EXPECT_FALSE(form->DT_Inicial->isEnabled());
    EXPECT_FALSE(form->DT_Final->isEnabled());
    QTest::mouseClick(form->Chk_Periodo, Qt::LeftButton, {}, box);
    ASSERT_TRUE(form->Chk_Periodo->isChecked());
    EXPECT_TRUE(form->DT_Inicial->isEnabled());
    EXPECT_TRUE(form->DT_Final->isEnabled());
    form->DT_Inicial->setDate(QDate(2025, 1, 2));
    form->DT_Final->setDate(QDate(2025, 3, 4));
    // Switching the period off only disables the two dates. They keep their values and are still
    // there when it is switched on again.
    QTest::mouseClick(form->Chk_Periodo, Qt::LeftButton, {}, box);
    EXPECT_FALSE(form->DT_Inicial->isEnabled());
    EXPECT_FALSE(form->DT_Final->isEnabled());
    EXPECT_EQ(form->DT_Inicial->date(), QDate(2025, 1, 2));
    EXPECT_EQ(form->DT_Final->date(), QDate(2025, 3, 4));
    QTest::mouseClick(form->Chk_Periodo, Qt::LeftButton, {}, box);
    EXPECT_EQ(form->DT_Inicial->date(), QDate(2025, 1, 2));
    EXPECT_EQ(form->DT_Final->date(), QDate(2025, 3, 4));
}

TEST_F(Est026Test, TheBaseDateSwitchesTheBlockedBoxesOnAndOffEmptiesTheDate) {
    // This box is clicked six pixels from its right edge, unlike the others; taking the position
    // from the width keeps it right if the box is resized.
    QTest::mouseClick(form->ckbDataBase, Qt::LeftButton, {}, QPoint(form->ckbDataBase->width() - 6, 10));
    ASSERT_TRUE(form->ckbDataBase->isChecked());
    EXPECT_TRUE(form->edtDataBase->isEnabled());
    EXPECT_TRUE(form->ckbListarCaixasProducaoBloqueada->isChecked());
    form->edtDataBase->setDate(QDate(2025, 6, 1));
    QTest::mouseClick(form->ckbDataBase, Qt::LeftButton, {}, QPoint(form->ckbDataBase->width() - 6, 10));
    EXPECT_FALSE(form->edtDataBase->isEnabled());
    // Unlike the period dates, the base date is lost when its box is switched off.
    EXPECT_TRUE(form->edtDataBase->isEmpty());
    // The link works one way: checking the base date also checks this box, but unchecking it
    // leaves the box as it is.
    EXPECT_TRUE(form->ckbListarCaixasProducaoBloqueada->isChecked());
}

TEST_F(Est026Test, TwoSpeciesLookupsAppendBothChoices) {
    // The same species is chosen twice on purpose: the memo gets a new line for each choice and
    // does not drop duplicates.
    for (const char* especie : {"PRD", "PRD"}) {
        whenDialogShown(
            [] {
                // The multiple-choice dialog is searched for among the open windows, and a null
                // result means it is not showing yet. Both returns are cast to QDialog* because a
                // lambda with a deduced return type needs the same type in each.
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* d = qobject_cast<TF_PesquisaMultiplaSelecao5*>(w); d && d->isVisible()) return static_cast<QDialog*>(d);
                return static_cast<QDialog*>(nullptr);
            },
            [especie](QDialog* d) {
                auto* m = static_cast<TF_PesquisaMultiplaSelecao5*>(d);
                m->ComboBox1->setCurrentIndex(0);
                m->Word_Search->setText(QString::fromLatin1(especie));
                QTest::keyClick(m->Word_Search, Qt::Key_Return);
                // Return in the search box may already have accepted the choice and closed the
                // dialog, so OK is clicked only if it is still open.
                if (m->isVisible()) m->B_OK->click();
            });
        QTest::mouseClick(form->btnEspecieMovimento, Qt::LeftButton);
    }
    EXPECT_EQ(form->edtEspecieMovimento->toPlainText(), QStringLiteral("PRD\nPRD"));
}

TEST_F(Est026Test, EnterInTheSpeciesMemoMovesOnAndTheKeyPreviewComesBack) {
    form->edtEspecieMovimento->setFocus();
    QApplication::processEvents();
    // The key preview is off while this memo has the focus and comes back once Enter moves the
    // focus on. The text stays "PRD", so Enter adds no line break here.
    EXPECT_FALSE(form->KeyPreview());
    QTest::keyClicks(form->edtEspecieMovimento, "PRD");
    QTest::keyClick(form->edtEspecieMovimento, Qt::Key_Return);
    EXPECT_EQ(form->edtEspecieMovimento->toPlainText(), QStringLiteral("PRD"));
    EXPECT_FALSE(form->edtEspecieMovimento->hasFocus());
    EXPECT_TRUE(form->KeyPreview());
    // The SIF memo keeps Enter as a line break.
    form->MemoSIF->setFocus();
    QTest::keyClicks(form->MemoSIF, "1");
    QTest::keyClick(form->MemoSIF, Qt::Key_Return);
    QTest::keyClicks(form->MemoSIF, "2");
    EXPECT_EQ(form->MemoSIF->toPlainText(), QStringLiteral("1\n2"));
}

// Pixels of IMAGE inside RECT that are navy ink (the tool band's captions, the description labels).
int navyPixels(const QImage& image, const QRect& rect) {
    int n = 0;
    // The rectangle is clipped to the image, so parts outside are not read and one lying fully
    // outside counts 0. QRect's bottom() and right() are the last row and column inside it, hence
    // <=.
    for (int y = std::max(0, rect.top()); y <= std::min(image.height() - 1, rect.bottom()); ++y)
        for (int x = std::max(0, rect.left()); x <= std::min(image.width() - 1, rect.right()); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The bool adds 0 or 1. Navy (0, 0, 128) counts, while black fails on blue and white
            // on red and green, so neither ordinary black text nor the background is taken for a
            // caption.
            n += c.blue() > 90 && c.red() < 70 && c.green() < 70;
        }
    return n;
}

// The form as drawn: a white tool band whose buttons show their navy captions, and each description label
// its text in bold navy; saved for a person to look at.
TEST_F(Est026Test, TheFormLooksRight) {
    const QImage shot = form->grab().toImage();
    // Saved before the checks on its contents, so the picture is there to look at when one of them
    // fails.
    ASSERT_TRUE(shot.save(ScratchPath(QStringLiteral("est026_form.png"))));
    // grab() returns device pixels while the rectangles below are in widget coordinates. They
    // match only at a scale of 1, so the test stops here if the sizes differ.
    ASSERT_EQ(shot.size(), form->size());
    EXPECT_EQ(form->pnlFiltro->height(), 397);
    const QRect band(form->Panel_ToolBar->mapTo(form, QPoint(0, 0)), form->Panel_ToolBar->size());
    EXPECT_EQ(band.height(), 37);
    EXPECT_EQ(shot.pixelColor(band.right() - 2, band.top() + 2), QColor(Qt::white));
    for (TSpeedButton* b : {form->B_Visualiza, form->B_Imprime, form->B_Sair}) {
        // CaptionRect() is relative to the button, so it is moved by the button's position in the
        // form to match the picture.
        const QRect caption = b->CaptionRect().translated(b->mapTo(form, QPoint(0, 0)));
        EXPECT_GT(navyPixels(shot, caption), 10) << b->objectName().toStdString() << ": no caption drawn";
    }
    for (QLabel* l : {form->lblLinha, form->lblCamara, form->lblContrato, form->lbl_AlmoxarifadoDescricao}) {
        // A blank label would have no navy pixels either; checking the text first keeps that apart
        // from a wrong colour.
        ASSERT_FALSE(l->text().trimmed().isEmpty()) << l->objectName().toStdString();
        EXPECT_EQ(l->width(), 322) << l->objectName().toStdString();
        EXPECT_GT(navyPixels(shot, QRect(l->mapTo(form, QPoint(0, 0)), l->size())), 10)
            << l->objectName().toStdString() << ": its description is not drawn in navy";
    }
}

} // namespace
