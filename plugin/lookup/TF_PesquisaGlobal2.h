#pragma once
// The older single-choice lookup: Open without an ordering column, "Contendo" first among the operators,
// a search that never closes the dialog, ROWID shown like any column.
#include "GridLookupDialog.h"

#include "Query.h"

#include <QVariant>

namespace C_PesquisaGlobal2 {
enum pgStyle : unsigned char { pgSingle, pgWordSearch };
}

class TF_PesquisaGlobal2 : public lookup::GridLookupDialog {
    Q_OBJECT
public:
    using pgStyle = C_PesquisaGlobal2::pgStyle;
    explicit TF_PesquisaGlobal2(QWidget* parent = nullptr);

    // Shows the rows of SQL modally; on OK field RESULTFIELD (1-based) of the chosen row, else Null.
    QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style);

    // Kept for callers written against this dialog; Open takes its values as arguments.
    int ResultField = 0;
    bool WordSearch = false;
    QWidget* TableForm = nullptr;

    QToolButton* B_Pesquisa = nullptr;
    zdb::Query Query;

    void B_PesquisaClick() { runSearch(); }
    void DBGrid1TitleClick(const QString& fieldName) { sortBy(fieldName); }

protected:
    void searchClick() override { B_PesquisaClick(); }
    void showEvent(QShowEvent* event) override;
};
