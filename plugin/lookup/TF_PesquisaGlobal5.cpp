/*
 * Runs a SELECT given as text in a modal dialog, with ROWID kept out of the grid, and returns one
 * field of the chosen row; a search that leaves a single row can itself answer the dialog.
 */
#include "TF_PesquisaGlobal5.h"

#include <QToolButton>

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* parent) : GridLookupDialog(Layout::localiza(), parent) {
    setObjectName(QStringLiteral("F_PesquisaGlobal5"));
    resize(540, 438);
    B_Localiza = searchButton;
    showInGrid(Query);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
}

void TF_PesquisaGlobal5::reopen() {
    DataSource1->openQuery();
    QueryAfterOpen();
}

void TF_PesquisaGlobal5::QueryAfterOpen() { DBGrid1->hideFieldColumns(QStringLiteral("ROWID")); }

QVariant TF_PesquisaGlobal5::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style, const QString& OrderField) {
    const QueryClosedAtEnd closeAtEnd(*this);
    openSelect(SQL, OrderField);
    offerSearch(Style == pgWordSearch, DefaultField, DefaultOperator);
    if (exec() != QDialog::Accepted) return {};
    return currentField(ResultField);
}

void TF_PesquisaGlobal5::showEvent(QShowEvent* event) {
    GridLookupDialog::showEvent(event);
    focusSearchOrGrid();
}

void TF_PesquisaGlobal5::B_LocalizaClick() {
    runSearch();
    // Comes after the search, as it judges by the rows that search left in Query.
    acceptTheOnlyRow(Query, DataSource1);
}
