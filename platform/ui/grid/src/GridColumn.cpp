/*
 * Looks up a column's field name, model and query through its grid on each call, with null or an
 * empty name where a link is missing.
 */
#include "grid/GridColumn.h"

#include "grid/DataGrid.h"
#include "grid/QueryModel.h"

namespace grid {

QueryModel* GridColumn::dataSource() const {
    return grid_ ? grid_->queryModel() : nullptr;
}

zdb::Query* GridColumn::query() const {
    QueryModel* m = dataSource();
    return m ? m->query() : nullptr;
}

QString GridColumn::fieldName() const {
    QueryModel* m = dataSource();
    return m ? m->fieldNameOfColumn(index_) : QString();
}

} // namespace grid
