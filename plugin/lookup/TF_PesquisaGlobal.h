#pragma once
// The oldest lookup: the caller's own statement, searched through its parameter WordSearch, re-sorted by
// rewriting the statement's WHERE and ORDER BY on a title click.
#include "GridLookupDialog.h"

#include "Query.h"

#include <QVariant>
#include <vector>

class QLabel;

class TF_PesquisaGlobal : public lookup::GridLookupDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal(QWidget* parent = nullptr);

    std::vector<QVariant> Results; // every column of the last chosen row
    int ResultField = 1;           // 1-based column that Open returns
    bool WordSearch = false;       // the statement has :WordSearch and the search panel is offered
    QWidget* TableForm = nullptr;
    zdb::Query Query;              // the caller puts its statement here

    // Shows the caller's statement modally. On OK: field ResultField of the chosen row, and Results holds
    // the whole row; otherwise Null and Results stays as it was.
    QVariant Open();
    // Column INDEX (from 1) of the last chosen row; Null when there is no such column.
    QVariant GetResults(int index) const;

    QLabel* lblModo = nullptr;
    QRadioButton* RadioConteudo = nullptr;
    QRadioButton* RadioIniciado = nullptr;
    QRadioButton* RadioFinalizado = nullptr;
    QToolButton* B_Pesquisa = nullptr;
    QAction* Pesquisar2 = nullptr;

    void B_PesquisaClick();

protected:
    void translateTexts() override;
    void searchClick() override { B_PesquisaClick(); }
    bool keysOnlyInGridAndPanel() const override { return true; }
    void showEvent(QShowEvent* event) override;
    // The caller's own statement has no clause markers: its WHERE and ORDER BY are rewritten.
    void titleClicked(const QString& fieldName, int column) override;

private:
    void setSearchParameter();
};

// Re-sorts GRID's query by COLUMN: rewrites the statement's WHERE and ORDER BY, alternating ascending and
// descending on clicks of the same column. When the rewritten statement fails, shows "Erro no filtro!",
// puts the previous statement back and ends the user's action silently.
void OrdenaGridPorColuna(grid::DataGrid* grid, int column);
