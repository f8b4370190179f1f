#pragma once
// What the report lookup is asked for; the caller fills it before each Open.
#include "TF_PesquisaGlobal5.h"

#include <QString>
#include <QVariant>

struct TParametrosPesquisa {
    QString Sql;
    QVariant ResultField = 1;      // check-mark mode: 0-based field returned per ticked row (SEL is 0)
    QVariant DefaultField = 2;     // 1-based search column
    QVariant DefaultOperator = 3;  // 1-based operator ("Contendo")
    QString nomeCampoAtivo;        // upper-case active-flag column; empty: none unless detected
    pgStyle Style = pgWordSearch;  // carried for the calling convention only
    bool utilizaMultiplasSelecao = false;
};
