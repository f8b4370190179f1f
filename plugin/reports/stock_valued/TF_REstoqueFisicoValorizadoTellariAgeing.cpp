// The EST026 form: the stock's ageing on the report's own filters.
#include "TF_REstoqueFisicoValorizadoTellari.h"

#include "SharedRoutines.h"
#include "StockAgeingQuery.h"
#include "ui/DateEdit.h"

#include <QCheckBox>
#include <stdexcept>

StockAgeing TF_REstoqueFisicoValorizadoTellari::PreparaIdadeEstoque(const std::vector<int>& UpperEdges) {
    PreparaConsulta();
    return IdadeEstoque(UpperEdges);
}

StockAgeing TF_REstoqueFisicoValorizadoTellari::IdadeEstoque(const std::vector<int>& UpperEdges) {
    // The report query as the last run opened it carries that run's sections and values.
    if (!Q_Linha.active()) throw std::logic_error("the stock ageing needs a run of the report first");
    const bool baseDate = ckbDataBase->isChecked() && !edtDataBase->date().isNull();
    // The server's clock once, right after the report's rows were read: the moment the outputs say they show.
    const QDateTime moment = baseDate ? QDateTime(edtDataBase->date(), QTime(0, 0)) : DataHoraServidor();
    StockAgeing ageing = StockAgeingQuery::run(Q_Linha, moment.date(), UpperEdges);
    ageing.dataMoment = moment;
    ageing.atBaseDate = baseDate;
    return ageing;
}

QDate TF_REstoqueFisicoValorizadoTellari::DataIdadeEstoque() const {
    if (ckbDataBase->isChecked() && !edtDataBase->date().isNull()) return edtDataBase->date();
    return DataHoraServidor().date();
}
