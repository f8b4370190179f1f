/*
 * Runs the search and sort cycle of a dialog built on one query and one grid. A search or sort
 * takes the query's current lines, rewrites the part at a clause marker, closes the query, hands
 * it the new lines and opens it again. The markers that openSelect writes are the places later
 * searches and sorts look for. showInGrid has to run first, because the other methods use the
 * query and the grid model it sets.
 */
#include "GridLookupDialog.h"

#include "Query.h"
#include "ui/Guard.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QToolButton>

namespace lookup {

GridLookupDialog::GridLookupDialog(const Layout& layout, QWidget* parent) : LookupDialog(layout, parent) {}

void GridLookupDialog::showInGrid(zdb::Query& query) {
    query_ = &query;
    DBGrid1 = new grid::DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DataSource1 = new grid::QueryModel(this);
    DataSource1->setQuery(&query);
    DBGrid1->setQueryModel(DataSource1);
    setGridWidget(DBGrid1);
    ui::connectGuarded(DBGrid1, &grid::DataGrid::titleClicked, this,
                       [this](const QString& name, int column) { titleClicked(name, column); });
    ui::connectGuarded0(DBGrid1, &grid::DataGrid::gridDoubleClicked, this, [this] { B_OK->click(); });
}

void GridLookupDialog::reopen() { DataSource1->openQuery(); }

void GridLookupDialog::titleClicked(const QString& fieldName, int) { sortBy(fieldName); }

void GridLookupDialog::openSelect(const QString& sql, const QString& orderField) {
    DataSource1->closeQuery();
    // The caller's SELECT becomes a derived table, so a condition added later filters its result
    // columns by name, whatever clauses the inner statement has.
    QStringList lines{QStringLiteral("SELECT * FROM ("), sql, QStringLiteral(")"), kWhereMarker, kOrderByMarker};
    if (!orderField.isEmpty()) lines << QStringLiteral("ORDER BY \"") + orderField.trimmed() + u'"';
    query().setSql(lines);
    reopen();
}

void GridLookupDialog::offerSearch(bool wordSearch, int defaultField, int defaultOperator) {
    const Layout& l = layoutOptions();
    setToolButtonVisible(searchButton, wordSearch);
    Panel1->setVisible(wordSearch);
    Pesquisar1->setEnabled(wordSearch);
    if (wordSearch) {
        ComboBox1->clear();
        for (int i = 0; i < query().fieldCount(); ++i) ComboBox1->addItem(query().field(i).fieldName());
        // Chosen before ROWID is removed, so the 1-based number counts the query's fields with
        // ROWID included. With ROWID, CODE, NAME and defaultField 3, index 2 (NAME) is chosen and
        // stays chosen when ROWID goes.
        ComboBox1->setCurrentIndex(defaultField - 1);
        if (!l.rowidSearchable)
            for (int i = ComboBox1->count() - 1; i >= 0; --i)
                if (ComboBox1->itemText(i).toUpper() == QLatin1String("ROWID")) {
                    ComboBox1->removeItem(i);
                    break;
                }
        ComboBox2->setCurrentIndex(defaultOperator - 1);
    }
    // focusSearchOrGrid reads this Tag.
    if (l.tagMarksSearch) Tag = wordSearch ? 1 : 0;
}

void GridLookupDialog::runSearch() {
    Hourglass wait;
    QStringList lines = query().sql();
    addSearchCondition(lines);
    DataSource1->closeQuery();
    query().setSql(lines);
    reopen();
}

void GridLookupDialog::sortBy(const QString& fieldName) {
    Hourglass wait;
    QStringList lines = query().sql();
    replaceOrderBy(lines, fieldName);
    DataSource1->closeQuery();
    query().setSql(lines);
    reopen();
}

QVariant GridLookupDialog::currentField(int resultField) const {
    if (!query().active() || query().isEmpty()) return {};
    const QVariant v = query().field(resultField - 1).value();
    // A typed null becomes an invalid QVariant, the same answer as for an empty grid.
    return v.isNull() ? QVariant() : v;
}

} // namespace lookup
