#pragma once
// Report EST026 "Estoque Físico Valorizado": the filter panel, the query and the valued report.
//
// The panel's controls are the form's only state: the run reads them as they stand when "&Visualiza" or
// "&Imprime" is clicked, writes the lists of values into the IN-clause key table, binds and opens
// Q_Linha (whose before-open handler switches the optional SQL sections) and shows or prints
// ppReport_Linha. Every handler reached from a control runs through the ui guard.
#include "TF_Print_Form5.h"

#include "Query.h"
#include "QueryPipeline.h"
#include "StockAgeing.h"
#include "report/Report.h"

#include <QHash>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
namespace ui {
class DateEdit;
}
namespace report {
class Band;
}

class TF_REstoqueFisicoValorizadoTellari : public TF_Print_Form5 {
    Q_OBJECT

public:
    explicit TF_REstoqueFisicoValorizadoTellari(QWidget* owner = nullptr);
    ~TF_REstoqueFisicoValorizadoTellari() override;

    // The fourth tool button: the stock's ageing in a table and charts, for the filters as they stand.
    TSpeedButton* B_Graficos;
    // Runs the checks and the query of "&Visualiza", then opens the charts window on that run.
    void B_GraficosClick(QObject* Sender);

    // --- the filter panel, in tab order ---
    QWidget* pnlFiltro;
    QLineEdit* edt_empresa;
    TSpeedButton* btn_empresa;
    QLabel* Label4;
    QLineEdit* Edt_Almoxarifado;
    TSpeedButton* b_almoxarifado;
    QLabel* lbl_AlmoxarifadoDescricao;
    QLineEdit* edLinha;
    TSpeedButton* b_Linha;
    QLabel* lblLinha;
    QLineEdit* edCamara;
    TSpeedButton* b_Camara;
    QLabel* lblCamara;
    QLineEdit* edContrato;
    TSpeedButton* b_Contrato;
    QLabel* lblContrato;
    QLineEdit* edtConservacao;
    TSpeedButton* btnConservacao;
    QLabel* txtConservacao;
    QLineEdit* EdtProduto;
    TSpeedButton* SpeedButton1;
    QLabel* Label8;
    QCheckBox* ckbMixProduto;
    QLineEdit* edtMixProduto;
    TSpeedButton* btnMixProduto;
    QLabel* txtMixProduto;
    QLabel* lblSIF;
    QPlainTextEdit* MemoSIF;
    QCheckBox* chkTendal;
    QCheckBox* chkDesossa;
    QCheckBox* chkMiudos;
    QCheckBox* chkSubProduto;
    QCheckBox* ckbDataBase;
    ui::DateEdit* edtDataBase;
    QCheckBox* Chk_Periodo;
    ui::DateEdit* DT_Inicial;
    ui::DateEdit* DT_Final;
    QLineEdit* EdtDiasEstoqueIni;
    QLineEdit* EdtDiasEstoqueFim;
    QPlainTextEdit* edtEspecieMovimento;
    TSpeedButton* btnEspecieMovimento;
    QWidget* pnlChekCamara;
    QCheckBox* chkListarSomenteCaixasDisponivel;
    QWidget* pnlListarCaixasProducaoBloqueada;
    QCheckBox* ckbListarCaixasProducaoBloqueada;
    QWidget* pnlquebra;
    QWidget* Pnl_Opcao;
    QGroupBox* rdgOpcoesAnaliticoSintetico;

    // The radio group's selected item: 0 synthetic (per product), 1 analytic (per product and supplier).
    int rdgItemIndex() const;
    void setRdgItemIndex(int index);

    // --- query and report ---
    zdb::Query Q_Linha;
    QueryPipeline ppDBPipeline_Linha{Q_Linha};
    report::Report ppReport_Linha;

    // --- what the last run found (rebuilt by every run) ---
    double v_sequencialLinha = 0;
    double vUtilizaFiltroSIF = 0;
    double vUtilizaFiltroEspecieMovimento = 0;
    double vUtilizaFiltroMixProduto = 0;
    QString cabecalhoSIF;
    QString cabecalhoEspecieMovimento;
    QString cabecalhoMixProduto;

    // --- handlers ---
    void FormShow(QObject* Sender) override;

    void btn_empresaClick(QObject* Sender);
    void b_almoxarifadoClick(QObject* Sender);
    void b_LinhaClick(QObject* Sender);
    void b_CamaraClick(QObject* Sender);
    void b_ContratoClick(QObject* Sender);
    void btnConservacaoClick(QObject* Sender);
    void SpeedButton1Click(QObject* Sender);
    void btnMixProdutoClick(QObject* Sender);
    void btnEspecieMovimentoClick(QObject* Sender);

    void edt_empresaExit(QObject* Sender);
    void Edt_AlmoxarifadoExit(QObject* Sender);
    void edLinhaExit(QObject* Sender);
    void edCamaraExit(QObject* Sender);
    void edContratoExit(QObject* Sender);
    void edtConservacaoExit(QObject* Sender);
    void EdtProdutoExit(QObject* Sender);
    void edtMixProdutoExit(QObject* Sender);
    void EdtDiasEstoqueIniExit(QObject* Sender);
    void EdtDiasEstoqueFimExit(QObject* Sender);
    void edtEspecieMovimentoEnter(QObject* Sender);
    void edtEspecieMovimentoExit(QObject* Sender);

    void chkTendalClick(QObject* Sender);
    void chkDesossaClick(QObject* Sender);
    void chkMiudosClick(QObject* Sender);
    void chkSubProdutoClick(QObject* Sender);
    void Chk_PeriodoClick(QObject* Sender);
    void ckbMixProdutoClick(QObject* Sender);
    void ckbDataBaseClick(QObject* Sender);

    // The one handler of both B_Visualiza and B_Imprime: checks the filters, hands the lists to the
    // database, opens Q_Linha and previews (B_Visualiza) or prints (B_Imprime) ppReport_Linha.
    void Imprime_Visualiza(QObject* Sender);
    // Everything the run does before its output: checks the filters (a stop shows its message and raises
    // the silent abort), hands the lists to the database and opens Q_Linha. Headless runs call it directly.
    void PreparaConsulta();
    // The stock's ageing in value ("&Gráficos"): the same checks and preparation as "&Visualiza" (a stop
    // shows its message and raises the silent abort; Q_Linha is left open with the report's rows), then
    // the ageing for UPPEREDGES (days, increasing) on exactly the report's filters.
    StockAgeing PreparaIdadeEstoque(const std::vector<int>& UpperEdges);
    // The ageing for UPPEREDGES on the filters of the last run (its sections, values, IN-clause rows and
    // base-date stock), for new buckets without a new run. Raises std::logic_error before any run.
    StockAgeing IdadeEstoque(const std::vector<int>& UpperEdges);
    // The day ages are reckoned to: the base date when one is set, else the server's today.
    QDate DataIdadeEstoque() const;
    // Switches Q_Linha's optional sections for the filters and binds the parameters that live in them.
    void Q_LinhaBeforeOpen(zdb::Query& DataSet);
    // Fills the page header's filter captions; runs on every page.
    void ppHeaderBand2BeforePrint(report::Band& Band);
    // Shows the analytic column titles only in the analytic mode.
    void ppReport_LinhaBeforePrint(report::Report& Report);

    // The statements of the single-choice lookups, as they stand for the current filters. The company,
    // line and conservation codes enter as whole numbers; text that is not one raises the conversion error.
    QString SqlEmpresas() const;
    QString SqlLinhas() const;
    QString SqlCamaras() const;
    QString SqlContratos() const;
    QString SqlConservacao() const;
    QString SqlProdutos() const;
    QString SqlMixProduto() const;
    QString SqlEspecies() const;
    // The warehouse statement W for COMPANY (0: every company).
    static QString SqlAlmoxarifados(qint64 Empresa);

protected:
    // A closed modeless form lives on hidden until the library is unloaded: it gives its server cursor back.
    void hideEvent(QHideEvent* event) override;

private:
    // Leave and enter checks, F3 and the key-press filters of the panel's fields.
    bool fieldEvent(QObject* watched, QEvent* event);
    void buildPanel();
    void buildGraficos();
    void wireHandlers();
    void AlmoxarifadoPadraoEmpresa(const QString& Empresa);
    void ConfereAlmoxarifado(qint64 Empresa, QString Codigo, bool AbreDialogo);
    void checkProduto();
    void checkMix();
    void productTypeClicked(QCheckBox* clicked);
    // A single-choice lookup: on a result, writes it into FIELD and runs EXIT with SENDER.
    void lookup(QLineEdit* field, const QString& sql, int defaultOperator, bool focusFirst,
                void (TF_REstoqueFisicoValorizadoTellari::*exit)(QObject*), QObject* Sender);
    // Gives the focus back to FIELD after the focus move in progress.
    void focusBack(QWidget* field);
    [[noreturn]] void stop(const QString& message, QWidget* focus, bool errorIcon = false);

    struct FieldHandlers {
        std::function<void()> exit;
        std::function<void()> enter;
        QString allowed;      // characters the key-press filter lets through; empty: no filter
        TSpeedButton* f3 = nullptr;
    };
    QHash<QObject*, FieldHandlers> fields_;
    QButtonGroup* rdgButtons_ = nullptr;
    QObject* watcher_ = nullptr;
};
