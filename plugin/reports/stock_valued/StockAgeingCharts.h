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
};

// TEXT in LANGUAGE (1 Portuguese, 2 Spanish, 3 English; anything else Portuguese).
QString ageingText(AgeingText text, int language);

// The colour of bucket I of N: from fresh (green) to old (dark red).
QColor ageingBucketColor(int i, int n);

report::ChartData chartValueByLine(const StockAgeing& ageing, int language);
report::ChartData chartValueByAge(const StockAgeing& ageing, int language);
report::ChartData chartValueByChamber(const StockAgeing& ageing, int language);
