#pragma once
#include "report/Band.h"
#include "report/RenderContext.h"

#include <deque>
#include <memory>
#include <optional>

namespace report {

class DBCalc;
class Report;
struct PageList;

// Lays a report's rows out into pages, one page per call, reading rows only as it needs them.
class LayoutEngine {
public:
    explicit LayoutEngine(Report& report);
    // Prepares a run: which fields to read, which sums to keep, the print time; reads the first row.
    void start();
    // Uses `t` as the print date and time of the run (an invalid one keeps the current instant).
    void setPrintTime(const QDateTime& t);
    // Appends the next page to `pages`; returns false when the run was already complete.
    bool nextPage(PageList& pages);
    bool finished() const { return finished_; }
    QVariant currentValue(const QString& field) const;

private:
    using Row = std::shared_ptr<const RowSnapshot>;
    struct Pending {
        Band* band;
        Row row;
    };
    struct Placed {
        Band::Rendered rendered;
        Row row;
        Band* band = nullptr;
    };

    Row readRow();
    bool sameGroupValue(const Row& a, const Row& b, int groupIndex) const;
    void fillQueue();
    std::optional<Placed> nextBand();
    // The band `i` places ahead of the next one to place (0: the next one), laid out on demand; nullptr past the end.
    Placed* ahead(size_t i);
    // Millimetres the next band needs at the foot of a page that already holds bands: a group header
    // never ends a page, so it needs room for the headers after it and the first band they open too.
    double roomToKeepTogether();
    Band::Rendered renderBand(Band& band, const Row& row);
    static Band::Rendered splitOff(Band::Rendered& band, double available);

    Report& report_;
    QHash<QString, int> fieldIndex_;
    QStringList fields_;
    std::vector<int> breakIndex_;
    struct CalcBinding {
        DBCalc* calc;
        const void* resetGroup; // nullptr: whole report
    };
    std::vector<CalcBinding> calcs_;
    std::deque<Pending> queue_;
    std::deque<Placed> ahead_; // laid out, not yet placed
    Row previous_;
    Row current_;
    bool rowsEnded_ = false;
    bool finished_ = false;
    int pageNumber_ = 0;
    QDateTime printTime_;
};

} // namespace report
