#pragma once
// Report EST026 as one self-contained HTML page for people who would rather open a page than a PDF: the
// report's header and filters, the groups with their rows and totals as the printed pages show them
// (the analytic rows folded under their product), the stock's ageing table and its three charts as
// inline SVG. Inline CSS, no script, nothing fetched: the page forbids every fetch itself. Every text
// that comes from the database is escaped.
#include "StockAgeing.h"

#include <QByteArray>
#include <QString>

class TF_REstoqueFisicoValorizadoTellari;
namespace files {
class StagedFile;
}

// The page for the run the form just prepared (its Q_Linha open), in LANGUAGE (1 Portuguese, 2 Spanish,
// 3 English); numbers and dates follow the report's locale and its masks. Reads Q_Linha from its first
// row to its end.
QByteArray stockValuedHtml(TF_REstoqueFisicoValorizadoTellari& form, const StockAgeing& ageing, int language);

// Writes that page to PATH as a whole or not at all; raises files::FileError (PATH and the system's
// reason) when it cannot.
void writeStockValuedHtml(TF_REstoqueFisicoValorizadoTellari& form, const StockAgeing& ageing, int language,
                          const QString& path);
// The same into FILE, finished but not renamed.
void writeStockValuedHtml(TF_REstoqueFisicoValorizadoTellari& form, const StockAgeing& ageing, int language,
                          files::StagedFile& file);
