/*
 * Turns a report's rows into pages in three stages. fillQueue reads the pipeline and queues bands
 * with the row each belongs to, nextBand renders them, and nextPage places the results and carries
 * over what did not fit. Rendering runs ahead of placing, so a band's height is known before its
 * page is chosen, and sums advance when a band is rendered rather than when it is placed. start
 * must come before the first nextPage, and the Report, held by reference, must outlive the engine.
 */
#include "report/LayoutEngine.h"

#include "report/DBCalc.h"
#include "report/Report.h"

#include <algorithm>

namespace report {
namespace {

// Slack in millimetres for rounding in added-up heights; without it a band that exactly fills the
// page could be pushed to the next one.
constexpr double kEpsilon = 1e-6;

// A line may run in either direction, so its top is the smaller y of its two ends; the other item
// kinds carry a rect.
double itemTop(const PageItem& item) {
    return std::visit(
        [](const auto& it) -> double {
            using T = std::decay_t<decltype(it)>;
            if constexpr (std::is_same_v<T, LineItem>)
                return std::min(it.from.y(), it.to.y());
            else
                return it.rect.top();
        },
        item);
}

double itemBottom(const PageItem& item) {
    return std::visit(
        [](const auto& it) -> double {
            using T = std::decay_t<decltype(it)>;
            if constexpr (std::is_same_v<T, LineItem>)
                return std::max(it.from.y(), it.to.y());
            else
                return it.rect.bottom();
        },
        item);
}

} // namespace

LayoutEngine::LayoutEngine(Report& report) : report_(report) {}

void LayoutEngine::start() {
    // Everything from an earlier run is dropped, so one engine can lay the report out again from
    // page 1.
    fieldIndex_.clear();
    fields_.clear();
    breakIndex_.clear();
    calcs_.clear();
    queue_.clear();
    ahead_.clear();
    previous_.reset();
    current_.reset();
    rowsEnded_ = false;
    finished_ = false;
    pageNumber_ = 0;
    printTime_ = QDateTime::currentDateTime();

    QStringList wanted;
    // Gathers the fields a band needs and binds each sum to what resets it: its own reset group if
    // it names one, else the group whose header or footer holds it, else nothing, which makes it
    // run over the whole report.
    auto scan = [&](const Band& band, const void* group) {
        for (const auto& c : band.components()) {
            c->collectFields(wanted);
            if (auto* calc = dynamic_cast<DBCalc*>(c.get())) {
                const void* reset = calc->resetGroup() ? static_cast<const void*>(calc->resetGroup()) : group;
                calcs_.push_back({calc, reset});
                calc->reset();
            }
        }
    };
    scan(report_.pageHeader(), nullptr);
    for (const auto& g : report_.groups()) {
        wanted << g->breakField();
        scan(g->header(), g.get());
        scan(g->footer(), g.get());
    }
    scan(report_.detail(), nullptr);
    scan(report_.summary(), nullptr);
    scan(report_.pageFooter(), nullptr);
    // Names are matched without regard to case, so "Total" and "TOTAL" share one column, read
    // under the spelling met first. A field's position here is its position in each row snapshot.
    for (const QString& f : wanted) {
        const QString key = f.toUpper();
        if (f.isEmpty() || fieldIndex_.contains(key)) continue;
        fieldIndex_.insert(key, int(fields_.size()));
        fields_ << f;
    }
    for (const auto& g : report_.groups())
        breakIndex_.push_back(fieldIndex_.value(g->breakField().toUpper()));

    DataPipeline* p = report_.pipeline();
    if (p) p->first();
    // With no pipeline or no rows nothing is queued, not even the summary; nextPage then yields a
    // single page without body bands and finishes.
    if (!p || p->eof()) {
        rowsEnded_ = true;
        return;
    }
    const Row row = readRow();
    // The first row opens every group, outermost first, so it needs no comparison with an earlier
    // row.
    for (const auto& g : report_.groups())
        queue_.push_back({&g->header(), row});
    queue_.push_back({&report_.detail(), row});
    previous_ = row;
    current_ = row;
}

// Call it after start, which sets the print time afresh.
void LayoutEngine::setPrintTime(const QDateTime& t) {
    if (t.isValid()) printTime_ = t;
}

// Copies the wanted values out of the pipeline, which must stand on a row. Bands share the
// snapshot, so those waiting in the queue or laid out ahead keep their values after the pipeline
// moves on.
LayoutEngine::Row LayoutEngine::readRow() {
    auto row = std::make_shared<RowSnapshot>();
    row->values.reserve(size_t(fields_.size()));
    DataPipeline* p = report_.pipeline();
    for (const QString& f : fields_)
        row->values.push_back(p->value(f));
    return row;
}

bool LayoutEngine::sameGroupValue(const Row& a, const Row& b, int groupIndex) const {
    const size_t i = size_t(breakIndex_[size_t(groupIndex)]);
    const QVariant& x = a->values[i];
    const QVariant& y = b->values[i];
    // Two nulls belong to one group, while a null next to a value is a break. Values that cannot
    // be compared also count as a break.
    if (x.isNull() || y.isNull()) return x.isNull() == y.isNull();
    return QVariant::compare(x, y) == QPartialOrdering::Equivalent;
}

// Queues the bands that follow the current row: group footers and headers at a break, the next
// detail, or the closing footers and the summary after the last row.
void LayoutEngine::fillQueue() {
    // Advances only once the queue is drained, so rows are read one at a time as bands are asked
    // for.
    if (rowsEnded_ || !queue_.empty()) return;
    DataPipeline* p = report_.pipeline();
    p->next();
    const int levels = int(report_.groups().size());
    if (p->eof()) {
        rowsEnded_ = true;
        // Innermost group closes first, each footer showing the last row of the data.
        for (int g = levels - 1; g >= 0; --g)
            queue_.push_back({&report_.groups()[size_t(g)]->footer(), previous_});
        queue_.push_back({&report_.summary(), previous_});
        return;
    }
    const Row row = readRow();
    // A break at one level reopens every level inside it, even where the inner values are equal.
    // With three groups and a change at level 1, the queue gets footers 2 and 1, headers 1 and 2,
    // then the detail.
    int changed = levels;
    for (int g = 0; g < levels; ++g) {
        if (!sameGroupValue(previous_, row, g)) {
            changed = g;
            break;
        }
    }
    // Footers go in before the new headers because rendering a header resets its group's sums,
    // which the footer still has to print. They carry the old row for the same reason.
    for (int g = levels - 1; g >= changed; --g)
        queue_.push_back({&report_.groups()[size_t(g)]->footer(), previous_});
    for (int g = changed; g < levels; ++g)
        queue_.push_back({&report_.groups()[size_t(g)]->header(), row});
    queue_.push_back({&report_.detail(), row});
    previous_ = row;
}

Band::Rendered LayoutEngine::renderBand(Band& band, const Row& row) {
    // Set before the event below runs, so that currentValue answers from this band's row.
    current_ = row;
    if (band.kind() == BandKind::GroupHeader) {
        for (auto& b : calcs_)
            if (b.resetGroup == band.group()) b.calc->reset();
    } else if (band.kind() == BandKind::Detail && row) {
        // Each row is counted exactly once, as its detail is laid out; a detail carried over to the
        // next page is not laid out again, so it is not counted twice.
        RenderContext probe{&fieldIndex_, row.get(), pageNumber_, printTime_, report_.locale()};
        // Sums are updated before the event and the visibility test, so both the event and the
        // band see totals that include this row, and a hidden detail still counts.
        for (auto& b : calcs_)
            b.calc->accumulate(probe.value(b.calc->dataField()));
    }
    if (band.beforePrint) band.beforePrint(band);
    // Tested after the event, which may itself show or hide the band.
    if (!band.visible()) return {};
    RenderContext ctx{&fieldIndex_, row.get(), pageNumber_, printTime_, report_.locale()};
    return band.render(ctx);
}

std::optional<LayoutEngine::Placed> LayoutEngine::nextBand() {
    while (true) {
        fillQueue();
        if (queue_.empty()) return std::nullopt;
        Pending next = queue_.front();
        queue_.pop_front();
        Placed placed{renderBand(*next.band, next.row), next.row, next.band};
        // A hidden band is skipped altogether, whereas a visible one without items is kept because
        // its height still takes up room.
        if (!next.band->visible() && placed.rendered.items.empty()) continue;
        return placed;
    }
}

// Cuts off the part of a band that fits in `available` millimetres and leaves the rest in `band`
// (moved up to start at its top). Used only for a band taller than a whole page, so nothing is lost.
Band::Rendered LayoutEngine::splitOff(Band::Rendered& band, double available) {
    // Example: with 200 mm available in a 300 mm band, an item at 0 to 5 stays, while items at 190
    // to 210 and 250 to 255 move on. The rest starts at 190, so they land at 0 to 20 and 60 to 65
    // and the remaining height is 110.
    Band::Rendered now;
    Band::Rendered rest;
    double restTop = band.height;
    for (PageItem& item : band.items) {
        // An item at the very top stays even if it is too tall. Since the rest is moved up to
        // start at 0, each further cut takes at least one item, and the carrying over comes to an
        // end.
        if (itemBottom(item) <= available + kEpsilon || itemTop(item) < kEpsilon)
            now.items.push_back(std::move(item));
        else {
            restTop = std::min(restTop, itemTop(item));
            rest.items.push_back(std::move(item));
        }
    }
    for (PageItem& item : rest.items)
        translate(item, 0, -restTop);
    now.height = available;
    rest.height = std::max(0.0, band.height - restTop);
    band = std::move(rest);
    return now;
}

// The pointer holds until that entry is popped from the front, so nextPage asks again on each
// round.
LayoutEngine::Placed* LayoutEngine::ahead(size_t i) {
    while (ahead_.size() <= i) {
        std::optional<Placed> next = nextBand();
        if (!next) return nullptr;
        ahead_.push_back(std::move(*next));
    }
    return &ahead_[i];
}

// Adds up heights until the first band that is not a group header: headers of 10 and 8 mm over a 6
// mm detail need 24. If the data ends first, the sum so far is returned.
double LayoutEngine::roomToKeepTogether() {
    double need = 0;
    for (size_t i = 0;; ++i) {
        const Placed* p = ahead(i);
        if (!p) return need;
        need += p->rendered.height;
        if (!p->band || p->band->kind() != BandKind::GroupHeader) return need;
    }
}

bool LayoutEngine::nextPage(PageList& pages) {
    if (finished_) return false;
    ++pageNumber_;
    auto page = std::make_unique<Page>();
    page->number = pageNumber_;
    page->sizeMm = report_.pageSize();
    const QMarginsF m = report_.margins();
    const double left = m.left();
    double y = m.top();
    auto place = [&](Band::Rendered& r, double at) {
        for (PageItem& item : r.items) {
            translate(item, left, at);
            page->items.push_back(std::move(item));
        }
    };

    // The page header shows the row the page starts with.
    Placed* next = ahead(0);
    {
        const Row row = next ? next->row : previous_;
        Band::Rendered header = renderBand(report_.pageHeader(), row);
        place(header, y);
        y += header.height;
    }

    const double footerHeight = report_.pageFooter().visible() ? report_.pageFooter().height() : 0;
    const double bottom = report_.pageSize().height() - m.bottom() - footerHeight;
    // The body height of a page holding only its header and footer. On 297 mm paper with 10 mm
    // margins, a 20 mm header and a 15 mm footer, y is 30, bottom is 272 and this is 242.
    const double emptyBody = bottom - y;
    bool placedBody = false;
    Row lastRow = next ? next->row : previous_;
    while ((next = ahead(0))) {
        const double available = bottom - y;
        if (next->rendered.height <= available + kEpsilon) {
            // A group header that would end the page goes to the next one with what it opens, unless
            // even an empty page could not hold them together.
            if (placedBody && next->band && next->band->kind() == BandKind::GroupHeader) {
                const double need = roomToKeepTogether();
                // With 20 mm left and 24 needed, the header moves on if an empty body has 24; if
                // it has only 22, moving would not help and the header is placed here.
                if (need > available + kEpsilon && need <= emptyBody + kEpsilon) break;
                next = ahead(0);
            }
            lastRow = next->row;
            place(next->rendered, y);
            y += next->rendered.height;
            placedBody = true;
            ahead_.pop_front();
            continue;
        }
        if (placedBody && next->rendered.height > emptyBody + kEpsilon) {
            // It will be cut anyway: start it here, under what opened it, when its top fits.
            Band::Rendered rest = next->rendered;
            Band::Rendered part = splitOff(rest, std::max(available, 0.0));
            // splitOff keeps a top item of any height, so the cut is checked again here. It was
            // made on a copy: when it does not fit, the band goes uncut to the next page.
            const bool fits = !part.items.empty() &&
                              std::all_of(part.items.begin(), part.items.end(), [&](const PageItem& item) {
                                  return itemBottom(item) <= available + kEpsilon;
                              });
            if (fits) {
                place(part, y);
                next->rendered = std::move(rest);
                if (next->rendered.items.empty()) ahead_.pop_front();
            }
        } else if (!placedBody) {
            // Taller than an empty page: print what fits and carry the rest over.
            Band::Rendered part = splitOff(next->rendered, std::max(available, 0.0));
            if (part.items.empty() && available <= kEpsilon) {
                // Not even a header-free page would hold it: place it whole rather than loop.
                place(next->rendered, y);
                ahead_.pop_front();
            } else {
                place(part, y);
                if (next->rendered.items.empty()) ahead_.pop_front();
            }
        }
        break;
    }

    Band::Rendered footer = renderBand(report_.pageFooter(), lastRow);
    place(footer, report_.pageSize().height() - m.bottom() - footerHeight);

    // Looks one band further so that the last page is marked complete at once, instead of a later
    // call adding a page with no body.
    if (!ahead(0)) {
        queue_.clear();
        finished_ = true;
    }
    pages.pages.push_back(std::move(page));
    pages.complete = finished_;
    return true;
}

// Between pages this is the row of the band rendered last, which may belong to a band not yet
// placed.
QVariant LayoutEngine::currentValue(const QString& field) const {
    RenderContext ctx{&fieldIndex_, current_.get(), pageNumber_, printTime_, report_.locale()};
    return ctx.value(field);
}

} // namespace report
