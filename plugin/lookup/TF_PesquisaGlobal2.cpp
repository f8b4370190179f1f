/*
 * Runs a SELECT given as text in a modal dialog and returns one field of the chosen row. Open
 * loads the rows before the dialog shows, so an error in the SQL ends it early; searching and
 * sorting are left to the base class.
 */
#include "TF_PesquisaGlobal2.h"

#include <QComboBox>
#include <QFont>
#include <QFrame>
#include <QLineEdit>
#include <QToolButton>

namespace {
lookup::LookupDialog::Layout global2Layout() {
    lookup::LookupDialog::Layout l = lookup::LookupDialog::Layout::pesquisa(
        {QStringLiteral("Contendo"), QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("="),
         QStringLiteral("<"), QStringLiteral("<="), QStringLiteral(">"), QStringLiteral(">="), QStringLiteral("<>")});
    l.buttonWidth = 76;
    l.panelHeight = 51;
    return l;
}
} // namespace

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget* parent) : GridLookupDialog(global2Layout(), parent) {
    setObjectName(QStringLiteral("F_PesquisaGlobal2"));
    resize(705, 440);
    B_Pesquisa = searchButton;
    QFont bold = ComboBox2->font();
    bold.setBold(true);
    ComboBox2->setFont(bold);
    showInGrid(Query);
}

QVariant TF_PesquisaGlobal2::Open(const QString& SQL, int ResultField_, int DefaultField, int DefaultOperator,
                                  pgStyle Style) {
    const QueryClosedAtEnd closeAtEnd(*this);
    openSelect(SQL);
    offerSearch(Style == C_PesquisaGlobal2::pgWordSearch, DefaultField, DefaultOperator);
    if (exec() != QDialog::Accepted) return {};
    return currentField(ResultField_);
}

void TF_PesquisaGlobal2::showEvent(QShowEvent* event) {
    GridLookupDialog::showEvent(event);
    // isHidden asks for the panel's own state, whatever its parents' is; with the panel hidden the
    // search box must not take the focus.
    if (!Panel1->isHidden()) Word_Search->setFocus();
}
