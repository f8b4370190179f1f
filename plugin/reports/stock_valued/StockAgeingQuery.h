#pragma once
// The stock ageing as one grouped query of the server. Its statement is the report query's own selection
// of boxes, taken from the report query as the report opened it (sections switched, values bound), so
// the ageing applies exactly the report's filters. The boxes are grouped by product and chamber, each group
// carrying the boxes, kilograms and value of every age bucket; the program folds the few groups into lines,
// buckets and chambers. No box travels to the program.

#include "StockAgeing.h"

#include <QDate>
#include <QStringList>
#include <vector>

namespace zdb {
class Query;
}

class StockAgeingQuery {
public:
    // The ageing statement over REPORTSQL, the report query's lines, for EDGECOUNT upper edges. A box is in
    // bucket i (from 0) when produced on or after :P_IDADE_<i+1> (the report's day less edge i) and before
    // :P_IDADE_<i> (the day less the edge before); the first bucket has no upper bound, the last no lower.
    // Columns per group: SEQUENCIAL_LINHA, CODIGO_LINHA, DESCRICAO_LINHA, ID_CAMARA, VALOR_KG_IDADE (the
    // report's value per kg, a group key), SEQUENCIAL_PRODUTO_IDADE and CODIGO_PRODUTO_IDADE; then, for i up
    // to EDGECOUNT, CAIXAS_ATE_i and PESO_ATE_i: the boxes of buckets 0 to i together (the last is every box
    // with a production date); CODIGO_CAMARA_IDADE and DESCRICAO_CAMARA_IDADE; in line-code order. Raises
    // std::logic_error when REPORTSQL has no inner selection of boxes.
    static QStringList statement(const QStringList& reportSql, int edgeCount);

    // Runs the ageing over the open (or last opened) report query REPORT, with the values REPORT was bound
    // with, ages reckoned in whole days up to REPORTDATE, buckets by UPPEREDGES; folds the groups into
    // lines, buckets, chambers and totals; the boxes without a value per kg are summed apart as well, by
    // product (described by one more query, made only when there are such boxes). Database errors propagate.
    static StockAgeing run(const zdb::Query& report, const QDate& reportDate,
                           const std::vector<int>& upperEdges);

    // The chamber code and description of the boxes that have no chamber, as the form names them.
    static QString noChamberCode();
    static QString noChamberDescription();
};
