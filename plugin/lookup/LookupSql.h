#pragma once
// The statement work shared by the lookup dialogs: the clause markers, the search condition and the
// column sort. Search values become SQL string literals with their quotes doubled; the engine copies a
// quoted literal whole, so nothing typed can declare a parameter, end the literal or the statement.
#include <QString>
#include <QStringList>

namespace lookup {

inline const QString kWhereMarker = QStringLiteral("/* Clausula WHERE */");
inline const QString kOrderByMarker = QStringLiteral("/* Clausula ORDER BY */");

enum class CaseMode { Upper, Lower, AsTyped };

// The condition text for OPERADOR and VALOR: "LIKE '%v%' " for "Contendo", "LIKE 'v%' " for "Iniciado",
// "LIKE '%v' " for "Finalizado", otherwise "<op> 'v' ". VALOR is trimmed; its single quotes are doubled.
QString Predicado(const QString& operador, const QString& valor);

// NAME as a double-quoted identifier, inner double quotes doubled.
QString quotedIdentifier(const QString& name);

// Only the letters a to z (A to Z) change case; accented letters stay as typed.
QString asciiUpper(const QString& s);
QString asciiLower(const QString& s);

// 1-based number of the last line that is MARKER (blanks around it ignored); 0 when there is none.
int lastMarkerLine(const QStringList& lines, const QString& marker);

// Drops any previous condition after the WHERE marker and writes "WHERE <column expression> <Predicado>"
// right after it; the ORDER BY marker and what follows it stay.
void insertCondition(QStringList& lines, const QString& column, const QString& operador, const QString& value,
                     CaseMode mode);

// Replaces everything from the last ORDER BY marker on by the marker and ORDER BY "COLUMN".
void replaceOrderBy(QStringList& lines, const QString& column);

} // namespace lookup
