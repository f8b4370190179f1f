// The EST026 form: the "&Gráficos" button and the charts window it opens.
#include "TF_REstoqueFisicoValorizadoTellari.h"

#include "StockAgeingBuckets.h"
#include "StockAgeingSheet.h"
#include "StockSummary.h"
#include "TF_GraficosEstoque.h"
#include "ui/LanguageDispatcher.h"
#include "ui/LibraryApplication.h"
#include "ui/Translator.h"

#include <QHBoxLayout>
#include <QPointer>
#include <stdexcept>

void TF_REstoqueFisicoValorizadoTellari::buildGraficos() {
    B_Graficos = new TSpeedButton(QStringLiteral("B_Graficos"));
    B_Graficos->SetCaptionAndHint(QStringLiteral("&Gráficos"),
                                  QStringLiteral("Idade do estoque em gráficos"));
    B_Graficos->SetGlyph(TF_GraficosEstoque::Icone());
    // After "&Imprime", before "&Sair": the band's layout holds the buttons in their order.
    if (auto* bar = qobject_cast<QHBoxLayout*>(ToolBar1->layout()))
        bar->insertWidget(bar->indexOf(B_Imprime) + 1, B_Graficos);
    // The same guard as the other two: a second click while a run goes on is ignored.
    B_Graficos->OnClick = [this](QObject* s) {
        RunGuarded([this](QObject* sender) { B_GraficosClick(sender); }, s);
    };
    ui::Translator& t = *siLang_F_Print_Form5;
    t.setTexts(QStringLiteral("B_Graficos"), QStringLiteral("Caption"),
               {"&Gráficos", "&Gráficos", "&Charts"});
    t.setTexts(
        QStringLiteral("B_Graficos"), QStringLiteral("Hint"),
        {"Idade do estoque em gráficos", "Antigüedad del stock en gráficos", "Stock ageing in charts"});
}

void TF_REstoqueFisicoValorizadoTellari::B_GraficosClick(QObject*) {
    const ui::LanguageDispatcher* d = siLang_F_Print_Form5->dispatcher();
    const int language = d ? d->activeLanguage() : 1;
    // The window opens on the default buckets: the run's checks stop it here, before any window shows.
    const StockAgeing inicial = PreparaIdadeEstoque(StockAgeingBuckets::defaultEdges());
    bool primeira = true;
    auto calcula = [this, language, inicial, &primeira](const QString& faixas) {
        if (primeira) {
            primeira = false;
            return inicial;
        }
        QString motivo;
        const auto edges = StockAgeingBuckets::parse(faixas, motivo, language);
        if (!edges) throw std::invalid_argument(StockAgeingBuckets::message(motivo, language).toStdString());
        return IdadeEstoque(*edges);
    };
    auto xlsx = [this, language](const StockAgeing& idade, const QString& caminho) {
        StockAgeingSheet::exportar(Q_Linha, idade, StockSummary::of(*this, idade, language), caminho);
    };
    auto* janela = TForm::Create<TF_GraficosEstoque>(*this, calcula, xlsx, language, this);
    QPointer<TF_GraficosEstoque> alive(janela);
    struct Release {
        QPointer<TF_GraficosEstoque>& w;
        ~Release() { delete w.data(); }
    } release{alive};
    janela->setWindowModality(Qt::ApplicationModal);
    janela->exec();
}
