/*
 * Puts a fixed column layout, cell colours and a count footer on top of a DataGrid. The view keeps
 * bindings, captions, widths and visibility itself, and applyColumns pushes them to the model and
 * the header; each model reset runs it again through refresh(). ColorDelegate asks the view for
 * colours on every paint and turns clicks and Space into model writes. The footer label is in no
 * layout: header and scroll signals call placeFooter to keep it under its column. New rows call
 * updateFooter, which reads the query to its end.
 */
#include "grid/TableView.h"

#include "grid/CountFormat.h"
#include "grid/QueryModel.h"
#include "Query.h"
#include "ui/FormatSettings.h"
#include "ui/Guard.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QLabel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace grid {

namespace {

// Paints each cell with the colours the view's hook gives.
class ColorDelegate : public QStyledItemDelegate {
public:
    explicit ColorDelegate(TableView* view) : QStyledItemDelegate(view), view_(view) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem opt(option);
        const CellColors c = view_->cellColors(index.row(), index.column());
        if (c.background.isValid()) {
            painter->fillRect(opt.rect, c.background);
            // A selected cell is painted with the highlight colour, which would cover the fill
            // above; giving it the same colour lets the hook's choice show there too.
            opt.palette.setColor(QPalette::Highlight, c.background);
        }
        if (c.text.isValid()) {
            opt.palette.setColor(QPalette::Text, c.text);
            opt.palette.setColor(QPalette::HighlightedText, c.text);
        }
        QStyledItemDelegate::paint(painter, opt, index);
    }

    // A click anywhere in a check-mark cell, or Space on it, toggles it (not only on the small box).
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override {
        // Only cells the model flags as checkable get the special handling, that is, the check
        // column while it is bound to a field of an open query.
        if (!(model->flags(index) & Qt::ItemIsUserCheckable)) return QStyledItemDelegate::editorEvent(event, model, option, index);
        bool toggle = false;
        // The toggle happens on release alone; press and double click are taken out below, so that
        // one click does not count twice.
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* m = static_cast<QMouseEvent*>(event);
            toggle = m->button() == Qt::LeftButton && option.rect.contains(m->position().toPoint());
        } else if (event->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent*>(event)->key();
            toggle = k == Qt::Key_Space || k == Qt::Key_Select;
        } else if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
            return false;
        }
        if (!toggle) return false;
        const bool on = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        // The model turns the state into the checked or unchecked text and writes it through
        // setCellValue.
        return model->setData(index, on ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    }

private:
    TableView* view_;
};

} // namespace

// Widths start at -1, meaning none was asked for, and all fields start unbound.
TableView::TableView(int columns, QWidget* parent)
    : QWidget(parent), grid_(new DataGrid(this)), footerBand_(new QWidget(this)), footer_(new QLabel(footerBand_)),
      fields_(static_cast<size_t>(columns), -1), visible_(static_cast<size_t>(columns), true),
      captions_(static_cast<size_t>(columns)), widths_(static_cast<size_t>(columns), -1),
      minWidths_(static_cast<size_t>(columns), 0) {
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(grid_);
    lay->addWidget(footerBand_);
    footerBand_->setObjectName(QStringLiteral("footerBand"));
    // The label is placed by hand, so the band cannot take a height from it and gets a fixed one
    // here.
    footerBand_->setFixedHeight(footer_->sizeHint().height() + 4);
    footer_->setObjectName(QStringLiteral("footer"));
    footer_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    footerBand_->hide();
    QHeaderView* h = grid_->horizontalHeader();
    connect(h, &QHeaderView::sectionResized, this, &TableView::placeFooter);
    connect(h, &QHeaderView::sectionMoved, this, &TableView::placeFooter);
    connect(h, &QHeaderView::geometriesChanged, this, &TableView::placeFooter);
    connect(grid_->horizontalScrollBar(), &QScrollBar::valueChanged, this, &TableView::placeFooter);
    grid_->setItemDelegate(new ColorDelegate(this));
    grid_->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // The check-mark column toggles by click or Space; nothing else is editable.
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

TableView::~TableView() {
    // Closing the window hides the grid's header and scroll bar while QWidget's part of this view is being
    // destroyed: their signals must no longer reach a view that is no longer one.
    grid_->horizontalHeader()->disconnect(this);
    grid_->horizontalScrollBar()->disconnect(this);
}

// The grid connects to the model before this view does, so on a reset the grid's handlers run
// ahead of refresh().
void TableView::setQueryModel(QueryModel* model) {
    if (model_) disconnect(model_, nullptr, this, nullptr);
    model_ = model;
    grid_->setQueryModel(model);
    if (model) {
        connect(model, &QAbstractItemModel::modelReset, this, &TableView::refresh);
        connect(model, &QAbstractItemModel::rowsInserted, this, &TableView::updateFooter);
    }
    applyColumns();
}

void TableView::bindColumn(int column, int field) {
    if (column < 0 || column >= columnCount()) return;
    fields_[static_cast<size_t>(column)] = field;
    applyColumns();
}

int TableView::boundField(int column) const {
    return column >= 0 && column < columnCount() ? fields_[static_cast<size_t>(column)] : -1;
}

// Remembered as well as applied, since applyColumns sets the visibility again from visible_ after
// a reset.
void TableView::setColumnVisible(int column, bool visible) {
    if (column < 0 || column >= columnCount()) return;
    visible_[static_cast<size_t>(column)] = visible;
    grid_->setColumnHidden(column, !visible);
}

bool TableView::isColumnVisible(int column) const {
    return column >= 0 && column < columnCount() && visible_[static_cast<size_t>(column)];
}

// Without a model the caption is just stored, and applyColumns hands it over later. A null caption
// brings the field's name back.
void TableView::setColumnCaption(int column, const QString& caption) {
    if (column < 0 || column >= columnCount()) return;
    captions_[static_cast<size_t>(column)] = caption;
    if (model_) model_->setColumnCaption(column, caption);
}

// A width above 0 fixes the column; 0 or less returns it to the common sizing.
void TableView::setColumnWidth(int column, int width) {
    if (column < 0 || column >= columnCount()) return;
    widths_[static_cast<size_t>(column)] = width;
    applyColumns();
}

void TableView::setColumnMinWidth(int column, int width) {
    if (column < 0 || column >= columnCount()) return;
    minWidths_[static_cast<size_t>(column)] = width;
    applyColumns();
}

// The setting is held by the model and not stored here, so the model must be set before this call.
void TableView::setCheckColumn(int column, const QString& checked, const QString& unchecked) {
    if (model_) model_->setCheckColumn(column, checked, unchecked);
}

void TableView::setAutoWidth(bool on) {
    autoWidth_ = on;
    applyColumns();
}

CellColors TableView::cellColors(int row, int column) const {
    if (!hook_) return {};
    // Selected means the row of the query's cursor, not the rows marked in the grid.
    const bool selected = model_ && row == model_->currentRow();
    CellColors c;
    // If the hook throws, the colours stay invalid and the cell is painted in the style's own.
    ui::guard([&] { c = hook_(row, column, selected); });
    return c;
}

void TableView::setFooterFormat(const QString& format, int column) {
    footerFormat_ = format;
    footerColumn_ = column;
    footerBand_->setVisible(!format.isEmpty());
    updateFooter();
    placeFooter();
}

// Asks isHidden() and not isVisible(), so the text can be read even before the window itself is
// shown.
QString TableView::footerText() const { return footerBand_->isHidden() ? QString() : footer_->text(); }

void TableView::placeFooter() {
    // The grid's frame and row indicator stand before its first column.
    const int left = grid_->frameWidth() + (grid_->verticalHeader()->isVisible() ? grid_->verticalHeader()->width() : 0);
    // The column position already includes scrolling. With a frame of 1, an indicator of 14 and a
    // column at 100, the label starts at 115; a column scrolled off to the left gives a smaller or
    // negative x.
    const int x = left + grid_->columnViewportPosition(footerColumn_);
    footer_->setGeometry(x, 0, grid_->columnWidth(footerColumn_), footerBand_->height());
}

void TableView::refresh() { applyColumns(); }

void TableView::applyColumns() {
    if (!model_) return;
    // setColumnBinding resets the model, which calls refresh() and so runs this method again,
    // nested, before the lines below go on. Steps added here must bear being run twice.
    if (model_->columnCount() != columnCount()) model_->setColumnBinding(fields_);
    else {
        // Compares the wanted fields with those in effect, to avoid a needless reset. With the
        // query closed every column reads -1, so rebinding then would reset, refresh and find the
        // same difference again.
        bool same = true;
        for (int c = 0; c < columnCount(); ++c) same = same && model_->fieldOfColumn(c) == fields_[static_cast<size_t>(c)];
        // fieldOfColumn is -1 for fields the closed query lacks; only rebind on a real change.
        if (!same && model_->query() && model_->query()->active()) model_->setColumnBinding(fields_);
    }
    // A reset can undo hidden columns and captions may have been set before there was a model, so
    // both are applied every time.
    for (int c = 0; c < columnCount(); ++c) {
        grid_->setColumnHidden(c, !visible_[static_cast<size_t>(c)]);
        if (!captions_[static_cast<size_t>(c)].isNull()) model_->setColumnCaption(c, captions_[static_cast<size_t>(c)]);
    }
    // The common mode comes first because it overwrites the mode of each column; the fixed widths
    // must follow it.
    QHeaderView* h = grid_->horizontalHeader();
    if (autoWidth_) {
        h->setSectionResizeMode(QHeaderView::Stretch);
    } else {
        h->setSectionResizeMode(QHeaderView::Interactive);
        grid_->resizeColumnsToContents();
    }
    for (int c = 0; c < columnCount(); ++c) {
        const int w = widths_[static_cast<size_t>(c)];
        // A width of its own beats the minimum. Without one, and with automatic width off, content
        // of 40 under a minimum of 80 gives 80. Stretched columns ignore the minimum.
        if (w > 0) {
            h->setSectionResizeMode(c, QHeaderView::Fixed);
            h->resizeSection(c, w);
        } else if (!autoWidth_ && h->sectionSize(c) < minWidths_[static_cast<size_t>(c)]) {
            h->resizeSection(c, minWidths_[static_cast<size_t>(c)]);
        }
    }
    updateFooter();
}

void TableView::updateFooter() {
    if (footerFormat_.isEmpty() || !model_) return;
    // The model counts just the rows announced so far, so all are read before the count is shown.
    // Each batch sends rowsInserted, which calls this method again from inside the loop; the
    // nested call reads on, and the outer one then finds nothing left.
    ui::guard([&] {
        while (model_->canFetchMore()) model_->fetchMore();
    });
    const auto& fs = ui::formatSettings();
    footer_->setText(formatCount(footerFormat_, model_->rowCount(), fs.thousandSeparator, fs.decimalSeparator));
    // Placed again because the column's position or width may have changed along with the rows.
    placeFooter();
}

} // namespace grid
