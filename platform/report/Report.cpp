/*
 * Runs a report as a list of pages and sends them to the screen, a printer or a PDF file.
 * startLayout clears the list and prepares the engine, layoutNextPage appends one page and signals
 * it, and layoutAll or the zero-interval timer repeats that until the list is complete. Printer
 * and PDF output finish the list first and then draw it through drawPages. Print begins a new run
 * once its own checks pass, while printPages and writePdf reuse the run at hand.
 */
#include "report/Report.h"

#include "report/LayoutEngine.h"
#include "report/PagePainter.h"
#include "report/ReportError.h"
#include "files/FileError.h"
#include "files/StagedFile.h"

#include <QPageLayout>
#include <cerrno>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

namespace report {
namespace {

// Returned by reference so that setDefaultPrintDialog can assign it; the hook is empty until then,
// which askPrintDialog tests for.
PrintDialogHook& defaultDialog() {
    static PrintDialogHook hook;
    return hook;
}

// The size is given upright and the orientation turns it: 297 x 210 becomes a 210 x 297 page
// marked Landscape, and 210 x 297 stays as it is, marked Portrait.
QPageLayout pageLayoutFor(QSizeF mm) {
    const bool landscape = mm.width() > mm.height();
    const QSizeF portrait = landscape ? mm.transposed() : mm;
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

// Draws pages onto an open painter, one device page each.
template <class NewPage>
void drawPages(QPainter& painter, const PageList& pages, int from, int to, int copies, NewPage newPage) {
    const QPaintDevice* device = painter.device();
    // Pages are kept in millimetres, so the scale comes from the device: at 1200 dpi it is 1200 /
    // 25.4, about 47.2 pixels per millimetre.
    const double pxPerMm = device->logicalDpiX() / 25.4;
    bool first = true;
    for (int copy = 0; copy < copies; ++copy) {
        for (int n = from; n <= to; ++n) {
            // The device already has its first page open, so a break comes only between pages.
            // Pages 2 to 3 in two copies are drawn as 2, 3, 2, 3 with three breaks.
            if (!first) newPage();
            first = false;
            PagePainter::paint(painter, pages.page(n), pxPerMm, QPointF(0, 0), pages.count());
        }
    }
}

} // namespace

Report::Report(QObject* parent) : QObject(parent), engine_(std::make_unique<LayoutEngine>(*this)) {
    // With interval 0 the timer fires whenever the event loop has no other events waiting, so one
    // page is laid out per turn and the window stays responsive.
    backgroundTimer_.setInterval(0);
    connect(&backgroundTimer_, &QTimer::timeout, this, &Report::backgroundStep);
}

// Defined here because LayoutEngine is only forward-declared in the header, and unique_ptr needs
// the full type to delete it.
Report::~Report() = default;

Group& Report::addGroup(const QString& breakField) {
    groups_.push_back(std::make_unique<Group>(breakField));
    return *groups_.back();
}

// With duplicate names the first match wins: the four fixed bands in the order listed, then the
// groups from the outermost in, header before footer.
Component* Report::findComponent(const QString& name) const {
    std::vector<const Band*> bands{&pageHeader_, &detail_, &summary_, &pageFooter_};
    for (const auto& g : groups_) {
        bands.push_back(&g->header());
        bands.push_back(&g->footer());
    }
    for (const Band* b : bands)
        if (Component* c = b->find(name)) return c;
    return nullptr;
}

QVariant Report::fieldValue(const QString& field) const {
    return engine_->currentValue(field);
}

void Report::setDefaultPrintDialog(PrintDialogHook hook) {
    defaultDialog() = std::move(hook);
}

void Report::startLayout() {
    backgroundTimer_.stop();
    started_ = true;
    // The list is emptied before the signal, so listeners find no pages of the previous run.
    // beforePrint then runs ahead of the engine's start, so its changes to the report are in place
    // when the engine starts.
    pages_.pages.clear();
    pages_.complete = false;
    emit layoutStartedSignal();
    if (beforePrint) beforePrint(*this);
    engine_->start();
    engine_->setPrintTime(fixedPrintTime_);
}

bool Report::layoutNextPage() {
    if (!started_) startLayout();
    if (!engine_->nextPage(pages_)) return false;
    // pageAdded comes before layoutFinished, so a listener has heard of the last page by the time
    // it learns that the count is final.
    emit pageAdded(pages_.count());
    if (pages_.complete) {
        backgroundTimer_.stop();
        emit layoutFinished(pages_.count());
    }
    return true;
}

// Calling this on a complete run adds nothing and keeps the pages, which lets each output method
// call it first without checking.
void Report::layoutAll() {
    backgroundTimer_.stop();
    if (!started_) startLayout();
    while (layoutNextPage()) {
    }
}

void Report::backgroundStep() {
    try {
        if (!layoutNextPage()) backgroundTimer_.stop();
    } catch (const std::exception& e) {
        // Nothing may escape into the event loop; the viewer shows the message.
        backgroundTimer_.stop();
        emit layoutFailed(QString::fromStdString(e.what()));
    }
}

// The first page is laid out in the caller's own call, so an error there reaches the caller as an
// exception; errors on later pages arrive through layoutFailed.
void Report::PrintToDevices() {
    startLayout();
    layoutNextPage();
    if (!pages_.complete) backgroundTimer_.start();
}

bool Report::Print() {
    if (DeviceType == u"Screen") {
        PrintToDevices();
        return true;
    }
    if (DeviceType == u"Printer") {
        // The dialog comes first, so a cancel costs no layout; the page count is not known yet.
        const std::unique_ptr<QPrinter> made = makePrinter();
        QPrinter& printer = *made;
        configurePrinter(printer);
        PrintRange range;
        range.maxPage = PrintRange::kPagesNotYetKnown;
        // The range starts out open-ended, so an untouched dialog means the whole report;
        // printChosen cuts it to the real count after layout.
        range.toPage = range.maxPage;
        if (!askPrintDialog(printer, range)) return false;
        // An explicit new run is needed, because layoutAll alone would keep the pages of an
        // earlier one.
        startLayout();
        layoutAll();
        printChosen(printer, range);
        return true;
    }
    if (DeviceType == u"PDFFile") {
        if (TextFileName.isEmpty()) throw ReportError("No file name was given for the PDF output.");
        startLayout();
        layoutAll();
        writePdf(TextFileName);
        return true;
    }
    throw ReportError("Unknown device type: " + DeviceType.toStdString());
}

std::unique_ptr<QPrinter> Report::makePrinter() const {
    if (printerFactory_) return printerFactory_();
    return std::make_unique<QPrinter>(QPrinter::HighResolution);
}

void Report::configurePrinter(QPrinter& printer) const {
    printer.setFullPage(true);
    printer.setPageLayout(pageLayoutFor(pageSize_));
    printer.setDuplex(Duplex ? QPrinter::DuplexLongSide : QPrinter::DuplexNone);
}

// The file settings are filled in even when no dialog is shown. A hook set on this report goes
// before the default shared by all reports, and the standard dialog comes last.
bool Report::askPrintDialog(QPrinter& printer, PrintRange& range) {
    range.allowPrintToFile = AllowPrintToFile;
    range.fileName = AllowPrintToFile ? TextFileName : QString();
    if (!ShowPrintDialog) return true;
    PrintDialogHook hook = printDialog_ ? printDialog_ : defaultDialog() ? defaultDialog() : standardPrintDialog();
    return hook(printer, range);
}

// Layout comes before the dialog here, unlike in Print, so the dialog can offer the real page
// count.
bool Report::printPages() {
    layoutAll();
    const std::unique_ptr<QPrinter> made = makePrinter();
    QPrinter& printer = *made;
    configurePrinter(printer);
    PrintRange range;
    range.maxPage = pages_.count();
    range.toPage = pages_.count();
    if (!askPrintDialog(printer, range)) return false;
    printChosen(printer, range);
    return true;
}

void Report::printChosen(QPrinter& printer, const PrintRange& range) {
    // Tested after the dialog, since the dialog may have pointed the printer at a file.
    if (!AllowPrintToFile && !printer.outputFileName().isEmpty())
        throw ReportError("Printing to a file is not allowed for this report.");
    // With 5 pages, a choice of 3 to 9 prints 3 to 5, and 3 to 1 prints page 3 alone, because the
    // end is never below the start.
    const int from = std::clamp(range.fromPage, 1, pages_.count());
    const int to = std::clamp(range.toPage, from, pages_.count());
    printPagesTo(printer, from, to, std::max(1, range.copies));
}

void Report::printPagesTo(QPrinter& printer, int from, int to, int copies) {
    layoutAll();
    // Copies are drawn here so that a file or a printer without its own copy count gets them all.
    printer.setCopyCount(1);
    QPainter painter;
    if (!painter.begin(&printer)) {
        const QString target =
            printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName();
        throw ReportError("Cannot print to " + target.toStdString());
    }
    drawPages(painter, pages_, from, to, copies, [&] { printer.newPage(); });
    if (!painter.end()) throw ReportError("Printing failed.");
}

void Report::writePdf(const QString& fileName) {
    try {
        files::StagedFile file(fileName);
        writePdf(file);
        // Reached only when the whole PDF was written; an exception on the way skips the commit.
        file.commit();
    } catch (const files::FileError& e) {
        throw ReportError(e.what());
    }
}

void Report::writePdf(files::StagedFile& file) {
    layoutAll();
    {
        // The writer reports no failed write: the file keeps the first one, and finish() raises it.
        QPdfWriter writer(&file);
        writer.setPageLayout(pageLayoutFor(pageSize_));
        writer.setResolution(1200);
        writer.setCreator(QStringLiteral("zreport"));
        QPainter painter;
        // When the file recorded no error code of its own, EIO stands in, so the exception still
        // carries a system reason.
        if (!painter.begin(&writer)) throw files::FileError(file.destination(), file.failure() ? file.failure() : EIO);
        drawPages(painter, pages_, 1, pages_.count(), 1, [&] { writer.newPage(); });
        painter.end();
    }
    // The inner block has ended, so painter and writer are destroyed and their output is in the
    // file before it is finished. Renaming is left to the caller's commit.
    file.finish();
}

} // namespace report
