#pragma once
// Report EST026 "Estoque Físico Valorizado": the filter panel, the query and the valued report.
#include "TF_Print_Form5.h"

class TF_REstoqueFisicoValorizadoTellari : public TF_Print_Form5 {
    Q_OBJECT

public:
    explicit TF_REstoqueFisicoValorizadoTellari(QWidget* owner = nullptr);
    ~TF_REstoqueFisicoValorizadoTellari() override;
};
