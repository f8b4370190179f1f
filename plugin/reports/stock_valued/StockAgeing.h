#pragma once
// The stock's age in value: boxes, net kilograms and value per product line and age bucket, on the report's
// own filters. Filled by one grouped query of the server.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

struct StockAgeingCell {
    qint64 boxes = 0;
    double kg = 0;
    double value = 0; // kg times the report's value per kg
};

struct StockAgeingLine {
    QString code; // product line code
    QString description;
    std::vector<StockAgeingCell> buckets; // one per bucket, in bucket order
    StockAgeingCell total;
};

struct StockAgeingChamber {
    QString code; // "-1" with the description "<Sem Câmara>" for the boxes without a chamber
    QString description;
    StockAgeingCell total;
};

// A product whose boxes have no value per kg (no cost): they weigh in every kg total and in no value total.
struct StockAgeingUnvalued {
    QString lineCode;
    QString code; // the product's code
    QString description;
    qint64 boxes = 0;
    double kg = 0;
};

struct StockAgeing {
    QDate reportDate;            // the day ages are reckoned to: the base date when one is set, else today
    QDateTime dataMoment;    // when the stock stood as read: the server's clock at the run, or the base day
    bool atBaseDate = false; // whether dataMoment is a base date (the position at the end of that day)
    std::vector<int> upperEdges; // days; the last bucket has none ("366+")
    QStringList bucketNames;     // "0-30", "31-60", ..., "366+"
    std::vector<StockAgeingLine> lines;       // lines with stock, in line-code order
    std::vector<StockAgeingChamber> chambers; // chambers with stock, in chamber-code order
    std::vector<StockAgeingCell> bucketTotals;
    StockAgeingCell total;
    StockAgeingCell unvalued; // the boxes and kg with no value per kg (their value 0)
    std::vector<StockAgeingUnvalued> unvaluedProducts; // their products, in line and product-code order
};
