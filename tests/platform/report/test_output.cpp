/*
 * Prints reports to a PDF file or through a printer and checks what comes out, or that nothing
 * does. Print reads its settings from the report's fields, so a test sets device, file and
 * permissions before the call. A callback given to setPrintDialog answers for the user: it
 * receives the printer and the page range, may change both, and its result says whether to go on.
 * Finished PDFs are read back with the command-line tools pdfinfo and pdftotext, so those must be
 * installed.
 */
#include "RecordingPrinter.h"
#include "ReportFixture.h"
#include "report/ReportError.h"

#include <QApplication>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace report;

namespace {

class Output : public ::testing::Test {
protected:
    void SetUp() override {
        fixture::ensureApp();
        // A fatal failure in SetUp keeps the test body from running, so no test writes to a
        // directory that could not be created.
        ASSERT_TRUE(dir.isValid());
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

// Returns an empty string when the program cannot start, runs over 60 seconds or exits with a
// nonzero code. A missing tool therefore shows up as missing text in the calling test.
QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Cuts the six characters of "Pages:" and the padding after them, so "Pages:   4" gives 4. The
// result is -1 when no such line exists, also after a failed run, and so cannot match a real
// count.
int pdfPages(const QString& file) {
    const QString info = run("pdfinfo", {file});
    for (const QString& line : info.split('\n'))
        if (line.startsWith("Pages:")) return line.mid(6).trimmed().toInt();
    return -1;
}

// Page counts from 1. The same number as first and last page limits the text to that page, and the
// final "-" sends it to standard output, where run collects it.
QString pdfText(const QString& file, int page) {
    return run("pdftotext", {"-f", QString::number(page), "-l", QString::number(page), "-layout", file, "-"});
}

TEST_F(Output, PdfFileHasTheSamePagesAndTextsAsThePageList) {
    auto b = fixture::build(fixture::manyRows(200));
    Report& r = *b.report;
    r.DeviceType = "PDFFile";
    r.TextFileName = path("Report.pdf");
    r.ShowPrintDialog = false;
    ASSERT_TRUE(r.Print());
    const PageList& pages = r.pages();
    // Without this the count could be that of an unfinished layout, and the comparisons below
    // would prove little.
    ASSERT_TRUE(pages.complete);
    EXPECT_EQ(pdfPages(r.TextFileName), pages.count());
    for (int p = 1; p <= pages.count(); ++p) {
        const QString text = pdfText(r.TextFileName, p);
        for (const auto& t : fixture::texts(pages, p))
            EXPECT_TRUE(text.contains(t.text)) << p << " " << t.text.toStdString();
    }
    const QString last = pdfText(r.TextFileName, pages.count());
    // arg replaces both %1 marks with the same number, so a report of 5 pages must end with
    // "Página 5 de 5".
    EXPECT_TRUE(last.contains(QString("Página %1 de %1").arg(pages.count())));
    EXPECT_TRUE(last.contains("100,000"));
}

TEST_F(Output, PdfPageHasThePaperSizeOfTheReport) {
    auto b = fixture::build(fixture::smallData());
    // True gives landscape: the size expected below has the longer side as its width.
    b.report->setA4(true);
    b.report->DeviceType = "PDFFile";
    b.report->TextFileName = path("landscape.pdf");
    b.report->Print();
    const QString info = run("pdfinfo", {b.report->TextFileName});
    // 297 x 210 mm is 841.89 x 595.28 points.
    EXPECT_TRUE(info.contains("842 x 595 pts")) << info.toStdString();
}

TEST_F(Output, UnwritablePdfFileRaises) {
    auto b = fixture::build(fixture::smallData());
    b.report->DeviceType = "PDFFile";
    b.report->TextFileName = path("no/such/folder/x.pdf");
    EXPECT_THROW(b.report->Print(), ReportError);
    // The same report is used again after a failed Print, which must not stop the next call from
    // raising.
    b.report->TextFileName.clear();
    EXPECT_THROW(b.report->Print(), ReportError);
    b.report->DeviceType = "Plotter";
    EXPECT_THROW(b.report->Print(), ReportError);
}

TEST_F(Output, PrinterDialogChoosesRangeAndCopies) {
    auto b = fixture::build(fixture::manyRows(200));
    Report& r = *b.report;
    const QString file = path("printed.pdf");
    PrintRange offered;
    r.setPrintDialog([&](QPrinter& printer, PrintRange& range) {
        // Copied before the edits below, because range is a reference and would otherwise show the
        // answer instead of the offer.
        offered = range;
        // With an output file set, QPrinter writes there instead of to a device, so the test needs
        // no real printer.
        printer.setOutputFileName(file);
        range.fromPage = 2;
        range.toPage = 3;
        range.copies = 2;
        return true;
    });
    r.DeviceType = "Printer";
    r.AllowPrintToFile = true;
    r.ShowPrintDialog = true;
    ASSERT_TRUE(r.Print());
    // Asked before the layout: the page count was not known yet.
    EXPECT_EQ(offered.maxPage, PrintRange::kPagesNotYetKnown);
    EXPECT_TRUE(offered.allowPrintToFile);
    // Pages 2 to 3 are two pages, and two copies make four. This is fatal because the checks below
    // read each of the four.
    ASSERT_EQ(pdfPages(file), 4);
    const QString pages[] = {pdfText(file, 1), pdfText(file, 2), pdfText(file, 3), pdfText(file, 4)};
    const int count = r.pages().count();
    // The order 2, 3, 2, 3 means whole sets are repeated, not single pages. The footers keep the
    // report's own numbers and full total even though only part of it is printed.
    EXPECT_TRUE(pages[0].contains(QString("Página 2 de %1").arg(count)));
    EXPECT_TRUE(pages[1].contains(QString("Página 3 de %1").arg(count)));
    EXPECT_TRUE(pages[2].contains(QString("Página 2 de %1").arg(count)));
    EXPECT_TRUE(pages[3].contains(QString("Página 3 de %1").arg(count)));
}

TEST_F(Output, ThePrinterOffersTheReportsFileAndPrintsOnOneSideUnlessAsked) {
    struct Case {
        bool allowFile;
        bool duplex;
        QString offered; // the file "Print to File" offers
        QPrinter::DuplexMode sides;
    } cases[] = {{true, false, "/home/u/Documents/Report.pdf", QPrinter::DuplexNone},
                 {false, false, QString(), QPrinter::DuplexNone},
                 {true, true, "/home/u/Documents/Report.pdf", QPrinter::DuplexLongSide}};
    for (const Case& c : cases) {
        auto b = fixture::build(fixture::smallData());
        // A printer whose own default is both sides of the paper.
        b.report->setPrinterFactory(testsupport::duplexPrinter);
        PrintRange asked;
        // No case expects DuplexAuto, so if the callback never ran, the comparison at the end
        // would fail.
        QPrinter::DuplexMode duplex = QPrinter::DuplexAuto;
        b.report->setPrintDialog([&](QPrinter& printer, PrintRange& range) {
            asked = range;
            duplex = printer.duplex();
            return false;
        });
        b.report->DeviceType = "Printer";
        b.report->AllowPrintToFile = c.allowFile;
        b.report->Duplex = c.duplex;
        b.report->TextFileName = "/home/u/Documents/Report.pdf";
        EXPECT_FALSE(b.report->Print());
        EXPECT_EQ(asked.allowPrintToFile, c.allowFile);
        // In the second case TextFileName is set but printing to a file is not allowed, so the
        // name offered must be empty.
        EXPECT_EQ(asked.fileName, c.offered);
        EXPECT_EQ(duplex, c.sides);
    }
}

// The standard dialog keeps the printer chosen and offers the report's file for "Print to File".
TEST_F(Output, TheStandardPrintDialogOffersTheReportsFile) {
    auto b = fixture::build(fixture::smallData());
    b.report->DeviceType = "Printer";
    b.report->AllowPrintToFile = true;
    b.report->TextFileName = path("Report.pdf");
    QString offered;
    bool shown = false;
    // Must be queued before Print, which blocks while the dialog is open. The timer then fires
    // inside the dialog's own event loop, the only place where the test can reach it.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        shown = true;
        // Finds the field by the object name it has inside Qt's dialog. If there is none, offered
        // stays empty and the comparison below fails.
        if (auto* file = dialog->findChild<QLineEdit*>("filename")) offered = file->text();
        // Closes the dialog as a cancel, which lets Print return false.
        dialog->reject();
    });
    EXPECT_FALSE(b.report->Print());
    ASSERT_TRUE(shown);
    EXPECT_EQ(offered, b.report->TextFileName);
    EXPECT_FALSE(QFile::exists(b.report->TextFileName));
}

TEST_F(Output, CancellingThePrintDialogPrintsNothing) {
    auto b = fixture::build(fixture::smallData());
    const QString file = path("cancelled.pdf");
    b.report->setPrintDialog([&](QPrinter& printer, PrintRange&) {
        // Names a file before cancelling, so that any output would land where the test looks for
        // it.
        printer.setOutputFileName(file);
        return false;
    });
    int runs = 0;
    b.report->beforePrint = [&](Report&) { ++runs; };
    b.report->DeviceType = "Printer";
    // File output is allowed here, so the cancel alone can be the reason that nothing is printed.
    b.report->AllowPrintToFile = true;
    EXPECT_FALSE(b.report->Print());
    EXPECT_FALSE(QFile::exists(file));
    // The dialog came first: a cancel laid out nothing.
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(b.report->layoutStarted());
    EXPECT_EQ(b.report->pages().count(), 0);
}

TEST_F(Output, PrintingToAFileNeedsPermission) {
    auto b = fixture::build(fixture::smallData());
    const QString file = path("forbidden.pdf");
    b.report->setPrintDialog([&](QPrinter& printer, PrintRange& range) {
        EXPECT_FALSE(range.allowPrintToFile);
        // Picks a file despite the ban and then accepts, so Print itself has to refuse after the
        // callback returns. It must throw, not just return false as for a cancel.
        printer.setOutputFileName(file);
        return true;
    });
    b.report->DeviceType = "Printer";
    b.report->AllowPrintToFile = false;
    EXPECT_THROW(b.report->Print(), ReportError);
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(Output, WithoutPrintDialogTheDialogIsNotAsked) {
    auto b = fixture::build(fixture::smallData());
    bool asked = false;
    b.report->setPrintDialog([&](QPrinter&, PrintRange&) {
        asked = true;
        // If the callback were called by mistake, this would cancel the job, and asked would still
        // record the call.
        return false;
    });
    b.report->DeviceType = "Printer";
    b.report->ShowPrintDialog = false;
    // With no printer installed the default printer may not open; either way no dialog is shown.
    try {
        b.report->Print();
    } catch (const ReportError&) {
    }
    EXPECT_FALSE(asked);
}

} // namespace
