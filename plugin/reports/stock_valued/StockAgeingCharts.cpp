/*
 * Supplies the wording of the ageing in three languages and turns a filled StockAgeing into chart
 * data. Captions come from one table of texts read through ageingText, which the chart builders
 * use for their titles and most series names. Each builder only reads the ageing and returns a new
 * ChartData, in which the values of a series match the categories by position. A box without a
 * value per kg adds nothing to these charts, since they plot value and not weight.
 */
#include "StockAgeingCharts.h"

#include <array>

namespace {

using Texts = std::array<const char*, 3>;

// Each entry is ordered Portuguese, Spanish, English, because ageingText indexes it by language
// number less one. The switch has no default, so a compiler can warn when a new AgeingText has no
// entry; the empty texts after it serve only a value outside the enumeration.
Texts texts(AgeingText t) {
    switch (t) {
    case AgeingText::Heading:
        return {"Idade do Estoque", "Antigüedad del Stock", "Stock Ageing"};
    case AgeingText::WindowTitle:
        return {"Gráficos - Idade do Estoque", "Gráficos - Antigüedad del Stock", "Charts - Stock Ageing"};
    case AgeingText::ChartByLine:
        return {"Valor por linha de produto", "Valor por línea de producto", "Value by product line"};
    case AgeingText::ChartByAge:
        return {"Valor por faixa de idade em cada linha", "Valor por rango de antigüedad en cada línea",
                "Value by age bucket for each line"};
    case AgeingText::ChartByChamber:
        return {"Valor por câmara", "Valor por cámara", "Value by chamber"};
    case AgeingText::Value:
        return {"valor", "valor", "value"};
    case AgeingText::Kg:
        return {"kg", "kg", "kg"};
    case AgeingText::Boxes:
        return {"Caixas", "Cajas", "Boxes"};
    case AgeingText::Line:
        return {"Linha", "Línea", "Line"};
    case AgeingText::Description:
        return {"Descrição", "Descripción", "Description"};
    case AgeingText::Total:
        return {"Total", "Total", "Total"};
    case AgeingText::NoChamber:
        return {"Sem câmara", "Sin cámara", "No chamber"};
    case AgeingText::Buckets:
        // The & marks the shortcut letter in Qt widgets. Within each language the marked letters
        // of this table differ from each other (in English B, A, x, P, H and E), so a new caption
        // for the same window needs a letter still free in all three.
        return {"&Faixas (dias):", "&Rangos (días):", "&Buckets (days):"};
    case AgeingText::BucketsHint:
        return {"Limites superiores das faixas, em dias, separados por vírgula (ex.: 30,60,90,180,365)",
                "Límites superiores de los rangos, en días, separados por coma (ej.: 30,60,90,180,365)",
                "Upper edges of the buckets, in days, separated by commas (e.g. 30,60,90,180,365)"};
    case AgeingText::Apply:
        return {"&Aplicar", "&Aplicar", "&Apply"};
    case AgeingText::ExportXlsx:
        return {"Exportar &xlsx", "Exportar &xlsx", "Export &xlsx"};
    case AgeingText::ExportPdf:
        return {"Exportar &PDF", "Exportar &PDF", "Export &PDF"};
    case AgeingText::ExportHtml:
        return {"Exportar &HTML", "Exportar &HTML", "Export &HTML"};
    case AgeingText::Close:
        return {"&Sair", "&Salir", "&Exit"};
    case AgeingText::ReportRows:
        return {"Estoque por linha", "Stock por línea", "Stock by line"};
    case AgeingText::Saved:
        return {"Arquivo gravado: %1", "Archivo grabado: %1", "File written: %1"};
    case AgeingText::PageOf:
        return {"Página %1 de %2", "Página %1 de %2", "Page %1 of %2"};
    case AgeingText::Summary:
        return {"Resumo", "Resumen", "Summary"};
    case AgeingText::Company:
        return {"Empresa", "Empresa", "Company"};
    case AgeingText::DataMoment:
        return {"Posição do estoque em", "Posición del stock en", "Stock as of"};
    case AgeingText::DataMomentBase:
        return {"Posição na data base", "Posición en la fecha base", "Stock at the base date"};
    case AgeingText::TotalValue:
        return {"Valor total", "Valor total", "Total value"};
    case AgeingText::TotalKg:
        return {"Peso total (kg)", "Peso total (kg)", "Total weight (kg)"};
    case AgeingText::OlderThan:
        return {"Estoque com mais de %1 dias", "Stock con más de %1 días", "Stock older than %1 days"};
    case AgeingText::LastBucket:
        return {"Estoque na faixa %1 dias", "Stock en el rango %1 días", "Stock in the %1 days bucket"};
    case AgeingText::ShareOfKg:
        // The placeholders mean the same in each language, so one order of arguments fits all
        // three; a translation may move them within the sentence but not renumber them.
        return {"%1 do kg (%2 kg, valor %3)", "%1 del kg (%2 kg, valor %3)",
                "%1 of the kg (%2 kg, value %3)"};
    case AgeingText::NoValue:
        return {"sem valor", "sin valor", "no value"};
    case AgeingText::Unvalued:
        return {"Sem valor (sem custo)", "Sin valor (sin costo)", "Without value (no cost)"};
    case AgeingText::UnvaluedText:
        return {"%1 kg em %2 caixas de %3 produtos (%4 do kg), fora de todo total de valor",
                "%1 kg en %2 cajas de %3 productos (%4 del kg), fuera de todo total de valor",
                "%1 kg in %2 boxes of %3 products (%4 of the kg), left out of every value total"};
    case AgeingText::UnvaluedHeading:
        return {"Produtos sem valor (sem custo cadastrado)", "Productos sin valor (sin costo registrado)",
                "Products without value (no cost recorded)"};
    case AgeingText::Product:
        return {"Produto", "Producto", "Product"};
    case AgeingText::UnvaluedNone:
        return {"nenhum: toda caixa tem valor", "ninguno: toda caja tiene valor",
                "none: every box has a value"};
    }
    return {"", "", ""};
}

const QColor kValueColor(46, 92, 150);
const QColor kChamberColor(60, 130, 110);

} // namespace

QString ageingText(AgeingText text, int language) {
    const Texts t = texts(text);
    // Languages 1 to 3 become indexes 0 to 2, and any other number becomes 0, so the array is not
    // read out of its range.
    const int i = language >= 1 && language <= 3 ? language - 1 : 0;
    return QString::fromUtf8(t[size_t(i)]);
}

QColor ageingBucketColor(int i, int n) {
    // Hue from green (fresh) through yellow to red (old), darker with age.
    const double f = n > 1 ? double(i) / double(n - 1) : 0.0;
    // fromHsvF takes the hue as a fraction of the circle, hence the division by 360. With six
    // buckets, bucket 0 has f = 0, hue 120 degrees and brightness 0.80; bucket 3 has f = 0.6, hue
    // 48 and brightness 0.65; bucket 5 has f = 1, hue 0 and brightness 0.55. A single bucket takes
    // f = 0, which avoids a division by zero and gives the green.
    return QColor::fromHsvF(float((1.0 - f) * 120.0 / 360.0), 0.75f, float(0.80 - 0.25 * f));
}

report::ChartData chartValueByLine(const StockAgeing& ageing, int language) {
    report::ChartData c;
    c.title = ageingText(AgeingText::ChartByLine, language);
    report::ChartSeries s{ageingText(AgeingText::Value, language), kValueColor, {}};
    // Category and value are added in the same pass, so they stay paired by position. A line whose
    // products all lack a cost still gets its category, with value 0.
    for (const StockAgeingLine& l : ageing.lines) {
        c.categories << l.description;
        s.values.push_back(l.total.value);
    }
    c.series.push_back(std::move(s));
    return c;
}

// Turns the ageing around: there each line holds its buckets, here each bucket is a series holding
// one value per line. The series run from the freshest bucket to the oldest.
report::ChartData chartValueByAge(const StockAgeing& ageing, int language) {
    report::ChartData c;
    c.title = ageingText(AgeingText::ChartByAge, language);
    c.stacked = true;
    const int n = int(ageing.bucketNames.size());
    for (int b = 0; b < n; ++b) {
        report::ChartSeries s{ageing.bucketNames[b], ageingBucketColor(b, n), {}};
        // A line with fewer buckets than there are names gives 0 instead of being skipped;
        // skipping it would shift the later values onto the wrong lines.
        for (const StockAgeingLine& l : ageing.lines)
            s.values.push_back(size_t(b) < l.buckets.size() ? l.buckets[size_t(b)].value : 0.0);
        c.series.push_back(std::move(s));
    }
    // Filled once, outside the loop over buckets, and in the same line order as the values of
    // every series; inside that loop six buckets would repeat each line six times.
    for (const StockAgeingLine& l : ageing.lines)
        c.categories << l.description;
    return c;
}

report::ChartData chartValueByChamber(const StockAgeing& ageing, int language) {
    report::ChartData c;
    c.title = ageingText(AgeingText::ChartByChamber, language);
    report::ChartSeries s{ageingText(AgeingText::Value, language), kChamberColor, {}};
    for (const StockAgeingChamber& ch : ageing.chambers) {
        // Boxes without a chamber come as code "-1".
        const bool none = ch.code == u"-1" || (ch.code.isEmpty() && ch.description.isEmpty());
        // The query describes the boxes without a chamber in fixed Portuguese, so that text is
        // replaced by the caption in the chosen language. A real chamber shows its description, or
        // its code when it has none.
        c.categories << (none                       ? ageingText(AgeingText::NoChamber, language)
                         : ch.description.isEmpty() ? ch.code
                                                    : ch.description);
        s.values.push_back(ch.total.value);
    }
    c.series.push_back(std::move(s));
    return c;
}
