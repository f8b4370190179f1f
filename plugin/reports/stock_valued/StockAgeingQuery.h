#pragma once
// The stock ageing as one grouped query of the server. Its statement is the report query's own selection
// of boxes, taken from the report query as the report opened it (sections switched, values bound), so
// the ageing applies exactly the report's filters; each box gains its age bucket and its chamber, and
// the boxes are grouped by product line, bucket and chamber. No box travels to the program.

#include "StockAgeing.h"

#include <QDate>
#include <QStringList>
#include <vector>

namespace zdb {
class Query;
}

class StockAgeingQuery {
public:
    // The ageing statement over REPORTSQL, the report query's lines, for EDGECOUNT upper edges. The box
    // falls in bucket i (from 0) when its production date is on or after :P_IDADE_<i+1>, the report's
    // day less the edge, and in no earlier bucket; the last bucket takes the rest. Raises std::logic_error
    // when REPORTSQL has no inner selection of boxes.
    static QStringList statement(const QStringList& reportSql, int edgeCount);

    // Runs the ageing over the open (or last opened) report query REPORT, with the values REPORT was bound
    // with, ages reckoned in whole days up to REPORTDATE, buckets by UPPEREDGES; folds the groups into
    // lines, buckets, chambers and totals. Database errors propagate.
    static StockAgeing run(const zdb::Query& report, const QDate& reportDate,
                           const std::vector<int>& upperEdges);

    // The chamber code and description of the boxes that have no chamber, as the form names them.
    static QString noChamberCode();
    static QString noChamberDescription();
};
