/*
 * Writes several runs into one PDF through a staged file. The overload taking a name stages the
 * file, lets the other one draw and finish it, and commits only after that succeeded; file errors
 * come out as ReportError.
 */
#include "report/PagesPdf.h"

#include "files/FileError.h"
#include "files/StagedFile.h"
#include "report/PagePainter.h"
#include "report/ReportError.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <cerrno>

namespace report {
namespace {

QPageLayout layoutFor(const QSizeF& mm) {
    // The paper size is given upright and turned by the orientation: 297 x 210 becomes 210 x 297
    // in landscape.
    const bool landscape = mm.width() > mm.height();
    const QSizeF portrait = landscape ? mm.transposed() : mm;
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

} // namespace

void writePagesPdf(const std::vector<const PageList*>& runs, const QString& fileName) {
    try {
        files::StagedFile file(fileName);
        writePagesPdf(runs, file);
        file.commit();
    } catch (const files::FileError& e) {
        throw ReportError(e.what());
    }
}

void writePagesPdf(const std::vector<const PageList*>& runs, files::StagedFile& file) {
    QPdfWriter writer(&file);
    writer.setResolution(1200);
    writer.setCreator(QStringLiteral("zreport"));
    bool first = true;
    for (const PageList* run : runs)
        if (run && run->count() > 0 && first) {
            // Must be set before the painter begins, because that opens the first page with the
            // layout then in force.
            writer.setPageLayout(layoutFor(run->page(1).sizeMm));
            break;
        }
    QPainter painter;
    if (!painter.begin(&writer))
        throw files::FileError(file.destination(), file.failure() ? file.failure() : EIO);
    const double pxPerMm = writer.logicalDpiX() / 25.4;
    // Counted up front, since "%2" on the first page already needs the total.
    int total = 0;
    for (const PageList* run : runs)
        if (run) total += run->count();
    int number = 0;
    for (const PageList* run : runs) {
        if (!run) continue;
        for (int n = 1; n <= run->count(); ++n) {
            // The first page is already open; the others need their layout set before newPage,
            // which applies it.
            if (!first) {
                writer.setPageLayout(layoutFor(run->page(n).sizeMm));
                writer.newPage();
            }
            first = false;
            // One document: its pages are numbered through, whichever run laid them out.
            Page page = run->page(n);
            page.number = ++number;
            PagePainter::paint(painter, page, pxPerMm, QPointF(0, 0), total);
        }
    }
    painter.end(); // the writer reports no failed write: the file keeps the first one
    file.finish();
}

} // namespace report
