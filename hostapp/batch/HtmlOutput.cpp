#include "HtmlOutput.h"

#include "StockValuedHtml.h"
#include "TF_REstoqueFisicoValorizadoTellari.h"

void writeHtmlOutput(TF_REstoqueFisicoValorizadoTellari& form, files::StagedFile& file, int language,
                     const std::vector<int>& edges) {
    const StockAgeing ageing = form.IdadeEstoque(edges);
    writeStockValuedHtml(form, ageing, language, file);
}
