/*
 * Decides what Enter does from where the active control sits in the widget tree, then either
 * leaves the key as it is or nulls it and moves the focus. Both tree walks climb the parents and
 * stop at the window, so a dialog opened from inside a grid is not taken for part of it.
 * Classifying and stepping share one walk and so agree on the view meant.
 */
#include "EnterAsTab.h"

#include <QAbstractItemView>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "TForm.h"
#include "grid/TableView.h"

namespace {

const QAbstractItemView* enclosingView(const QWidget* control)
{
    for (const QWidget* w = control; w && !w->isWindow(); w = w->parentWidget())
        if (auto* v = qobject_cast<const QAbstractItemView*>(w))
            return v;
    return nullptr;
}

// The grid of a table view (grid::TableView) handles Enter itself; a bare grid does not.
bool InsideTableView(const QWidget* view)
{
    for (const QWidget* w = view->parentWidget(); w && !w->isWindow(); w = w->parentWidget())
        if (qobject_cast<const grid::TableView*>(w))
            return true;
    return false;
}

}  // namespace

EnterControlKind ClassifyForEnter(const QWidget* control)
{
    if (!control)
        return EnterControlKind::Other;
    // Tested before the memo types: a text editor open inside a grid cell counts as the grid, not
    // as a memo.
    if (const QAbstractItemView* view = enclosingView(control))
        return InsideTableView(view) ? EnterControlKind::TableView : EnterControlKind::DataGrid;
    if (qobject_cast<const QTextEdit*>(control) || qobject_cast<const QPlainTextEdit*>(control))
        return EnterControlKind::Memo;
    return EnterControlKind::Other;
}

void AdvanceGridColumn(QWidget* control)
{
    auto* view = const_cast<QAbstractItemView*>(enclosingView(control));
    if (!view || !view->model())
        return;
    QAbstractItemModel* model = view->model();
    const int columns = model->columnCount(view->rootIndex());
    const int rows = model->rowCount(view->rootIndex());
    if (columns <= 0 || rows <= 0)
        return;
    const QModelIndex current = view->currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    const int column = current.isValid() ? current.column() : -1;
    // With 3 columns, column 0 goes to 1 and column 2 wraps to 0. Without a current index column
    // is -1, so the step lands on 0.
    const int next = column >= columns - 1 ? 0 : column + 1;
    view->setCurrentIndex(model->index(row, next, view->rootIndex()));
}

void EnterAsTab(TForm& form, QChar& key, bool tableViewException)
{
    if (key != QChar(u'\r'))
        return;
    QWidget* active = form.ActiveControl();
    switch (ClassifyForEnter(active)) {
    case EnterControlKind::DataGrid:
        AdvanceGridColumn(active);
        return;
    case EnterControlKind::Memo:
        return;
    case EnterControlKind::TableView:
        if (tableViewException)
            return;
        break;
    case EnterControlKind::Other:
        break;
    }
    key = QChar();
    form.SelectNextControl();
}
