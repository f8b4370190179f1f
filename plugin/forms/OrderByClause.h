#pragma once
// Re-sorting a query by a column: the ORDER BY clause goes after the last
// "/* Clausula ORDER BY */" marker line, replacing whatever followed it.

#include <QString>
#include <QStringList>

// The marker lines around which the suite's dynamic queries are built.
inline const QString kClausulaWhere = QStringLiteral("/* Clausula WHERE */");
inline const QString kClausulaOrderBy = QStringLiteral("/* Clausula ORDER BY */");

// `fieldName` as a quoted identifier: in double quotes, inner quotes doubled.
QString QuotedFieldName(const QString& fieldName);

// Rewrites `lines` to sort by `fieldName`. The last line containing the ORDER
// BY marker, when it is not line 0, is cut away with everything after it; with
// no such marker the WHERE marker is appended. Then the ORDER BY marker and
// "ORDER BY <quoted name>" are appended.
void ReplaceOrderBy(QStringList& lines, const QString& fieldName);
