#pragma once
// The multi-selection lookup: the user marks any number of rows and gets one text per marked row. Made
// for one call: the caller creates it, calls Open once and releases it.
#include "GridLookupDialog.h"

#include "Query.h"

#include <optional>

enum pgStyleMultiplaSelecao : unsigned char { pgSingleMultiplaSelecao, pgWordSearchMultiplaSelecao };

class TF_PesquisaMultiplaSelecao5 : public lookup::GridLookupDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaMultiplaSelecao5(QWidget* parent = nullptr);

    // Shows the rows of SQL modally. On OK: the text of field RESULTFIELD (1-based) of every marked row,
    // in row order (a null field gives ""); an empty list when nothing is marked. A search that finds a
    // single row accepts with that row. Cancel gives no list. An error opening SQL leaves before showing.
    std::optional<QStringList> Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                    pgStyleMultiplaSelecao Style, const QString& OrderField);

    QToolButton* B_Localiza = nullptr;
    QToolButton* B_SelecionarTudo = nullptr;
    zdb::Query QueryConsulta;

    void B_LocalizaClick();
    void B_SelecionarTudoClick();
    void DBGrid1TitleClick(const QString& fieldName) { sortBy(fieldName); }

protected:
    void translateTexts() override;
    void searchClick() override { B_LocalizaClick(); }
    void showEvent(QShowEvent* event) override;
};
