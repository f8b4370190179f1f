#pragma once
// TF_Consult_Form5: consultation screens: the buttons "&Localizar",
// "&Detalhes", "&Imprime" and "&Gráfico" (hidden) after the close button, a
// printer dialog, and re-sorting of a grid's query by a clicked column title.

#include "TF_Single_Form5.h"
#include "TPrintDialog.h"

namespace grid {
class DataGrid;
class GridColumn;
}

class TF_Consult_Form5 : public TF_Single_Form5 {
    Q_OBJECT

public:
    explicit TF_Consult_Form5(QWidget* owner = nullptr);

    QWidget* ToolButton1;
    TSpeedButton* B_Localiza;
    TSpeedButton* b_detalhe;
    TSpeedButton* b_imprime;
    TSpeedButton* b_grafico;
    TPrintDialog* PrintDialog1;

    // Takes the focus off the current field, so its exit handling runs
    // before anything a descendant adds.
    virtual void B_LocalizaClick(QObject* Sender);

    // A grid's title click: re-sorts the query behind the clicked column's
    // grid by that column's field and opens it again. The hourglass shows
    // meanwhile and is taken down on every path; errors of the open
    // propagate. A grid showing no query has nothing to sort.
    virtual void CliqueTitulo(const grid::GridColumn& Column);

    // Wires `DBGrid`'s title click to CliqueTitulo, as a descendant does for
    // each grid of its own it lets the user sort.
    void LigaCliqueTitulo(grid::DataGrid* DBGrid);
};
