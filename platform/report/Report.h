#pragma once
#include "report/Band.h"
#include "report/DataPipeline.h"
#include "report/Group.h"
#include "report/Page.h"
#include "report/PrintRange.h"

#include <QLocale>
#include <QMarginsF>
#include <QObject>
#include <QTimer>

class QPrinter;

namespace files {
class StagedFile;
}

namespace report {

class LayoutEngine;

// A banded report: page setup, bands and groups, a data pipeline, and the devices it prints to.
// Running it lays the rows out into a page list that every device draws, page by page.
class Report : public QObject {
    Q_OBJECT
public:
    explicit Report(QObject* parent = nullptr);
    ~Report() override;

    // --- page setup (millimetres) ---
    void setPageSize(QSizeF mm) { pageSize_ = mm; }
    QSizeF pageSize() const { return pageSize_; }
    void setA4(bool landscape = false) { pageSize_ = landscape ? QSizeF(297, 210) : QSizeF(210, 297); }
    void setMargins(const QMarginsF& mm) { margins_ = mm; }
    QMarginsF margins() const { return margins_; }
    // Width between the left and right margins.
    double printableWidth() const { return pageSize_.width() - margins_.left() - margins_.right(); }

    // --- bands ---
    Band& pageHeader() { return pageHeader_; }
    Band& detail() { return detail_; }
    Band& summary() { return summary_; }
    Band& pageFooter() { return pageFooter_; }
    // Adds a group level inside the existing ones (the first group added is the outermost).
    Group& addGroup(const QString& breakField);
    const std::vector<std::unique_ptr<Group>>& groups() const { return groups_; }
    // The first component called `name` in any band, or nullptr.
    Component* findComponent(const QString& name) const;
    template <class T> T* find(const QString& name) const { return dynamic_cast<T*>(findComponent(name)); }

    // --- data and environment ---
    void setPipeline(DataPipeline* p) { pipeline_ = p; } // not owned; may be null (no rows)
    DataPipeline* pipeline() const { return pipeline_; }
    void setLocale(const QLocale& l) { locale_ = l; }
    QLocale locale() const { return locale_; }
    // Fixes the print date and time (otherwise each run takes the current instant).
    void setPrintDateTime(const QDateTime& dt) { fixedPrintTime_ = dt; }
    // The value of `field` in the row being printed (for before-print events); invalid outside a run.
    QVariant fieldValue(const QString& field) const;

    // Runs before each run of the report.
    std::function<void(Report&)> beforePrint;

    // --- output, as set by the caller before each run ---
    QString DeviceType = QStringLiteral("Screen"); // "Screen", "Printer" or "PDFFile"
    bool AllowPrintToFile = false;
    QString TextFileName;        // target of "PDFFile"; the file "Printer" offers when printing to a file
    bool Duplex = false;         // both sides of the paper (long edge); otherwise one side, whatever the printer's default
    bool ShowPrintDialog = true; // for "Printer"
    // Runs the report to DeviceType and returns when done ("Screen": as PrintToDevices). Returns false
    // when the user cancelled the print dialog, which "Printer" shows before any layout. Raises ReportError when the output cannot be written.
    bool Print();
    // Starts a run into the attached screen devices: the first page is laid out before it returns, the
    // rest follow from the event loop.
    void PrintToDevices();
    // The dialog used by "Printer" (the standard one unless replaced; tests inject answers).
    void setPrintDialog(PrintDialogHook hook) { printDialog_ = std::move(hook); }
    // Makes the printer "Printer" starts from: the default printer unless replaced (tests hand one whose
    // own defaults they choose, as a plant's printer set to print both sides).
    using PrinterFactory = std::function<std::unique_ptr<QPrinter>()>;
    void setPrinterFactory(PrinterFactory factory) { printerFactory_ = std::move(factory); }
    static void setDefaultPrintDialog(PrintDialogHook hook);

    // --- incremental layout ---
    // Starts a new run: fires beforePrint, clears the page list, reads the first row.
    void startLayout();
    // Lays out the next page; returns false (and adds nothing) when the run is complete.
    bool layoutNextPage();
    // Lays out every remaining page (starting a run when none is going on).
    void layoutAll();
    bool layoutComplete() const { return pages_.complete; }
    // Stops laying out further pages from the event loop (the window showing them went); the pages
    // laid out so far remain, the run stays incomplete.
    void stopLayout() { backgroundTimer_.stop(); }
    // Pages are still being laid out from the event loop.
    bool layoutRunning() const { return backgroundTimer_.isActive(); }
    bool layoutStarted() const { return started_; }
    const PageList& pages() const { return pages_; }

    // --- drawing the page list ---
    // Prints the laid-out pages (completing the run first) to the printer chosen in the print dialog
    // when ShowPrintDialog, else to the default printer. Returns false when cancelled.
    bool printPages();
    // Draws pages [from, to] (from 1) of the laid-out run onto `printer`, `copies` times.
    void printPagesTo(QPrinter& printer, int from, int to, int copies);
    // Writes every page of the laid-out run as a PDF file, whole or not at all; raises ReportError (the
    // file and the system's reason) when it cannot be written.
    void writePdf(const QString& fileName);
    // The same into FILE, finished but not yet renamed (a set of outputs renames them together); raises
    // files::FileError.
    void writePdf(files::StagedFile& file);

signals:
    void layoutStartedSignal();
    void pageAdded(int pageCount);
    void layoutFinished(int pageCount);
    // A run driven from the event loop failed; the pages laid out so far remain.
    void layoutFailed(const QString& message);

private:
    // The print dialog (when ShowPrintDialog) on `range`; false when the user cancelled.
    bool askPrintDialog(QPrinter& printer, PrintRange& range);
    // Prints the chosen range of the laid-out pages (cut to the pages there are).
    void printChosen(QPrinter& printer, const PrintRange& range);
    void backgroundStep();
    std::unique_ptr<QPrinter> makePrinter() const;
    void configurePrinter(QPrinter& printer) const;

    QSizeF pageSize_{210, 297};
    QMarginsF margins_{6.35, 6.35, 6.35, 6.35};
    Band pageHeader_{BandKind::PageHeader};
    Band detail_{BandKind::Detail};
    Band summary_{BandKind::Summary};
    Band pageFooter_{BandKind::PageFooter};
    std::vector<std::unique_ptr<Group>> groups_;
    DataPipeline* pipeline_ = nullptr;
    QLocale locale_;
    QDateTime fixedPrintTime_;
    PrintDialogHook printDialog_;
    PrinterFactory printerFactory_;
    PageList pages_;
    std::unique_ptr<LayoutEngine> engine_;
    bool started_ = false;
    QTimer backgroundTimer_;
};

} // namespace report
