#pragma once
// The data grid (DBGrid kind): a read-only table over a QueryModel with bold clickable titles that report
// the clicked column's field name, a row indicator, and optionally several marked rows.
#include <QList>
#include <QTableView>

namespace grid {

class QueryModel;

class DataGrid : public QTableView {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);

    // The model shown (not owned). Selecting a row moves the query there, and a move of the query made
    // through the model (or announced by syncFromQuery) moves the grid's current row.
    void setQueryModel(QueryModel* model);
    QueryModel* queryModel() const { return model_; }

    // Several marked rows (click marks a row alone, Ctrl+click toggles, Shift extends) or one.
    void setMultiSelect(bool on);
    bool multiSelect() const { return multi_; }
    QList<int> markedRows() const; // in row order
    bool isMarked(int row) const;
    void markRow(int row, bool on = true);
    // Marks every row of the result, reading them all; the cursor ends on the last row.
    void markAll();
    void clearMarks();

    // Hides the columns whose field name, upper-cased, is NAME.
    void hideFieldColumns(const QString& upperName);

    // Each resizable column takes the width its title and values need (the first rows of each
    // result, up to the visible width), as a field's display width sizes it; the user can still
    // resize it. Off by default: a grid with widths of its own keeps them.
    void setFitColumnsToValues(bool on);

signals:
    void titleClicked(const QString& fieldName, int column);
    void gridDoubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    // Down and Page Down near the end of the loaded rows load more; Ctrl+End loads them all first.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

private:
    void followQuery(int row);
    // Widens the resizable columns to the values of rows FIRST..LAST (from their titles when RESTART).
    void fitColumns(int first, int last, bool restart);
    // Fits once the event loop turns again (several fetches in a row make one fit).
    void scheduleFit(bool restart);

    static constexpr int kRowsToFit = 200; // rows of a result whose values size the columns
    bool fitToValues_ = false;
    bool fitPending_ = false;
    bool fitRestart_ = false;
    QueryModel* model_ = nullptr;
    bool multi_ = false;
    bool following_ = false;
};

} // namespace grid
