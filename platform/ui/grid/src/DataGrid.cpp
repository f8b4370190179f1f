/*
 * Keeps two cursors in step: the view's current row and the query's, reached through the
 * QueryModel. A user's move arrives in currentChanged and goes on to the model; a move of the
 * query comes back as currentRowChanged and lands in followQuery. The following_ flag and the row
 * comparisons stop the two from answering each other in a loop. Marks live in the selection model,
 * apart from the current row. Column fitting is put off to the event loop, so that it runs after
 * the model's signals are over.
 */
#include "grid/DataGrid.h"

#include <QStyleOptionViewItem>
#include <QTimer>
#include <algorithm>

#include "grid/QueryModel.h"
#include "ui/Guard.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMouseEvent>

namespace grid {

DataGrid::DataGrid(QWidget* parent) : QTableView(parent) {
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setTabKeyNavigation(false);
    setWordWrap(false);
    QFont bold = horizontalHeader()->font();
    bold.setBold(true);
    horizontalHeader()->setFont(bold);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setFixedWidth(14); // the row indicator
    verticalHeader()->setSectionsClickable(true);
    // An unbound column or a closed query has no field name, so a click there is not reported.
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (!model_) return;
        const QString name = model_->fieldNameOfColumn(column);
        if (!name.isEmpty()) emit titleClicked(name, column);
    });
}

// The view is given the model before the connections below are made, so on a reset or insert its
// own handlers run ahead of these. The call to followQuery picks up a cursor that was placed
// before the grid was listening.
void DataGrid::setQueryModel(QueryModel* model) {
    if (model_) disconnect(model_, nullptr, this, nullptr);
    model_ = model;
    setModel(model);
    if (model) {
        connect(model, &QueryModel::currentRowChanged, this, &DataGrid::followQuery);
        connect(model, &QAbstractItemModel::modelReset, this, [this] { scheduleFit(true); });
        connect(model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int) {
            if (first < kRowsToFit) scheduleFit(false);
        });
        followQuery(model->currentRow());
        scheduleFit(true);
    }
}

void DataGrid::setFitColumnsToValues(bool on) {
    fitToValues_ = on;
    scheduleFit(true);
}

// Requests made before the timer fires share one fit, and a single restart among them wins: a
// reset followed by three inserts gives one fit that begins from the titles.
void DataGrid::scheduleFit(bool restart) {
    if (!fitToValues_ || !model_) return;
    fitRestart_ = fitRestart_ || restart;
    if (fitPending_) return;
    fitPending_ = true;
    // Once the model's signal is over and the rows it brought are all there: fitting from inside a
    // fetch would lay the view out while the fetch is still running.
    QTimer::singleShot(0, this, [this] {
        fitPending_ = false;
        const bool restart = fitRestart_;
        fitRestart_ = false;
        if (fitToValues_ && model_) fitColumns(0, model_->rowCount() - 1, restart);
    });
}

// With restart a column begins at its title's width, otherwise at its present width, so later rows
// can widen it but not shrink it to their values. Hidden, fixed and stretched columns are left
// alone. For example, a title of 60 and a widest value of 140 give 141 with grid lines on; a value
// of 350 in a viewport 120 wide is cut to 300. An empty result has last = -1, and the title alone
// counts.
void DataGrid::fitColumns(int first, int last, bool restart) {
    if (!model_) return;
    QHeaderView* h = horizontalHeader();
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // A single column never grows past what the grid shows.
    const int widest = std::max(viewport()->width(), 300);
    last = std::min(last, kRowsToFit - 1);
    for (int c = 0; c < model_->columnCount(); ++c) {
        if (isColumnHidden(c) || h->sectionResizeMode(c) != QHeaderView::Interactive) continue;
        int w = restart ? h->sectionSizeHint(c) : h->sectionSize(c);
        for (int r = first; r <= last; ++r)
            w = std::max(w, itemDelegate()->sizeHint(option, model_->index(r, c)).width() + (showGrid() ? 1 : 0));
        h->resizeSection(c, std::min(w, widest));
    }
}

void DataGrid::followQuery(int row) {
    if (!model_ || !selectionModel()) return;
    // Stops the echo of a move that began in this grid: the view's current index already stands on
    // that row.
    if (row == currentIndex().row() && (row < 0 || currentIndex().isValid())) return;
    // While this is set, currentChanged does not send the row back to the query.
    following_ = true;
    if (row < 0) {
        selectionModel()->setCurrentIndex({}, QItemSelectionModel::NoUpdate);
    } else {
        // The current cell goes to the first visible column; if all are hidden, the loop stops at
        // the last one.
        int col = 0;
        while (col < model_->columnCount() - 1 && isColumnHidden(col)) ++col;
        // With several marks allowed, a move of the query must leave them as they are; otherwise
        // the mark goes along with the row.
        const auto flags = multi_ ? QItemSelectionModel::NoUpdate
                                  : QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
        selectionModel()->setCurrentIndex(model_->index(row, col), flags);
        scrollTo(model_->index(row, col));
    }
    following_ = false;
}

void DataGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (following_ || !model_ || !current.isValid()) return;
    // A move within the same row leaves the query alone.
    if (current.row() != model_->currentRow()) ui::guard([&] { model_->setCurrentRow(current.row()); });
}

// Rows are loaded before the base class works out the target, because it can go no further than
// the rows the model has announced. With 20 rows to a page and 256 loaded, moving down from row
// 240 fetches a batch, as 240 + 20 reaches 256.
QModelIndex DataGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    if (model_) {
        ui::guard([&] {
            if (action == MoveEnd && (modifiers & Qt::ControlModifier)) {
                while (model_->canFetchMore()) model_->fetchMore();
            } else if (action == MoveDown || action == MovePageDown) {
                const int page = std::max(1, viewport()->height() / std::max(1, verticalHeader()->defaultSectionSize()));
                if (currentIndex().row() + page >= model_->rowCount() && model_->canFetchMore()) model_->fetchMore();
            }
        });
    }
    return QTableView::moveCursor(action, modifiers);
}

void DataGrid::setMultiSelect(bool on) {
    multi_ = on;
    setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

QList<int> DataGrid::markedRows() const {
    QList<int> rows;
    if (!selectionModel()) return rows;
    for (const QModelIndex& i : selectionModel()->selectedRows()) rows << i.row();
    // The selection model promises no order, so the row order is made here.
    std::sort(rows.begin(), rows.end());
    return rows;
}

bool DataGrid::isMarked(int row) const {
    return selectionModel() && model_ && selectionModel()->isRowSelected(row, {});
}

// Rows not loaded yet are ignored, and the current row does not move.
void DataGrid::markRow(int row, bool on) {
    if (!selectionModel() || !model_ || row < 0 || row >= model_->rowCount()) return;
    selectionModel()->select(model_->index(row, 0), (on ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                                                         QItemSelectionModel::Rows);
}

void DataGrid::markAll() {
    if (!model_ || !selectionModel()) return;
    while (model_->canFetchMore()) model_->fetchMore();
    const int n = model_->rowCount();
    if (n == 0) return;
    QItemSelection all(model_->index(0, 0), model_->index(n - 1, model_->columnCount() - 1));
    selectionModel()->select(all, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Moves the query as well; with several marks allowed, followQuery then leaves the new marks
    // in place.
    model_->setCurrentRow(n - 1);
}

void DataGrid::clearMarks() {
    if (selectionModel()) selectionModel()->clearSelection();
}

// Field names are empty while the query is closed, so call this once it is open. It hides columns
// but never shows one again.
void DataGrid::hideFieldColumns(const QString& upperName) {
    if (!model_) return;
    for (int c = 0; c < model_->columnCount(); ++c)
        if (model_->fieldNameOfColumn(c).toUpper() == upperName) setColumnHidden(c, true);
}

void DataGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    QTableView::mouseDoubleClickEvent(event);
    // Sent for a double click anywhere in the viewport, also below the last row.
    emit gridDoubleClicked();
}

} // namespace grid
