/*
 * Turns the typed list of upper edges into checked numbers, and those numbers into bucket names,
 * field text and a bucket index. parse is the gate: names, text and bucketOf check nothing and
 * rely on the strictly increasing edges it returns. A refused list comes back as a short reason,
 * which message then wraps in the full sentence for a window. No state is kept between calls, and
 * n edges make n + 1 buckets.
 */
#include "StockAgeingBuckets.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

QString pick(int language, const char* pt, const char* es, const char* en) {
    return QString::fromUtf8(language == 2 ? es : language == 3 ? en : pt);
}

} // namespace

QString StockAgeingBuckets::message(const QString& reason, int language) {
    switch (language) {
    case 2:
        return QStringLiteral(
                   "ATENCIÓN! Rangos de antigüedad inválidos: %1. Informe los límites superiores en "
                   "días, en orden creciente, como 30,60,90. Por favor verifique.")
            .arg(reason);
    case 3:
        return QStringLiteral(
                   "ATTENTION! Invalid age buckets: %1. Give the upper edges in days, in increasing "
                   "order, such as 30,60,90. Please check.")
            .arg(reason);
    default:
        return QStringLiteral(
                   "ATENÇÃO! Faixas de idade inválidas: %1. Informe os limites superiores em dias, em "
                   "ordem crescente, como 30,60,90. Por favor verifique.")
            .arg(reason);
    }
}

std::vector<int> StockAgeingBuckets::defaultEdges() {
    return {30, 60, 90, 180, 365};
}

std::optional<std::vector<int>> StockAgeingBuckets::parse(const QString& text, QString& error, int language) {
    if (text.trimmed().isEmpty()) {
        error = pick(language, "a lista está vazia", "la lista está vacía", "the list is empty");
        return std::nullopt;
    }
    // ASCII digits only: no sign, no decimals, no other script's digits.
    static const QRegularExpression wholeDays(QStringLiteral("^[0-9]+$"));
    // split keeps empty parts, so "30,,60" and the trailing comma of "30,60," both yield an empty
    // item, which is refused below.
    const QStringList items = text.split(u',');
    // The count is checked before any item is read, so 25 items are refused for their number even
    // when one of them is malformed too.
    if (items.size() > kMaxEdges) {
        error =
            (pick(language, "mais de %1 limites", "más de %1 límites", "more than %1 edges").arg(kMaxEdges));
        return std::nullopt;
    }
    std::vector<int> edges;
    for (const QString& raw : items) {
        const QString item = raw.trimmed();
        if (item.isEmpty()) {
            error = pick(language, "um item está vazio", "un ítem está vacío", "an item is empty");
            return std::nullopt;
        }
        // "-5" gets its own reason here; "-1.5" or "-x" fails the digits test and falls to the
        // general reason below.
        if (item.startsWith(u'-') && wholeDays.match(item.mid(1)).hasMatch()) {
            error =
                pick(language, "'%1' é negativo", "'%1' es negativo", "'%1' is negative").arg(item.left(40));
            return std::nullopt;
        }
        bool ok = false;
        // Five digits at most keep the value within kMaxEdge and toInt from overflowing; otherwise
        // toInt is not called and ok stays false. Leading zeros count, so "00030" reads as 30
        // while "000030" is refused.
        const int days = wholeDays.match(item).hasMatch() && item.size() <= 5 ? item.toInt(&ok) : -1;
        if (!ok) {
            error = (pick(language, "'%1' não é um número inteiro de dias de 0 a %2",
                          "'%1' no es un número entero de días de 0 a %2",
                          "'%1' is not a whole number of days from 0 to %2")
                         .arg(item.left(40))
                         .arg(kMaxEdge));
            return std::nullopt;
        }
        // Searches all the edges, not just the last, so that in "30,60,30" the second 30 is
        // reported as repeated rather than as out of order.
        if (std::find(edges.begin(), edges.end(), days) != edges.end()) {
            error =
                (pick(language, "'%1' está repetido", "'%1' está repetido", "'%1' is repeated").arg(item));
            return std::nullopt;
        }
        // Equal values were refused above, so this test leaves the edges strictly increasing.
        if (!edges.empty() && days < edges.back()) {
            error =
                (pick(language, "'%1' vem depois de %2", "'%1' viene después de %2", "'%1' comes after %2")
                     .arg(item)
                     .arg(edges.back()));
            return std::nullopt;
        }
        edges.push_back(days);
    }
    return edges;
}

QStringList StockAgeingBuckets::names(const std::vector<int>& upperEdges) {
    QStringList out;
    int from = 0;
    for (int edge : upperEdges) {
        out << QStringLiteral("%1-%2").arg(from).arg(edge);
        // The next bucket starts a day later, so no age belongs to two: an edge of 0 gives "0-0"
        // and the next name starts at 1.
        from = edge + 1;
    }
    out << QStringLiteral("%1+").arg(from);
    return out;
}

QString StockAgeingBuckets::text(const std::vector<int>& upperEdges) {
    QStringList parts;
    for (int edge : upperEdges)
        parts << QString::number(edge);
    return parts.join(u',');
}

int StockAgeingBuckets::bucketOf(int ageDays, const std::vector<int>& upperEdges) {
    int bucket = 0;
    // An age equal to an edge stays in that edge's bucket: with 30,60, age 30 gives 0, 31 gives 1
    // and 61 gives 2, the open last bucket.
    while (bucket < int(upperEdges.size()) && ageDays > upperEdges[size_t(bucket)])
        ++bucket;
    return bucket;
}
