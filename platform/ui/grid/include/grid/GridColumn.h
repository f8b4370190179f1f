#pragma once
// One column of a data grid, as a click on its title hands it on: the column gives its field and its grid,
// the grid its query model, the model its query.
#include <QString>

namespace zdb {
class Query;
}

namespace grid {

class DataGrid;
class QueryModel;

class GridColumn {
public:
    GridColumn(DataGrid* grid, int index) : grid_(grid), index_(index) {}

    DataGrid* grid() const { return grid_; }
    int index() const { return index_; }
    // The field the column shows; "" for an unbound column, a closed query or no grid.
    QString fieldName() const;
    // The grid's model and the query behind it; nullptr when the grid shows none.
    QueryModel* dataSource() const;
    zdb::Query* query() const;

private:
    DataGrid* grid_;
    int index_;
};

} // namespace grid
