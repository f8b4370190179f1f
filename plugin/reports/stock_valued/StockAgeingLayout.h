#pragma once
// The stock's ageing as printed pages (landscape A4): a header with the title and the run's filters, one
// row per product line (boxes, kg and value per bucket and in total), the totals, and the three charts.
// The charts window prints and exports it after the report's own pages.
#include "StockAgeing.h"
#include "report/MemoryPipeline.h"
#include "report/Report.h"

class StockAgeingReport {
public:
    // SUBTITLE: the run's filters in one line (the report's title, company and stock days); may be empty.
    StockAgeingReport(const StockAgeing& ageing, int language, const QLocale& locale,
                      const QString& subtitle);
    report::Report& report() { return report_; }

private:
    report::MemoryPipeline data_;
    report::Report report_;
};
