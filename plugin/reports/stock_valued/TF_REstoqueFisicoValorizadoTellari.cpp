#include "TF_REstoqueFisicoValorizadoTellari.h"

TF_REstoqueFisicoValorizadoTellari::TF_REstoqueFisicoValorizadoTellari(QWidget* owner) : TF_Print_Form5(owner) {
    setObjectName(QStringLiteral("F_REstoqueFisicoValorizadoTellari"));
    setWindowTitle(QStringLiteral("EST026 - Estoque Físico Valorizado"));
}

TF_REstoqueFisicoValorizadoTellari::~TF_REstoqueFisicoValorizadoTellari() = default;
