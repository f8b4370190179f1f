#pragma once
// What the lookup tests share: the application object, acting inside a dialog's own loop, and counting
// the rows a grid can show.
#include "DialogTestSupport.h"
#include "grid/QueryModel.h"

namespace lookuptest {

inline QApplication* app() { return testsupport::testApplication(); }
using testsupport::whenShown;

inline int loadedRows(grid::QueryModel* m) {
    while (m->canFetchMore()) m->fetchMore();
    return m->rowCount();
}

} // namespace lookuptest
