/*
 * Shows the rows of a caller's SELECT in a modal dialog and returns one column of the chosen row.
 * Open wraps the SELECT, opens it through DataSource1 and waits in exec(); meanwhile a search or a
 * title click edits the text held by Query and opens it again. They all share that one Query, so
 * the row its cursor is on at OK decides the answer.
 */
#include "C_PesquisaGlobal2.h"

#include "ui/Guard.h"

#include <QComboBox>
#include <QFont>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

namespace {
lookup::LookupDialog::Layout layout2() {
    lookup::LookupDialog::Layout l;
    // DefaultOperator in Open is a 1-based position in this list, so callers depend on its order:
    // 1 is "Contendo" here but "Iniciado" in TF_PesquisaGlobal5.
    l.operators = QStringList{QStringLiteral("Contendo"), QStringLiteral("Iniciado"), QStringLiteral("Finalizado"),
                              QStringLiteral("="),        QStringLiteral("<"),        QStringLiteral("<="),
                              QStringLiteral(">"),        QStringLiteral(">="),       QStringLiteral("<>")};
    l.searchButtonName = QStringLiteral("B_Pesquisa");
    l.searchButtonCaption = QStringLiteral("&Pesquisar");
    l.searchButtonOnToolBar = false;
    l.pesquisar1Caption = QStringLiteral("&Pesquisar");
    l.localizar1Caption = QStringLiteral("&Localizar");
    l.separatorBeforeTabela = true;
    l.panelEnterSearches = true;
    return l;
}
} // namespace

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget* parent) : LookupDialog(layout2(), parent) {
    setObjectName(QStringLiteral("F_PesquisaGlobal2"));
    resize(705, 440);
    B_OK->setMinimumWidth(76);
    B_Cancela->setMinimumWidth(76);
    B_Pesquisa = searchButton;
    QFont bold = ComboBox2->font();
    bold.setBold(true);
    ComboBox2->setFont(bold);
    Panel1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The signal gives the point in Panel1's own coordinates, while popup expects screen
    // coordinates.
    connect(Panel1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu2->popup(Panel1->mapToGlobal(p)); });
    DBGrid1 = new grid::DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DataSource1 = new grid::QueryModel(this);
    DataSource1->setQuery(&Query);
    DBGrid1->setQueryModel(DataSource1);
    setGridWidget(DBGrid1);
    ui::connectGuarded(DBGrid1, &grid::DataGrid::titleClicked, this,
                       [this](const QString& name, int) { DBGrid1TitleClick(name); });
    ui::connectGuarded0(DBGrid1, &grid::DataGrid::gridDoubleClicked, this, [this] { B_OK->click(); });
}

QVariant TF_PesquisaGlobal2::Open(const QString& SQL, int ResultField_, int DefaultField, int DefaultOperator,
                                  pgStyle Style) {
    // Closes the rows on every way out, including an exception from openQuery; the value to return
    // has been copied out by then.
    struct CloseAtEnd {
        TF_PesquisaGlobal2* f;
        ~CloseAtEnd() { f->DataSource1->closeQuery(); }
    } closeAtEnd{this};
    DataSource1->closeQuery();
    // Wrapped as a subquery, the caller's SELECT keeps its own clauses, and what is added later
    // applies to its result columns. It must be able to stand in parentheses, so it cannot end in
    // a semicolon.
    Query.setSql({QStringLiteral("SELECT * FROM ("), SQL, QStringLiteral(")"), lookup::kWhereMarker,
                  lookup::kOrderByMarker});
    DataSource1->openQuery();
    if (Style == C_PesquisaGlobal2::pgWordSearch) {
        B_Pesquisa->setVisible(true);
        Panel1->setVisible(true);
        Pesquisar1->setEnabled(true);
        ComboBox1->clear();
        for (int i = 0; i < Query.fieldCount(); ++i) ComboBox1->addItem(Query.field(i).fieldName());
        // Callers count from 1 and the box from 0: DefaultField 3 selects index 2, and 0 becomes
        // -1, which selects nothing.
        ComboBox1->setCurrentIndex(DefaultField - 1);
        ComboBox2->setCurrentIndex(DefaultOperator - 1);
    } else {
        B_Pesquisa->setVisible(false);
        Panel1->setVisible(false);
        Pesquisar1->setEnabled(false);
    }
    if (exec() != QDialog::Accepted) return {};
    if (!Query.active() || Query.isEmpty()) return {};
    const QVariant v = Query.field(ResultField_ - 1).value();
    return v.isNull() ? QVariant() : v;
}

void TF_PesquisaGlobal2::showEvent(QShowEvent* event) {
    LookupDialog::showEvent(event);
    // isHidden tells whether Open hid the panel itself, whatever the state of the dialog around
    // it.
    if (!Panel1->isHidden()) Word_Search->setFocus();
}

void TF_PesquisaGlobal2::B_PesquisaClick() {
    lookup::Hourglass wait;
    QStringList lines = Query.sql();
    lookup::insertCondition(lines, ComboBox1->currentText(), ComboBox2->currentText(), Word_Search->text(),
                            caseMode());
    DataSource1->closeQuery();
    Query.setSql(lines);
    DataSource1->openQuery();
}

void TF_PesquisaGlobal2::DBGrid1TitleClick(const QString& fieldName) {
    lookup::Hourglass wait;
    // Starts from the text now in the query, not from the caller's SQL, so that earlier edits are
    // carried along.
    QStringList lines = Query.sql();
    lookup::replaceOrderBy(lines, fieldName);
    DataSource1->closeQuery();
    Query.setSql(lines);
    DataSource1->openQuery();
}
