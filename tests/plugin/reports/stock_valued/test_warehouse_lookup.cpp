// The warehouse lookup of the EST026 form opened as a user opens it, on every backend the build has: "..."
// or F3 in the warehouse field, the Ativos/Inativos boxes as the dialog sets them, then Inativos ticked.
#include "Est026Fixture.h"
#include "EveryBackend.h"

#include "LibraryObjects.h"
#include "Query.h"
#include "TDataModule_Library.h"
#include "TF_PesquisaGlobal5Report.h"
#include "TSpeedButton.h"
#include "ui/DialogService.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <map>

namespace {

using est026test::connectionTo;

// Company 1's warehouses and their active flags, as the tables hold them.
std::map<QString, bool> warehousesOfCompanyOne() {
    zdb::Query q;
    q.setSql({QStringLiteral("SELECT CODIGO_ALMOXARIFADO, ATIVO FROM ZEPRA_MAT.ALMOXARIFADO"),
              QStringLiteral(" WHERE CODIGO_EMPRESA = 1 ORDER BY CODIGO_ALMOXARIFADO")});
    q.open();
    std::map<QString, bool> out;
    for (; !q.eof(); q.next()) out[q.field(0).asString()] = q.field(1).asInteger() == 1;
    return out;
}

// What the dialog shows: each row's code and whether it is painted red (an inactive row).
std::map<QString, bool> shownRows(TF_PesquisaGlobal5Report* d) {
    std::map<QString, bool> out;
    while (d->DataSource1->canFetchMore()) d->DataSource1->fetchMore();
    const int current = d->DataSource1->currentRow();
    for (int r = 0; r < d->DataSource1->rowCount(); ++r) {
        const QString code = d->DataSource1->data(d->DataSource1->index(r, 1)).toString();
        const grid::CellColors colors = d->cxGrid1DBTableView1CustomDrawCell(r, 1, r == current);
        // the selected row has the selection's colours; its flag colour is read as if it were not selected
        const grid::CellColors plain = d->cxGrid1DBTableView1CustomDrawCell(r, 1, false);
        EXPECT_EQ(colors.text, r == current ? QColor(Qt::white) : plain.text) << code.toStdString();
        out[code] = plain.text == QColor(Qt::red);
    }
    return out;
}

class WarehouseLookup : public ::testing::TestWithParam<std::tuple<const char*, bool>> {
protected:
    void SetUp() override {
        handle_ = connectionTo(std::get<0>(GetParam()));
        if (!handle_) GTEST_SKIP() << "no " << std::get<0>(GetParam()) << " backend here";
        DataModule_Library->Database1.attach(handle_);
        dialogs = std::make_shared<ui::testing::RecordingDialogService>();
        ui::setDialogService(dialogs);
        form = TForm::Create<TF_REstoqueFisicoValorizadoTellari>();
        form->show();
        QApplication::setActiveWindow(form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    }
    void TearDown() override {
        if (form) form->Free();
        if (!handle_) return;
        ui::resetDialogService();
        DataModule_Library->Database1.detach();
    }

    zdb::Handle handle_ = 0;
    std::shared_ptr<ui::testing::RecordingDialogService> dialogs;
    TF_REstoqueFisicoValorizadoTellari* form = nullptr;
};

TEST_P(WarehouseLookup, ShowsTheActiveOnesThenAllWithTheInactiveInRed) {
    const bool byF3 = std::get<1>(GetParam());
    const std::map<QString, bool> tables = warehousesOfCompanyOne();
    std::map<QString, bool> activeOnes, all; // code -> shown in red
    for (const auto& [code, active] : tables) {
        all[code] = !active;
        if (active) activeOnes[code] = false;
    }
    ASSERT_LT(activeOnes.size(), all.size()) << "the demo plant's company 1 has an inactive warehouse";
    ASSERT_FALSE(activeOnes.empty());
    ASSERT_EQ(form->edt_empresa->text(), QStringLiteral("1"));
    dialogs->clear();

    bool asTheyCame = false, shownBeforeTicking = false;
    std::map<QString, bool> first, ticked, afterMoving;
    QString picked;
    est026test::whenDialogShown([] { return static_cast<QDialog*>(F_PesquisaGlobal5Report); }, [&](QDialog*) {
        auto* d = F_PesquisaGlobal5Report;
        QApplication::processEvents(); // the dialog's first search runs once it shows
        asTheyCame = d->pnlAtivo->isVisible() && d->chkAtivos->isChecked() && !d->chkInativos->isChecked();
        shownBeforeTicking = dialogs->messages.empty();
        first = shownRows(d);
        QTest::mouseClick(d->chkInativos, Qt::LeftButton, {}, QPoint(4, d->chkInativos->height() / 2));
        ticked = shownRows(d);
        // the cursor moves down to the last row: nothing else changes
        const int last = d->DataSource1->rowCount() - 1;
        d->cxGrid1DBTableView1->grid()->setFocus();
        for (int r = d->DataSource1->currentRow(); r < last; ++r) QTest::keyClick(d->cxGrid1DBTableView1->grid(), Qt::Key_Down);
        afterMoving = shownRows(d);
        picked = d->Query.fieldByName(QStringLiteral("Código")).asString();
        QTest::keyClick(d->cxGrid1DBTableView1->grid(), Qt::Key_Return);
    });
    if (byF3) {
        form->Edt_Almoxarifado->setFocus();
        QTest::keyClick(form->Edt_Almoxarifado, Qt::Key_F3);
    } else {
        QTest::mouseClick(form->b_almoxarifado, Qt::LeftButton);
    }

    EXPECT_TRUE(asTheyCame);
    EXPECT_TRUE(shownBeforeTicking);
    QStringList shown;
    for (const auto& m : dialogs->messages) shown << m.text;
    EXPECT_TRUE(shown.isEmpty()) << shown.join(" | ").toStdString();
    EXPECT_EQ(first, activeOnes);
    EXPECT_EQ(ticked, all);
    EXPECT_EQ(afterMoving, all);
    ASSERT_EQ(picked, all.rbegin()->first);
    EXPECT_EQ(form->Edt_Almoxarifado->text(), picked);
    EXPECT_FALSE(form->lbl_AlmoxarifadoDescricao->text().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Backends, WarehouseLookup,
                         ::testing::Combine(::testing::ValuesIn(est026test::kBackends), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param)) + (std::get<1>(info.param) ? "_F3" : "_button");
                         });

} // namespace
