#pragma once
// The table view (cxGrid kind): a fixed set of columns, each bound to a field of the query by position,
// some hidden, one optionally an editable check-mark column that writes only the query's local cache;
// a hook colours each cell; a footer may show the row count in a number format.
#include "grid/DataGrid.h"

#include <QColor>
#include <QWidget>
#include <functional>
#include <vector>

class QLabel;

namespace grid {

class QueryModel;

struct CellColors {
    QColor text;       // invalid: the style's
    QColor background; // invalid: the style's
};

class TableView : public QWidget {
    Q_OBJECT
public:
    // A view with COLUMNS fixed columns, all unbound and visible.
    explicit TableView(int columns, QWidget* parent = nullptr);
    ~TableView() override;

    // The model shown (not owned); its column binding is the view's.
    void setQueryModel(QueryModel* model);
    QueryModel* queryModel() const { return model_; }
    DataGrid* grid() const { return grid_; }

    int columnCount() const { return static_cast<int>(fields_.size()); }
    // Binds COLUMN to field number FIELD (0-based) of the query; -1 unbinds it.
    void bindColumn(int column, int field);
    int boundField(int column) const;
    void setColumnVisible(int column, bool visible);
    bool isColumnVisible(int column) const;
    void setColumnCaption(int column, const QString& caption); // "" shows the field's name
    void setColumnWidth(int column, int width);
    void setColumnMinWidth(int column, int width);
    // COLUMN becomes the check-mark column: checked "1", unchecked "0" unless told otherwise.
    void setCheckColumn(int column, const QString& checked = QStringLiteral("1"), const QString& unchecked = QStringLiteral("0"));
    // Columns share the view's width (true) or are sized to their content (false).
    void setAutoWidth(bool on);
    bool autoWidth() const { return autoWidth_; }

    // Colours of a cell as painted: the hook's answer (row, column, row is the selected one).
    using CellColorHook = std::function<CellColors(int row, int column, bool selected)>;
    void setCellColorHook(CellColorHook hook) { hook_ = std::move(hook); grid_->viewport()->update(); }
    CellColors cellColors(int row, int column) const;

    // Footer with the row count in FORMAT ("Total:,0") under COLUMN; an empty format hides it. Showing
    // the count reads every row of the query.
    void setFooterFormat(const QString& format, int column = 0);
    QString footerText() const;
    int footerColumn() const { return footerColumn_; }

    // Re-applies bindings, captions, widths and visibility; call after the query was (re)opened.
    void refresh();

private:
    void applyColumns();
    void updateFooter();
    // Puts the count under its column, wherever the column stands (resized, moved, scrolled).
    void placeFooter();

    DataGrid* grid_;
    QWidget* footerBand_;
    QLabel* footer_;
    int footerColumn_ = 0;
    QueryModel* model_ = nullptr;
    std::vector<int> fields_;
    std::vector<bool> visible_;
    std::vector<QString> captions_;
    std::vector<int> widths_;
    std::vector<int> minWidths_;
    bool autoWidth_ = true;
    QString footerFormat_;
    CellColorHook hook_;
};

} // namespace grid
