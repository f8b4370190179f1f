/*
 * Builds a consultation window on the inherited tool band and re-sorts grids by a clicked title. A
 * title click travels from the grid's signal through the lambda of LigaCliqueTitulo to
 * CliqueTitulo, which edits a copy of the query's lines with ReplaceOrderBy and puts them back
 * between closing and reopening the query. A grid takes part once LigaCliqueTitulo has been called
 * for it.
 */
#include "TF_Consult_Form5.h"
#include "ToolIcons.h"

#include <QApplication>
#include <QStyle>

#include "OrderByClause.h"
#include "Query.h"
#include "grid/DataGrid.h"
#include "grid/GridColumn.h"
#include "grid/QueryModel.h"
#include "ui/Guard.h"

namespace {

// The hourglass for the lifetime of the object.
class HourglassCursor {
public:
    // Qt keeps override cursors on a stack, so one set needs exactly one restore. A copy of this
    // object would restore twice, hence the deleted copy operations.
    HourglassCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~HourglassCursor() { QApplication::restoreOverrideCursor(); }
    HourglassCursor(const HourglassCursor&) = delete;
    HourglassCursor& operator=(const HourglassCursor&) = delete;
};

TSpeedButton* consultButton(const QString& name, const QString& caption, const QString& hint, const QIcon& glyph)
{
    auto* b = new TSpeedButton(name);
    b->SetCaptionAndHint(caption, hint);
    b->SetGlyph(glyph);
    return b;
}

}  // namespace

TF_Consult_Form5::TF_Consult_Form5(QWidget* owner) : TF_Single_Form5(owner)
{
    setObjectName(QStringLiteral("F_Consult_Form5"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    setWindowTitle(QStringLiteral("F_Consult_Form5"));
    B_Sair->setToolTip(tr("Fechar a janela"));

    QStyle* s = style();
    ToolButton1 = Band().AddDivider(QStringLiteral("ToolButton1"));
    B_Localiza = consultButton(QStringLiteral("B_Localiza"), tr("&Localizar"),
                               tr("Localiza um registro"), s->standardIcon(QStyle::SP_FileDialogContentsView));
    b_detalhe = consultButton(QStringLiteral("b_detalhe"), tr("&Detalhes"),
                              tr("Exibir detalhes do item selecionado"),
                              s->standardIcon(QStyle::SP_FileDialogInfoView));
    b_imprime = consultButton(QStringLiteral("b_imprime"), tr("&Imprime"),
                              tr("Imprimir os dados da consulta"), PrintIcon());
    b_grafico = consultButton(QStringLiteral("b_grafico"), tr("&Gráfico"),
                              tr("Exibir o gráfico da consulta"), s->standardIcon(QStyle::SP_ComputerIcon));
    for (TSpeedButton* b : {B_Localiza, b_detalhe, b_imprime, b_grafico})
        Band().Add(b);
    b_grafico->hide();
    // Calls the virtual method, so a descendant's override runs without new wiring.
    B_Localiza->OnClick = [this](QObject* sender) { B_LocalizaClick(sender); };

    PrintDialog1 = new TPrintDialog(QStringLiteral("PrintDialog1"), this);
}

void TF_Consult_Form5::B_LocalizaClick(QObject*) { SetActiveControl(nullptr); }

void TF_Consult_Form5::CliqueTitulo(const grid::GridColumn& Column)
{
    HourglassCursor hourglass;
    grid::QueryModel* source = Column.dataSource();
    zdb::Query* query = Column.query();
    const QString fieldName = Column.fieldName();
    if (!query || fieldName.isEmpty())
        return;
    QStringList lines = query->sql();
    ReplaceOrderBy(lines, fieldName);
    // Through the grid's model, so the grid follows the query's new rows.
    source->closeQuery();
    // The text changes while the query is closed; the reopening below then runs the new ORDER BY.
    query->setSql(lines);
    source->openQuery();
}

void TF_Consult_Form5::LigaCliqueTitulo(grid::DataGrid* DBGrid)
{
    // The column object is built at click time from the grid that emits the signal, so the
    // captured grid pointer is still alive then.
    ui::connectGuarded(DBGrid, &grid::DataGrid::titleClicked, this,
                       [this, DBGrid](const QString&, int column) { CliqueTitulo(grid::GridColumn(DBGrid, column)); });
}
