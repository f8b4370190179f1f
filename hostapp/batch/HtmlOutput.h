#pragma once
#include "StockAgeing.h"

#include <QString>

class TF_REstoqueFisicoValorizadoTellari;
namespace files {
class StagedFile;
}

// Writes the run FORM just prepared as one self-contained HTML page into FILE (finished, not renamed), in
// LANGUAGE, with the stock's AGEING.
void writeHtmlOutput(TF_REstoqueFisicoValorizadoTellari& form, files::StagedFile& file, int language,
                     const StockAgeing& ageing);
