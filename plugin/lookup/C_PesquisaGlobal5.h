#pragma once
// The single-choice lookup: shows the rows of the caller's SELECT, searches one column, sorts by a
// clicked title and returns one column of the chosen row.
#include "LookupDialog.h"

#include "Query.h"
#include "grid/DataGrid.h"
#include "grid/QueryModel.h"

#include <QVariant>

enum pgStyle : unsigned char { pgSingle, pgWordSearch };

class TF_PesquisaGlobal5 : public lookup::LookupDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget* parent = nullptr);

    // Shows the rows of SQL modally. On OK: field RESULTFIELD (1-based) of the chosen row as the field
    // delivers it; Null on Cancel, on an empty grid or after a failed search. DEFAULTFIELD and
    // DEFAULTOPERATOR (1-based) preselect the search column and operator; ORDERFIELD, when not empty,
    // orders the rows. An error opening SQL leaves before the dialog shows.
    QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                  const QString& OrderField);
    static QString Predicado(const QString& operador, const QString& valor) { return lookup::Predicado(operador, valor); }

    QToolButton* B_Localiza = nullptr;
    grid::DataGrid* DBGrid1 = nullptr;
    zdb::Query Query;
    grid::QueryModel* DataSource1 = nullptr;

    void B_LocalizaClick();
    void DBGrid1TitleClick(const QString& fieldName);
    void QueryAfterOpen();

protected:
    void searchClick() override { B_LocalizaClick(); }
    QWidget* gridWidget() const override { return DBGrid1; }
    void showEvent(QShowEvent* event) override;
    void reopen();
};
