#pragma once
// A table model over a zdb::Query. Rows are taken from the query as the view asks for them
// (canFetchMore/fetchMore), never all at open, and the model's current row is the query's cursor.
#include <QAbstractTableModel>
#include <QString>
#include <vector>

namespace zdb {
class Query;
}

namespace grid {

class QueryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit QueryModel(QObject* parent = nullptr);

    // The query shown (not owned); the model resets.
    void setQuery(zdb::Query* query);
    zdb::Query* query() const { return query_; }

    // Rows taken from the query per fetchMore() of the view.
    void setFetchBatch(int rows) { batch_ = rows > 0 ? rows : 1; }

    // Column c shows field fieldForColumn[c] (-1: an unbound, empty column). With no binding every field
    // of the open query is a column, in field order.
    void setColumnBinding(std::vector<int> fieldForColumn);
    int fieldOfColumn(int column) const;
    QString fieldNameOfColumn(int column) const; // "" for an unbound column or a closed query

    // Shows COLUMN as a check box: its field reads CHECKED as ticked, anything else as not ticked; a
    // click writes CHECKED or UNCHECKED into the query's local cache (never to the database). -1: none.
    void setCheckColumn(int column, const QString& checked = QStringLiteral("1"),
                        const QString& unchecked = QStringLiteral("0"));
    int checkColumn() const { return checkColumn_; }

    // The title of COLUMN instead of its field's name; a null text gives the field's name back.
    void setColumnCaption(int column, const QString& caption);

    // Opening and closing through the model keep the view in step with the query.
    void openQuery();  // raises what the query raises; the model is reset either way
    void closeQuery();
    // After the query was opened, closed or re-queried behind the model's back.
    void reset();
    // After the query moved or fetched rows on its own: announces new rows and the current row.
    void syncFromQuery();

    // Moves the query to ROW (fetching up to it); false when there is no such row.
    bool setCurrentRow(int row);
    int currentRow() const; // -1 when none

    // Writes VALUE into the local cache of the cell's field; the query's cursor comes back to where it was.
    void setCellValue(int row, int column, const QVariant& value);
    bool isChecked(int row) const; // the check column's value on ROW

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex& parent = {}) const override;
    void fetchMore(const QModelIndex& parent = {}) override;

signals:
    void currentRowChanged(int row);

private:
    bool active() const;
    void announceFetched();
    void noteCurrent();

    zdb::Query* query_ = nullptr;
    std::vector<int> binding_;
    std::vector<QString> captions_;
    int checkColumn_ = -1;
    QString checked_ = QStringLiteral("1");
    QString unchecked_ = QStringLiteral("0");
    int known_ = 0; // rows announced to the views
    int batch_ = 256;
    int lastCurrent_ = -1;
};

} // namespace grid
