#include "OrderByClause.h"

QString QuotedFieldName(const QString& fieldName)
{
    QString quoted = fieldName;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

void ReplaceOrderBy(QStringList& lines, const QString& fieldName)
{
    int marker = 0;
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].contains(kClausulaOrderBy))
            marker = i;
    // A marker on line 0 cannot close a statement that has a body before it,
    // so it counts as none and the text stays whole.
    if (marker > 0)
        lines.erase(lines.begin() + marker, lines.end());
    else
        lines.append(kClausulaWhere);
    lines.append(kClausulaOrderBy);
    lines.append(QStringLiteral("ORDER BY ") + QuotedFieldName(fieldName));
}
