#pragma once
#include <QStringList>

// The text of the EST026 query Q_Linha as the form carries it, one entry per line, every optional section on.
QStringList QLinhaLines();
