#pragma once
// A lookup that shows one query in a data grid (DBGrid1): the caller's SELECT wrapped with the clause
// markers, searched from the panel and sorted by a clicked title. The dialogs add their own result.
#include "LookupDialog.h"

#include "grid/DataGrid.h"
#include "grid/QueryModel.h"

#include <QVariant>

namespace lookup {

class GridLookupDialog : public LookupDialog {
    Q_OBJECT
public:
    grid::DataGrid* DBGrid1 = nullptr;
    grid::QueryModel* DataSource1 = nullptr;

protected:
    GridLookupDialog(const Layout& layout, QWidget* parent);

    // Shows QUERY in DBGrid1 under the search panel: a double click is OK, a title click calls
    // titleClicked. Call once from the constructor, where the grid belongs among the dialog's widgets.
    void showInGrid(zdb::Query& query);
    zdb::Query& query() const { return *query_; }
    QWidget* gridWidget() const override { return DBGrid1; }

    // Closes the grid's query when the scope ends, whatever way it is left.
    class QueryClosedAtEnd {
    public:
        explicit QueryClosedAtEnd(GridLookupDialog& dialog) : dialog_(dialog) {}
        ~QueryClosedAtEnd() { dialog_.DataSource1->closeQuery(); }
        QueryClosedAtEnd(const QueryClosedAtEnd&) = delete;
        QueryClosedAtEnd& operator=(const QueryClosedAtEnd&) = delete;

    private:
        GridLookupDialog& dialog_;
    };

    // Shows "SELECT * FROM (SQL)" with the clause markers, ordered by ORDERFIELD when one is given.
    void openSelect(const QString& sql, const QString& orderField = {});
    // Offers the search panel (WORDSEARCH) with the query's columns, DEFAULTFIELD and DEFAULTOPERATOR
    // (1-based) chosen, or hides it and its button.
    void offerSearch(bool wordSearch, int defaultField, int defaultOperator);
    // Puts the panel's search into the statement and shows its rows.
    void runSearch();
    // Orders the rows by FIELDNAME.
    void sortBy(const QString& fieldName);
    // Field RESULTFIELD (1-based) of the current row; Null on an empty or closed grid.
    QVariant currentField(int resultField) const;

    // Opens the grid's query after its statement changed.
    virtual void reopen();
    // A click on the title of COLUMN (field FIELDNAME): sorts by that field.
    virtual void titleClicked(const QString& fieldName, int column);

private:
    zdb::Query* query_ = nullptr;
};

} // namespace lookup
