#pragma once
// The single-choice lookup: shows the rows of the caller's SELECT, searches one column, sorts by a
// clicked title and returns one column of the chosen row.
#include "GridLookupDialog.h"

#include "Query.h"

#include <QVariant>

enum pgStyle : unsigned char { pgSingle, pgWordSearch };

class TF_PesquisaGlobal5 : public lookup::GridLookupDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget* parent = nullptr);

    // Shows the rows of SQL modally. On OK: field RESULTFIELD (1-based) of the chosen row as the field
    // delivers it; Null on Cancel, on an empty grid or after a failed search. DEFAULTFIELD and
    // DEFAULTOPERATOR (1-based) preselect the search column and operator; ORDERFIELD, when not empty,
    // orders the rows. An error opening SQL leaves before the dialog shows.
    QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                  const QString& OrderField);

    QToolButton* B_Localiza = nullptr;
    zdb::Query Query;

    void B_LocalizaClick();
    void DBGrid1TitleClick(const QString& fieldName) { sortBy(fieldName); }
    void QueryAfterOpen();

protected:
    void searchClick() override { B_LocalizaClick(); }
    void showEvent(QShowEvent* event) override;
    // ROWID stays out of sight after every opening.
    void reopen() override;
};
