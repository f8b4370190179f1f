#pragma once
#include <QString>
#include <vector>

class TF_REstoqueFisicoValorizadoTellari;

// Writes the run FORM just prepared as one self-contained HTML page at PATH, in LANGUAGE, with the stock's
// ageing in the buckets whose upper edges (days, increasing) are EDGES.
void writeHtmlOutput(TF_REstoqueFisicoValorizadoTellari& form, const QString& path, int language,
                     const std::vector<int>& edges);
