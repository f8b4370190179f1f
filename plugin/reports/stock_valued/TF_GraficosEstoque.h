#pragma once
// The charts window of report EST026: the stock's ageing for the filters of the run that opened it, as a
// table (with the bucket edges in a field above it) and three charts: value by product line, value by
// age bucket for each line (stacked), value by chamber. It exports what it shows together with the
// report's rows: xlsx (the report's sheet and the ageing's), PDF (the report's pages, then the ageing's)
// and a self-contained HTML page. Esc closes it.
#include "StockAgeing.h"
#include "TForm.h"
#include "TSpeedButton.h"
#include "ToolBand.h"

#include <QLocale>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TF_REstoqueFisicoValorizadoTellari;
namespace report {
class ChartWidget;
}

class TF_GraficosEstoque : public TForm {
    Q_OBJECT
public:
    // Computes the ageing for the bucket edges typed in the field ("30,60,90"); the window asks first with
    // an empty text for the buckets it opens with. Refuses a list with std::invalid_argument, whose text
    // is the message to show.
    using Calcula = std::function<StockAgeing(const QString& edges)>;
    // Writes the spreadsheet of the report's rows and AGEING to PATH.
    using ExportaXlsx = std::function<void(const StockAgeing& ageing, const QString& path)>;

    // RELATORIO is the form whose run opened the window (its Q_Linha open); LANGUAGE 1 to 3.
    TF_GraficosEstoque(TF_REstoqueFisicoValorizadoTellari& relatorio, Calcula calcula, ExportaXlsx xlsx,
                       int language, QWidget* owner = nullptr);

    TSpeedButton* B_ExportarXlsx;
    TSpeedButton* B_ExportarPdf;
    TSpeedButton* B_ExportarHtml;
    TSpeedButton* B_Sair;
    QLabel* lblFaixas;
    QLineEdit* edtFaixas;
    QPushButton* B_Aplicar;
    QTableWidget* grdIdade;
    QLabel* lblSemValor; // how many kg and boxes have no value, and their products
    report::ChartWidget* graficoLinha;
    report::ChartWidget* graficoIdade;
    report::ChartWidget* graficoCamara;

    const StockAgeing& Idade() const { return ageing_; }

    // Recomputes the ageing for the edges in the field; a list the computation refuses is shown and the
    // window keeps what it showed.
    void B_AplicarClick(QObject* Sender);
    void B_ExportarXlsxClick(QObject* Sender);
    void B_ExportarPdfClick(QObject* Sender);
    void B_ExportarHtmlClick(QObject* Sender);
    void B_SairClick(QObject* Sender);

    // Sizes the window to fit AVAILABLE (a screen's room, frame included) and centres it there; showing the
    // window does it for the screen it opens on.
    void fitToScreen(const QRect& available);

    // The picture of the button that opens this window: three bars.
    static QIcon Icone();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void mostra(const StockAgeing& ageing);
    QString askFile(const QString& suffix, const QString& filter);
    void saved(const QString& path);

    TF_REstoqueFisicoValorizadoTellari& relatorio_;
    Calcula calcula_;
    ExportaXlsx xlsx_;
    int language_;
    QLocale locale_;
    ToolBand band_;
    StockAgeing ageing_;
    bool fitted_ = false;
};
