#pragma once
#include <QAbstractScrollArea>
#include <QPointer>

namespace report {

class Report;

// Shows the pages of a report one at a time, at a zoom, while they are being laid out.
// The scroll bars (verticalScrollBar(), horizontalScrollBar()) move within the page shown; their
// single step is the scroll increment. Keys: Page Up/Down walk through the page and on to the
// previous/next one, Ctrl+Home/Ctrl+End go to the first/last page, Home/End to the top/bottom.
class Viewer : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum class ZoomSetting { PageWidth, WholePage, Percentage };

    explicit Viewer(QWidget* parent = nullptr);
    ~Viewer() override;

    // The report whose pages are shown (not owned). Its runs (PrintToDevices) appear here.
    void setReport(Report* report);
    Report* report() const { return report_; }

    void firstPage();
    void priorPage();
    void nextPage();
    // Goes to the real last page, laying out the pages still missing first.
    void lastPage();
    // Goes to page `n` (from 1); numbers past the pages laid out so far lay them out first; the number
    // is then kept within the pages that exist.
    void gotoPage(int n);
    // The page shown, from 1; 0 when there is none yet.
    int absolutePageNo() const { return page_; }
    // Pages laid out so far.
    int pageCount() const;
    bool pageCountFinal() const;
    QString status() const { return status_; }

    // Prints the viewed report through the report's print path (print dialog when it asks for one).
    bool print();

    void setZoomSetting(ZoomSetting z);
    ZoomSetting zoomSetting() const { return zoom_; }
    // Fixed zoom; 100 is real size at the screen's resolution. Sets the zoom setting to Percentage.
    void setZoomPercentage(int percent);
    // The zoom in effect, in percent (computed for page width and whole page).
    int zoomPercentage() const;
    // Screen pixels per millimetre of paper at the current zoom.
    double pixelsPerMm() const;
    // Space around the page, in pixels.
    int pageSpacing() const { return spacing_; }
    int clientHeight() const;
    // The rectangle of the page in viewport coordinates.
    QRect pageRect() const;

signals:
    void pageChanged(int page);
    void statusChanged(const QString& status);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void showPage(int n);
    void onLayoutStarted();
    void onPageAdded(int count);
    void onLayoutFinished(int count);
    void onLayoutFailed(const QString& message);
    void updateScrollBars();
    void updateStatus();
    QSizeF pageSizeMm() const;

    QPointer<Report> report_;
    int page_ = 0;
    ZoomSetting zoom_ = ZoomSetting::PageWidth;
    int percent_ = 100;
    int spacing_ = 30;
    QString status_;
    QString failure_;
};

} // namespace report
