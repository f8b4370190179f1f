#pragma once
#include <QString>
#include <vector>

class TF_REstoqueFisicoValorizadoTellari;
namespace files {
class StagedFile;
}

// Writes the run FORM just prepared as one self-contained HTML page into FILE (finished, not renamed), in
// LANGUAGE, with the stock's ageing in the buckets whose upper edges (days, increasing) are EDGES.
void writeHtmlOutput(TF_REstoqueFisicoValorizadoTellari& form, files::StagedFile& file, int language,
                     const std::vector<int>& edges);
