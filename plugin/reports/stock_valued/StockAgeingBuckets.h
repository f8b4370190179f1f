#pragma once
// The age buckets of the stock ageing, given by their upper edges in days ("30,60,90,180,365"): the
// first bucket starts at 0 days, each further one the day after the previous edge, and the last one
// has no edge ("366+").

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class StockAgeingBuckets {
public:
    // The largest edge and the most edges a list may hold: ages beyond a few centuries and lists longer
    // than a sheet can show are typing mistakes.
    static constexpr int kMaxEdge = 99999;
    static constexpr int kMaxEdges = 24;

    // 30, 60, 90, 180, 365.
    static std::vector<int> defaultEdges();

    // Reads a list of upper edges such as "15,30,60" (blanks around an item allowed). A list that is
    // empty, has an empty item, an item that is not a whole number of days (signs, decimals, text), a
    // negative or repeated edge, edges out of increasing order, or too many or too large edges gives
    // nothing, and REASON says why in LANGUAGE (1 Portuguese, 2 Spanish, 3 English), naming the item
    // ("'15' comes after 30").
    static std::optional<std::vector<int>> parse(const QString& text, QString& reason, int language = 1);
    // The message a window shows for a refused list: "ATENÇÃO! Faixas de idade inválidas: REASON. ..."
    static QString message(const QString& reason, int language = 1);

    // "0-15", "16-30", "31-60", "61+" for 15, 30, 60. The edges must be valid (as parse returns them).
    static QStringList names(const std::vector<int>& upperEdges);

    // "15,30,60": the list as parse reads it, for the window's field.
    static QString text(const std::vector<int>& upperEdges);

    // The bucket (0 .. edges) of a box AGE days old; a negative age (produced after the report's
    // date) falls in the first bucket.
    static int bucketOf(int ageDays, const std::vector<int>& upperEdges);
};
