// Report engine benchmarks. Prints one line per figure:
//   layout+pdf of N grouped rows against drawing every laid-out item straight onto QPdfWriter (ratio;
//   best of interleaved rounds, both files' page texts compared)
//   time to the first page laid out and painted in the viewer (ms)
//   memory held by the laid-out pages of N rows (figure only)
// Usage: bench_report [--quick] [--pdf FILE]   (--quick: 10x smaller sizes; --pdf: also write a sample)
#include "report/CheckBox.h"
#include "report/DBCalc.h"
#include "report/DBText.h"
#include "report/Image.h"
#include "report/Label.h"
#include "report/Line.h"
#include "report/Memo.h"
#include "report/MemoryPipeline.h"
#include "report/PagePainter.h"
#include "report/Report.h"
#include "report/Shape.h"
#include "report/SystemVariable.h"
#include "report/TextMetrics.h"
#include "report/Viewer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

using namespace report;

namespace {

std::unique_ptr<MemoryPipeline> makeRows(int n) {
    auto p = std::make_unique<MemoryPipeline>(
        QStringList{"SEQUENCIAL_LINHA", "DESCRICAO_LINHA", "SEQUENCIAL_PRODUTO", "CODIGO_PRODUTO",
                    "DESCRICAO_PRODUTO", "RAZAO_SOCIAL", "CAIXAS", "PESO", "VALOR_UNITARIO", "VALOR_TOTAL"});
    for (int i = 0; i < n; ++i) {
        const int line = i / 500;
        const int product = i / 25;
        const double peso = 18.0 + (i % 13) * 1.37;
        const double unit = 21.5 + (i % 7) * 0.85;
        // The values follow the order of the field names given to the constructor. The total is
        // computed from the same weight and price, so row 0 holds 18.0 * 21.5 = 387.
        p->addRow({line, QString("LINHA %1 - CORTES BOVINOS RESFRIADOS").arg(line), product, 10000 + product,
                   QString("PRODUTO %1 CORTE ESPECIAL EMBALADO A VACUO").arg(product),
                   QString("FORNECEDOR %1 LTDA").arg(i % 17), 1 + i % 4, peso, unit, peso * unit});
    }
    return p;
}

// Adds a right-aligned field at the top of a band. The band keeps the object and the caller gets a
// reference for further settings. With blank set, a zero prints as nothing.
DBText& numberCell(Band& b, const QString& name, const QString& field, double left, double width,
                   const QString& mask, bool blank, double size = 7) {
    auto& t = b.add<DBText>(name, field);
    t.setGeometry(left, 0, width, 3.5);
    t.setAlignment(Qt::AlignRight);
    t.setDisplayFormat(mask);
    t.setBlankWhenZero(blank);
    t.setFont("Arial", size);
    return t;
}

// The counterpart of numberCell for totals: a bold DBCalc over the field, placed slightly lower.
// Group footers and the summary both use it, and the returned reference lets a caller chain
// setBlankWhenZero.
DBCalc& sumCell(Band& b, const QString& name, const QString& field, double left, double width,
                const QString& mask) {
    auto& t = b.add<DBCalc>(name, field);
    t.setGeometry(left, 0.5, width, 3.5);
    t.setAlignment(Qt::AlignRight);
    t.setDisplayFormat(mask);
    t.setFont("Arial", 7, true);
    return t;
}

// Places a caption by its top left corner only, with zero width and height. Callers that align it
// right set a full geometry afterwards, since right alignment needs a box with a right edge.
Label& label(Band& b, const QString& name, const QString& caption, double left, double top, double size,
             bool bold = false, bool italic = false) {
    auto& l = b.add<Label>(name, caption);
    l.setGeometry(left, top, 0, 0);
    l.setFont("Arial", size, bold, italic);
    return l;
}

// A stock listing: header with filters, product lines and products as groups, totals.
std::unique_ptr<Report> makeReport(DataPipeline* data) {
    auto r = std::make_unique<Report>();
    r->setA4();
    // A fixed locale, so the output does not vary with the machine's own settings.
    r->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // The report gets a plain pointer and the caller keeps ownership, so the pipeline must outlive
    // the report.
    r->setPipeline(data);
    Band& h = r->pageHeader();
    h.setHeight(62.18);
    auto& title = h.add<Label>("ppLabel1", "Estoque Físico Valorizado Sintético");
    title.setGeometry(59.80, 12.97, 136.0, 6);
    title.setFont("Arial", 14, true);
    title.setAlignment(Qt::AlignRight);
    // The box keeps its 136 mm width, so the title stays aligned to the right edge at 59.80 + 136
    // = 195.80.
    title.setAutoSize(false);
    h.add<Line>("ppLine3").setGeometry(0, 19.58, 197.3, 0);
    const char* captions[] = {"Empresa:", "Linha:", "Câmara:", "Contrato:", "Tipo Conservação:", "Produto:"};
    const double tops[] = {21.43, 25.14, 28.84, 32.54, 36.25, 39.95};
    // captions and tops are read in parallel and must both have six entries. Each caption ends at
    // 24.61 and its value starts at 25.40, leaving a gap of 0.79 between them.
    for (int i = 0; i < 6; ++i) {
        auto& c = label(h, QString("cap%1").arg(i), captions[i], 0, tops[i], 8, false, true);
        c.setGeometry(0, tops[i], 24.61, 3.5);
        c.setAlignment(Qt::AlignRight);
        label(h, QString("val%1").arg(i), "0 - <Todos>", 25.40, tops[i], 8);
    }
    auto& sif = h.add<Memo>("MemoSIF1");
    sif.setGeometry(121.97, 36.25, 72.76, 3.5);
    sif.setFont("Arial", 8);
    sif.setText("<Todos>");
    auto& chk = h.add<CheckBox>("ppchk");
    chk.setGeometry(114.04, 45.24, 5.56, 5.03);
    chk.setChecked(true);
    label(h, "capChk", "Listar Somente Caixas em Câmaras Disponíveis para Venda", 118.27, 46.3, 8);
    // The picture is generated in memory, so the benchmark needs no image file and still has an
    // image to draw on the page.
    QImage logo(120, 60, QImage::Format_RGB32);
    logo.fill(QColor(40, 90, 160));
    auto& image = h.add<Image>("ppImage2");
    image.setGeometry(0, 2, 40, 15);
    image.setPicture(logo);
    auto& box = h.add<Shape>("boxCodigo");
    box.setGeometry(182.83, 51.68, 14.55, 5.03);
    // Without a border the box takes the no-pen branch in drawDirect.
    box.setBorder(false);
    label(h, "lblCodigo", "EST026", 184.50, 52.47, 10, true);
    h.add<Line>("ppLine4").setGeometry(0, 56.64, 197.3, 0);
    label(h, "t1", "Produto", 1.59, 57.42, 7, true);
    label(h, "t2", "Descrição", 13.49, 57.42, 7, true);
    const char* rightTitles[] = {"Caixas", "Valor Unit.", "Valor Total"};
    // Left and right edges of the three numeric columns; the width is their difference, 137.32 -
    // 129.38 = 7.94 for the first.
    const double rl[] = {129.38, 160.60, 183.36}, rr[] = {137.32, 173.57, 196.32};
    for (int i = 0; i < 3; ++i) {
        auto& t = label(h, QString("tr%1").arg(i), rightTitles[i], rl[i], 57.42, 7, true);
        t.setGeometry(rl[i], 57.42, rr[i] - rl[i], 3);
        t.setAlignment(Qt::AlignRight);
    }
    label(h, "tPeso", "Peso", 148.43, 57.42, 7, true);

    // The outer group, added before the product group nested in it. Its key changes every 500
    // rows.
    Group& g = r->addGroup("SEQUENCIAL_LINHA");
    g.header().setHeight(5.82);
    label(g.header(), "lblLinha", "Linha", 4.76, 0.53, 9, true);
    auto& dl = g.header().add<DBText>("DESCRICAO_LINHA", "DESCRICAO_LINHA");
    dl.setGeometry(16.40, 0.53, 180.45, 4);
    dl.setFont("Arial", 9, true);
    g.header().add<Line>("lineLinha").setGeometry(4.76, 5.3, 192.5, 0);
    g.footer().setHeight(5.29);
    // Over a full line CAIXAS adds up to 1250: the values 1 to 4 repeat 125 times in 500 rows.
    sumCell(g.footer(), "sumCx", "CAIXAS", 127.85, 9.75, "#,0;-#,0").setBlankWhenZero(true);
    sumCell(g.footer(), "sumPeso", "PESO", 140.01, 15.88, "#,0.000;-#,0.000").setBlankWhenZero(true);
    sumCell(g.footer(), "sumValor", "VALOR_TOTAL", 175.02, 21.52, "#,0.000;-#,0.000");

    // The inner group breaks every 25 rows. Only its footer is given a height and contents here.
    Group& p = r->addGroup("SEQUENCIAL_PRODUTO");
    p.footer().setHeight(4.2);
    sumCell(p.footer(), "sumCxProd", "CAIXAS", 127.85, 9.75, "#,0;-#,0");
    sumCell(p.footer(), "sumPesoProd", "PESO", 140.01, 15.88, "#,0.000;-#,0.000");

    // Repeated for every row, so its height and its number of cells weigh most on layout time and
    // memory. The cells are 3.5 high and fit in the 3.97.
    Band& d = r->detail();
    d.setHeight(3.97);
    numberCell(d, "cod", "CODIGO_PRODUTO", 0, 12.44, "", false, 6);
    auto& desc = d.add<DBText>("desc", "DESCRICAO_PRODUTO");
    desc.setGeometry(13.49, 0, 40.99, 3.5);
    desc.setFont("Arial", 6);
    auto& raz = d.add<DBText>("razao", "RAZAO_SOCIAL");
    raz.setGeometry(55.82, 0, 35.95, 3.5);
    raz.setFont("Arial", 6);
    numberCell(d, "cx", "CAIXAS", 127.99, 9.61, "#,0;-#,0", true);
    numberCell(d, "peso", "PESO", 140.01, 15.88, "#,0.000;-#,0.000", true);
    numberCell(d, "unit", "VALOR_UNITARIO", 158.80, 14.82, "#,0.000;-#,0.000", false);
    numberCell(d, "total", "VALOR_TOTAL", 175.02, 21.52, "#,0.000;-#,0.000", false);

    // Totals at the end of the report, over the same fields as the line footers and in nearly the
    // same columns.
    Band& s = r->summary();
    s.setHeight(4.76);
    s.add<Line>("sl1").setGeometry(0, 0, 197.3, 0);
    s.add<Line>("sl2").setGeometry(0, 4.5, 197.3, 0);
    sumCell(s, "totCx", "CAIXAS", 128.18, 9.42, "#,0;-#,0");
    sumCell(s, "totPeso", "PESO", 139.98, 15.91, "#,0.000;-#,0.000");
    sumCell(s, "totValor", "VALOR_TOTAL", 174.99, 21.55, "#,0.000;-#,0.000");

    Band& f = r->pageFooter();
    f.setHeight(4.76);
    f.add<Line>("fl").setGeometry(0, 0, 197.3, 0);
    label(f, "soft", "Software de Teste", 2.38, 0.5, 8);
    label(f, "emi", "Emissão", 133.62, 0.5, 8);
    // The print time changes from run to run, so the engine's file and the reference can only
    // match when both are drawn from the same laid-out pages.
    auto& dt = f.add<SystemVariable>("dt", SystemVariable::Kind::PrintDateTime);
    dt.setGeometry(145.52, 0.5, 0, 3.5);
    dt.setFont("Arial", 8);
    auto& pg = f.add<SystemVariable>("pg", SystemVariable::Kind::PageNumber);
    pg.setGeometry(160, 0.5, 36.59, 3.5);
    pg.setAlignment(Qt::AlignRight);
    pg.setFont("Arial", 8);
    return r;
}

// Reads one figure in kB from the Linux process status. The key includes its colon: for "VmRSS:" a
// line such as "VmRSS:   51200 kB" gives 51200. The result is -1 when the file cannot be opened or
// no line starts with the key.
long kbFromStatus(const char* key) {
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(int(strlen(key))).trimmed().split(' ').first().toLong();
    return -1;
}

// The reference: every item the engine lays out (texts, lines, images, boxes, check boxes) drawn at the
// same places with the same fonts, pens and page size, straight onto QPdfWriter.
void drawDirect(const PageList& pages, const QString& file) {
    QPdfWriter writer(file);
    writer.setPageSize(QPageSize(QPageSize::A4));
    // Without margins the origin is the corner of the sheet, the point from which the item
    // positions are measured.
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(1200);
    // Created after the page size, margins and resolution are set, because starting the painter
    // opens the first page with them.
    QPainter painter(&writer);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Dots per millimetre, about 47.24. It must use the same 1200 as setResolution, or everything
    // would be drawn at the wrong scale.
    const double k = 1200 / 25.4;
    // Weights are in points of 1/72 inch, so 0.75 pt becomes 0.75 / 72 * 1200 = 12.5 dots. The
    // flat cap makes a line end exactly at its end points.
    const auto pen = [k](double weightPt) {
        QPen p(Qt::black);
        p.setWidthF(weightPt * 25.4 / 72.0 * k);
        p.setCapStyle(Qt::FlatCap);
        return p;
    };
    const auto mm = [k](const QRectF& r) { return QRectF(r.topLeft() * k, r.size() * k); };
    for (int n = 1; n <= pages.count(); ++n) {
        // The first page is already open once painting has begun; a call for page 1 would leave a
        // blank sheet in front.
        if (n > 1) writer.newPage();
        // Items are drawn in their list order, so later ones cover earlier ones.
        for (const PageItem& item : pages.page(n).items) {
            if (const auto* t = std::get_if<TextItem>(&item)) {
                painter.setFont(TextMetrics::font(t->font));
                painter.setPen(Qt::black);
                // Only the horizontal part of the alignment is used. Text starts at the top, stays
                // on one line and is not clipped, so a long text runs past its box. displayText
                // gets the page number and the page count because a text may depend on them.
                painter.drawText(mm(t->rect), int(t->align & Qt::AlignHorizontal_Mask) | Qt::AlignTop | Qt::TextDontClip |
                                                  Qt::TextSingleLine,
                                 PagePainter::displayText(*t, n, pages.count()));
            } else if (const auto* l = std::get_if<LineItem>(&item)) {
                painter.setPen(pen(l->weightPt));
                painter.drawLine(l->from * k, l->to * k);
            } else if (const auto* im = std::get_if<ImageItem>(&item)) {
                painter.drawImage(mm(im->rect), im->image);
            } else if (const auto* bx = std::get_if<BoxItem>(&item)) {
                // An invalid fill colour means the box has no fill.
                painter.setPen(bx->border ? pen(bx->weightPt) : QPen(Qt::NoPen));
                painter.setBrush(bx->fill.isValid() ? QBrush(bx->fill) : QBrush(Qt::NoBrush));
                painter.drawRect(mm(bx->rect));
                // The check box square is drawn with the current brush, so a fill left over from a
                // box would colour it.
                painter.setBrush(Qt::NoBrush);
            } else if (const auto* c = std::get_if<CheckBoxItem>(&item)) {
                const QRectF r = mm(c->rect);
                // The square takes 75% of the smaller side and is centred vertically against the
                // left edge. For the header's 5.56 x 5.03 box that is a side of 3.77, set 0.63
                // below the top.
                const double side = std::min(r.width(), r.height()) * 0.75;
                const QRectF sq(r.left(), r.top() + (r.height() - side) / 2, side, side);
                painter.setPen(pen(0.75));
                painter.drawRect(sq);
                if (c->checked) {
                    QPen tick = pen(1.5);
                    tick.setCapStyle(Qt::RoundCap);
                    tick.setJoinStyle(Qt::RoundJoin);
                    painter.setPen(tick);
                    // The corners of the tick are fractions of the square's side, so it scales
                    // with the box.
                    painter.drawPolyline(QList<QPointF>{{sq.left() + side * 0.2, sq.top() + side * 0.55},
                                                        {sq.left() + side * 0.42, sq.top() + side * 0.78},
                                                        {sq.left() + side * 0.82, sq.top() + side * 0.22}});
                }
            }
        }
    }
}

// The text of every page of a PDF, as pdftotext reads it; empty when it cannot run.
QStringList pageTexts(const QString& file) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    // The empty list marks a failure, and main refuses it even when both files fail alike.
    if (!p.waitForFinished(120000) || p.exitCode() != 0) return {};
    // pdftotext ends each page with a form feed, so the split leaves one extra entry at the end:
    // three pages give four entries.
    return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
}

// Lays out and writes `rows` rows to a PDF; the report and its data stay in `kept` when given.
struct Kept {
    // Declared before the report, and so destroyed after it, because the report points to these
    // rows.
    std::unique_ptr<MemoryPipeline> data;
    std::unique_ptr<Report> report;
};
// Rows and report are built before the clock starts; only Print, which lays out the pages and
// writes the file, is timed.
double layoutAndPdfMs(int rows, const QString& file, Kept* kept = nullptr) {
    auto data = makeRows(rows);
    auto r = makeReport(data.get());
    r->DeviceType = "PDFFile";
    r->TextFileName = file;
    QElapsedTimer t;
    t.start();
    r->Print();
    const double ms = t.nsecsElapsed() / 1e6;
    // Moving the two pointers leaves the objects where they are, so the report's pointer to its
    // rows stays valid. Without kept both are destroyed on return, the report first.
    if (kept) *kept = {std::move(data), std::move(r)};
    return ms;
}

// Showing the window and handling its pending events come before the clock, so creating the window
// is not counted. The viewer is declared last and is therefore destroyed before the report it
// shows.
double firstPageMs(int rows) {
    auto data = makeRows(rows);
    auto r = makeReport(data.get());
    Viewer viewer;
    viewer.resize(1000, 800);
    viewer.setReport(r.get());
    viewer.show();
    QCoreApplication::processEvents();
    QElapsedTimer t;
    t.start();
    r->PrintToDevices();
    // Painted at once and not queued, so the time includes the page appearing in the viewer.
    viewer.viewport()->repaint();
    const double ms = t.nsecsElapsed() / 1e6;
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bool quick = false;
    QString samplePdf;
    // --pdf takes the next argument as its file name and is ignored when it comes last.
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a == "--quick")
            quick = true;
        else if (a == "--pdf" && i + 1 < argc)
            samplePdf = QString::fromLocal8Bit(argv[++i]);
    }
    // The full size of 20000 rows makes 40 lines and 800 products; the small size of 200 makes one
    // line with 8 products.
    const int big = quick ? 2000 : 20000;
    const int small = quick ? 20 : 200;
    QTemporaryDir dir;

    // Memory first, while the process is still small.
    {
        // The figures are differences between readings, so the order matters: before the rows,
        // after the rows, after the layout. The peak is the high mark of the whole process, not of
        // this block alone.
        const long before = kbFromStatus("VmRSS:");
        auto data = makeRows(big);
        const long withData = kbFromStatus("VmRSS:");
        auto r = makeReport(data.get());
        r->layoutAll();
        const long after = kbFromStatus("VmRSS:");
        const long peak = kbFromStatus("VmHWM:");
        std::printf("memory layout of %d rows (%d pages): pages_mb=%.1f data_mb=%.1f process_peak_mb=%.1f\n",
                    big, r->pages().count(), (after - withData) / 1024.0, (withData - before) / 1024.0,
                    peak / 1024.0);
    }

    {
        // Warm-up: fonts and the PDF engine. Then interleaved rounds, the best of each side.
        layoutAndPdfMs(small, dir.filePath("warm.pdf"));
        // Larger than any real time, so the first round always replaces it.
        double engine = 1e300, direct = 1e300;
        for (int round = 0; round < 3; ++round) {
            // The reference draws the pages this engine run laid out: the same items, the same print time.
            Kept run;
            // The run is kept until drawDirect has finished, because the pages it draws belong to
            // that report.
            engine = std::min(engine, layoutAndPdfMs(big, dir.filePath("engine.pdf"), &run));
            QElapsedTimer t;
            t.start();
            drawDirect(run.report->pages(), dir.filePath("direct.pdf"));
            // The reference time covers drawing only, with no layout, while the engine's covers
            // both. The writer is destroyed inside drawDirect, so finishing the file is counted.
            direct = std::min(direct, t.nsecsElapsed() / 1e6);
        }
        // Each round overwrites both files, so the texts compared are those of the last round.
        const QStringList a = pageTexts(dir.filePath("engine.pdf")), b = pageTexts(dir.filePath("direct.pdf"));
        if (a.isEmpty() || a != b) {
            std::fprintf(stderr, "the two PDFs' page texts differ (%lld and %lld pages read)\n", qsizetype(a.size()),
                         qsizetype(b.size()));
            return 1;
        }
        std::printf("layout+pdf of %d grouped rows (%lld pages, texts equal): engine_ms=%.0f direct_ms=%.0f (reference: "
                    "every laid-out item drawn straight onto QPdfWriter) ratio=%.2f target=1.5\n",
                    big, qsizetype(a.size() - 1), engine, direct, engine / direct);
    }

    // Each size gets a new report and viewer. A first page that had to wait for all rows would
    // show as a large gap between the two lines.
    for (int rows : {small, big})
        std::printf("first page laid out and painted, %d rows: ms=%.1f target=150\n", rows,
                    firstPageMs(rows));

    // Written after the measurements, so it cannot disturb them, and with the small row count even
    // in a full run.
    if (!samplePdf.isEmpty()) {
        auto data = makeRows(small);
        auto r = makeReport(data.get());
        r->DeviceType = "PDFFile";
        r->TextFileName = samplePdf;
        r->Print();
    }
    return 0;
}
