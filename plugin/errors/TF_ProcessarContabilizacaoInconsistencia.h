#pragma once
// TF_ProcessarContabilizacaoInconsistencia: the inconsistencies that a failed online accounting
// posting left in ZEPRA_FIS.INCONSISTENCIA_CONTABILIZACAO, as a grid with a row count and as the
// printed listing "Relação Inconsistências Contabilização". Only the error dialog's accounting path
// opens it, for the duration of one handled failure.

#include "TF_Single_Form5.h"
#include "Query.h"
#include "QueryPipeline.h"
#include "report/Report.h"

#include <QString>

namespace grid {
class QueryModel;
class TableView;
} // namespace grid
namespace report {
class Label;
}

class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
    Q_OBJECT

public:
    // Builds the window and opens Q_Inconsistencia (a failure to open propagates).
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget* owner = nullptr);
    ~TF_ProcessarContabilizacaoInconsistencia() override;

    QString sEmpresaContabil;
    QString sPeriodoContabil;

    QWidget* ToolButton1;
    TSpeedButton* B_Imprime;
    zdb::Query Q_Inconsistencia;
    grid::QueryModel* DS_Inconsistencia;
    grid::TableView* cxGrid1;
    report::Report Relatorio;
    QueryPipeline Q_Relatorio;
    report::Label* pplbEmpresa = nullptr;
    report::Label* pplbPeriodo = nullptr;

    // The base's handler, then the header captions: the session company's name and the server's
    // date twice (" a " between). Database failures propagate, so the window is never made.
    void FormCreate(QObject* Sender) override;
    void FormShow(QObject* Sender) override;
    // Prints the listing on the printer, through the report's own print dialog.
    virtual void B_ImprimeClick(QObject* Sender);
    // Fills the header labels from sEmpresaContabil and sPeriodoContabil.
    void RelatorioBeforePrint();

    // Closes and reopens Q_Inconsistencia, keeping the grid bound to it; returns its row count.
    int ReabreInconsistencias();

private:
    void bindColumns();
    void buildReport();
};

// The instance the accounting path created, while it exists.
extern TF_ProcessarContabilizacaoInconsistencia* F_ProcessarContabilizacaoInconsistencia;

// The listing as the error dialog's accounting path uses it; installed at library start-up.
void InstalaListagemInconsistencias();
