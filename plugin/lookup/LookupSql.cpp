/*
 * Edits a statement held as a list of lines, using comment lines as markers for where the
 * condition and the ordering belong. insertCondition combines the quoting, case and predicate
 * helpers into one WHERE line, and replaceOrderBy rewrites the tail. Line numbers are 1-based
 * here, with 0 for a missing marker, while list indexes are 0-based, hence the "- 1" in the edits.
 */
#include "LookupSql.h"

namespace lookup {

QString quotedIdentifier(const QString& name) {
    QString n = name;
    n.replace(u'"', QStringLiteral("\"\""));
    return u'"' + n + u'"';
}

QString asciiUpper(const QString& s) {
    QString r = s;
    // For example "ação" becomes "AçãO".
    for (QChar& c : r)
        if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - 32);
    return r;
}

QString asciiLower(const QString& s) {
    QString r = s;
    for (QChar& c : r)
        if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + 32);
    return r;
}

QString Predicado(const QString& operador, const QString& valor) {
    // Trimmed first, then quoted: "Iniciado" with " D'Avila " gives LIKE 'D''Avila%'.
    QString v = valor.trimmed();
    v.replace(u'\'', QStringLiteral("''"));
    if (operador == QLatin1String("Contendo")) return QStringLiteral("LIKE '%") + v + QStringLiteral("%' ");
    if (operador == QLatin1String("Iniciado")) return QStringLiteral("LIKE '") + v + QStringLiteral("%' ");
    if (operador == QLatin1String("Finalizado")) return QStringLiteral("LIKE '%") + v + QStringLiteral("' ");
    return operador + QStringLiteral(" '") + v + QStringLiteral("' ");
}

int lastMarkerLine(const QStringList& lines, const QString& marker) {
    // Searching from the end lets a marker inside the caller's own SELECT lose to the one after
    // it.
    for (int i = static_cast<int>(lines.size()) - 1; i >= 0; --i)
        if (lines[i].trimmed() == marker) return i + 1;
    return 0;
}

void insertCondition(QStringList& lines, const QString& column, const QString& operador, const QString& value,
                     CaseMode mode) {
    int where = lastMarkerLine(lines, kWhereMarker);
    const int order = lastMarkerLine(lines, kOrderByMarker);
    if (where == 0) {
        // No WHERE marker: the condition goes before the ordering, or at the end.
        where = order > 0 ? order : static_cast<int>(lines.size()) + 1;
    } else if (order > where) {
        for (int i = 0; i < order - where; ++i) lines.removeAt(where - 1);
    }
    QString expr, v;
    switch (mode) {
    case CaseMode::Upper:
        expr = QStringLiteral("Upper(") + quotedIdentifier(column) + u')';
        v = asciiUpper(value);
        break;
    case CaseMode::Lower:
        expr = QStringLiteral("Lower(") + quotedIdentifier(column) + u')';
        v = asciiLower(value);
        break;
    case CaseMode::AsTyped:
        expr = quotedIdentifier(column);
        v = value;
        break;
    }
    lines.insert(where - 1, kWhereMarker);
    lines.insert(where, QStringLiteral("WHERE ") + expr + u' ' + Predicado(operador, v));
}

void replaceOrderBy(QStringList& lines, const QString& column) {
    const int order = lastMarkerLine(lines, kOrderByMarker);
    if (order > 0)
        while (lines.size() >= order) lines.removeLast();
    lines << kOrderByMarker << QStringLiteral("ORDER BY ") + quotedIdentifier(column);
}

} // namespace lookup
