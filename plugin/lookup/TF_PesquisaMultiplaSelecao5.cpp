/*
 * Runs a SELECT given as text in a modal dialog where several rows can be marked, and returns one
 * field of each marked row as text. The marks in DBGrid1 decide, not the cursor: the select-all
 * button and a search that leaves a single row both work by setting marks, which Open reads after
 * OK.
 */
#include "TF_PesquisaMultiplaSelecao5.h"

#include "ToolIcons.h"
#include "ui/Guard.h"

#include <QToolBar>
#include <QToolButton>

TF_PesquisaMultiplaSelecao5::TF_PesquisaMultiplaSelecao5(QWidget* parent)
    : GridLookupDialog(Layout::localiza(), parent) {
    setObjectName(QStringLiteral("F_PesquisaMultiplaSelecao5"));
    resize(506, 360);
    B_Localiza = searchButton;
    // Between B_Cancela and the divider.
    QAction* before = ToolBar2->actions().size() > 2 ? ToolBar2->actions().at(2) : nullptr;
    // Button and separator both go in front of the same action, which leaves the button ahead of
    // the separator inserted after it.
    B_SelecionarTudo =
        addToolButton(QStringLiteral("B_SelecionarTudo"), QStringLiteral("Selecionar &Tudo"), OkIcon(), 120, before);
    ToolBar2->insertSeparator(before);
    // A white form, as the dialog's look has it.
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    showInGrid(QueryConsulta);
    DBGrid1->setMultiSelect(true);
    ui::connectGuarded0(B_SelecionarTudo, &QToolButton::clicked, this, [this] { B_SelecionarTudoClick(); });
    translateTexts();
}

std::optional<QStringList> TF_PesquisaMultiplaSelecao5::Open(const QString& SQL, int ResultField, int DefaultField,
                                                             int DefaultOperator, pgStyleMultiplaSelecao Style,
                                                             const QString& OrderField) {
    const QueryClosedAtEnd closeAtEnd(*this);
    openSelect(SQL, OrderField);
    offerSearch(Style == pgWordSearchMultiplaSelecao, DefaultField, DefaultOperator);
    if (exec() != QDialog::Accepted) return std::nullopt;
    QStringList result;
    // OK without an open query gives an empty list, while Cancel gives no list at all.
    if (!QueryConsulta.active()) return result;
    // With one mark the marked row is returned, wherever the cursor rests.
    for (int row : DBGrid1->markedRows()) {
        // field reads the current record, so the query has to move to each marked row first;
        // ResultField counts from 1.
        QueryConsulta.moveTo(row);
        result << QueryConsulta.field(ResultField - 1).asString();
    }
    return result;
}

void TF_PesquisaMultiplaSelecao5::showEvent(QShowEvent* event) {
    GridLookupDialog::showEvent(event);
    focusSearchOrGrid();
}

void TF_PesquisaMultiplaSelecao5::B_LocalizaClick() {
    runSearch();
    // The one row found is the answer.
    acceptTheOnlyRow(QueryConsulta, DataSource1, [this] { DBGrid1->markRow(0); });
}

void TF_PesquisaMultiplaSelecao5::B_SelecionarTudoClick() { DBGrid1->markAll(); }

void TF_PesquisaMultiplaSelecao5::translateTexts() {
    GridLookupDialog::translateTexts();
    if (B_SelecionarTudo) B_SelecionarTudo->setText(tr("Selecionar &Tudo"));
}
