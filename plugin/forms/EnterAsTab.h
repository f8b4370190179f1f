#pragma once
// Enter as Tab, shared by the suite's base forms. What Enter does depends on
// the kind of the active control:
//  - a data grid (any QAbstractItemView, or a control inside one such as its
//    cell editor): the selected column advances by one and wraps from the last
//    column to column 0; the key goes on to the grid;
//  - a multi-line memo (QTextEdit, QPlainTextEdit): the key goes on, so the
//    memo gets its line break;
//  - a table view that handles Enter itself (the grid of a grid::TableView):
//    treated apart only by the forms that ask for it;
//  - anything else: the key is swallowed and the focus moves on as Tab would.

#include <QChar>

class QWidget;
class TForm;

enum class EnterControlKind { Other, DataGrid, Memo, TableView };

// The kind of `control` for Enter handling.
EnterControlKind ClassifyForEnter(const QWidget* control);

// Advances the current column of the grid that holds `control` (wrapping
// from the last column to 0, on the current row or row 0). Nothing when the
// grid has no rows or columns.
void AdvanceGridColumn(QWidget* control);

// Enter as Tab on `form` for `key` (only '\r' is handled). With
// `tableViewException` a table view keeps the key; without it, it is treated
// as any other control.
void EnterAsTab(TForm& form, QChar& key, bool tableViewException);
