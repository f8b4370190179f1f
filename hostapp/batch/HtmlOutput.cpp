/*
 * Hands the form and its ageing to writeStockValuedHtml, which takes the file last.
 */
#include "HtmlOutput.h"

#include "StockValuedHtml.h"
#include "TF_REstoqueFisicoValorizadoTellari.h"

void writeHtmlOutput(TF_REstoqueFisicoValorizadoTellari& form, files::StagedFile& file, int language,
                     const StockAgeing& ageing) {
    writeStockValuedHtml(form, ageing, language, file);
}
