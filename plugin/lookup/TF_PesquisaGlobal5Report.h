#pragma once
// The report lookup: one row or a set of ticked rows, with an optional active/inactive filter. The
// caller fills parametrosPesquisa before each Open.
#include "LookupDialog.h"
#include "TParametrosPesquisa.h"

#include "Query.h"
#include "grid/QueryModel.h"
#include "grid/TableView.h"

#include <QVariant>
#include <optional>

class QCheckBox;

class TF_PesquisaGlobal5Report : public lookup::LookupDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5Report(QWidget* parent = nullptr);

    TParametrosPesquisa parametrosPesquisa;

    // Shows parametrosPesquisa.Sql modally. On OK, single-choice: every field of the current row as text;
    // check-mark mode: every field of the only row, or field ResultField of each ticked row in row order.
    // Cancel gives no list. Any failure inside is swallowed (no list, or the list as far as filled). The
    // parameters go back to their defaults afterwards.
    std::optional<QStringList> Open();

    QToolButton* B_Localiza = nullptr;
    QFrame* pnlAtivo = nullptr;
    QCheckBox* chkAtivos = nullptr;
    QCheckBox* chkInativos = nullptr;
    grid::TableView* cxGrid1DBTableView1 = nullptr;
    QFrame* pnlMultiplasSelecao = nullptr;
    QToolButton* b_SelecionarTodos = nullptr;
    QToolButton* b_DesmarcarTodos = nullptr;
    QToolButton* b_InverterSelecao = nullptr;
    zdb::Query Query;
    grid::QueryModel* DataSource1 = nullptr;

    static constexpr int grdColunSelecionado = 0;
    static constexpr int grdAtivo = 10;

    void B_LocalizaClick();
    void cxGrid1DBTableView1DblClick();
    void b_SelecionarTodosClick() { tickAll(Tick::All); }
    void b_DesmarcarTodosClick() { tickAll(Tick::None); }
    void b_InverterSelecaoClick() { tickAll(Tick::Invert); }
    grid::CellColors cxGrid1DBTableView1CustomDrawCell(int row, int column, bool selected) const;

protected:
    void translateTexts() override;
    void searchClick() override { B_LocalizaClick(); }
    QWidget* gridWidget() const override { return cxGrid1DBTableView1->grid(); }
    void showEvent(QShowEvent* event) override;
    void done(int r) override;

private:
    enum class Tick { All, None, Invert };
    void LimpaParametros();
    void MontaConsulta();
    void FormShow();
    void tickAll(Tick how);
    void bindAtivoColumn();
    QStringList resultList(bool& created, QStringList& partial);

    bool ativoShown_ = false;
    bool multi_ = false;
    int tickField_ = -1;
    QString ativoName_;
};
