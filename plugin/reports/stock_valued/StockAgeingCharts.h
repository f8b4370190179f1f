#pragma once
// What the ageing's window, page and spreadsheet say in the form's three languages, and the three charts
// drawn from an ageing: value by product line, value by age bucket for each line, value by chamber.
#include "StockAgeing.h"
#include "report/Chart.h"

enum class AgeingText {
    Heading, // "Idade do Estoque"
    WindowTitle,
    ChartByLine,
    ChartByAge,
    ChartByChamber,
    Value, // the series and the column word "valor"
    Kg,
    Boxes,
    Line,
    Description,
    Total,
    NoChamber,
    Buckets, // the field for the bucket edges
    BucketsHint,
    Apply,
    ExportXlsx,
    ExportPdf,
    ExportHtml,
    Close,
    ReportRows, // the page's heading over the report's groups
    Saved,      // after an export: "%1" is the file
    PageOf,     // "%1" the page, "%2" the pages
    // The summary a manager reads first, on the page, in the spreadsheet and in the mail.
    Summary,
    Company,
    DataMoment,     // the server's clock when the run read the stock
    DataMomentBase, // the position at the end of a base day
    TotalValue,
    TotalKg,
    OlderThan,  // "%1" the days
    LastBucket, // "%1" the bucket's name
    ShareOfKg,  // "%1" the share, "%2" the kg, "%3" the value
    // What has no value: the products without a cost.
    NoValue,         // in a value's place
    Unvalued,        // the summary's label
    UnvaluedText,    // "%1" kg, "%2" boxes, "%3" products, "%4" share of the kg
    UnvaluedHeading, // over the list of those products
    Product,
    UnvaluedNone, // when every box has a value
};

// TEXT in LANGUAGE (1 Portuguese, 2 Spanish, 3 English; anything else Portuguese).
QString ageingText(AgeingText text, int language);

// The colour of bucket I of N: from fresh (green) to old (dark red).
QColor ageingBucketColor(int i, int n);

report::ChartData chartValueByLine(const StockAgeing& ageing, int language);
report::ChartData chartValueByAge(const StockAgeing& ageing, int language);
report::ChartData chartValueByChamber(const StockAgeing& ageing, int language);
