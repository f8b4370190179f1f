/*
 * Shows one StockAgeing value, ageing_, as a table, a note on the boxes without a value and three
 * charts. The constructor gets it from calcula_ with an empty edge text and B_AplicarClick with
 * the typed edges; both pass the result to mostra, the one place that replaces ageing_ and
 * redraws. The exports take ageing_ and not the edge field, so edges typed but not applied don't
 * reach a file. The PDF and HTML exports also read the report form through relatorio_, a plain
 * reference, so that form must outlive this window.
 */
#include "TF_GraficosEstoque.h"

#include "StockAgeingCharts.h"
#include "StockAgeingLayout.h"
#include "StockValuedHtml.h"
#include "TF_REstoqueFisicoValorizadoTellari.h"
#include "report/ChartWidget.h"
#include "report/FormatMask.h"
#include "report/Label.h"
#include "report/PagesPdf.h"
#include "ui/DialogService.h"
#include "ui/Errors.h"
#include "ui/Guard.h"

#include <QAction>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <stdexcept>

namespace {

// The masks differ in their decimals: none for boxes, three for kg, two for values. The table, the
// note under it and its tooltip share them, so the same figure reads the same in each place.
const QString kCount = QStringLiteral("#,0;-#,0");
const QString kKg = QStringLiteral("#,0.000;-#,0.000");
const QString kMoney = QStringLiteral("#,0.00;-#,0.00");
// The description column is kept this wide at most, so the totals beside it stay in view; the whole name
// is in the cell's tooltip.
constexpr int kDescriptionWidth = 190;

TSpeedButton* toolButton(const QString& name, const QString& caption, const QIcon& icon) {
    auto* b = new TSpeedButton(name);
    // The hint is the caption without its ampersand, which marks the shortcut letter on a button
    // but would show as a plain character in a tooltip. The removal works on a copy because remove
    // changes the string in place.
    b->SetCaptionAndHint(caption, QString(caption).remove(u'&'));
    b->SetGlyph(icon);
    b->setFixedWidth(96);
    return b;
}

QIcon exportIcon(const QColor& color, const QString& letters) {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::darkGray, 1.5));
    p.setBrush(Qt::white);
    // The order matters, as each step paints over the one before: the white page, then the
    // coloured band across it, then the letters on the band.
    p.drawRect(QRectF(6, 2, 20, 28));
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawRect(QRectF(2, 15, 28, 12));
    p.setPen(Qt::white);
    QFont f = p.font();
    // The size is in pixels and not points, so the letters keep to the 12-pixel band whatever the
    // resolution of the screen.
    f.setPixelSize(9);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRectF(2, 15, 28, 12), Qt::AlignCenter, letters);
    return QIcon(pm);
}

QIcon exitIcon() {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 0, 128), 2));
    p.drawRect(QRectF(6, 3, 14, 26));
    p.drawLine(QPointF(16, 16), QPointF(29, 16));
    p.drawLine(QPointF(24, 11), QPointF(29, 16));
    p.drawLine(QPointF(24, 21), QPointF(29, 16));
    return QIcon(pm);
}

} // namespace

QIcon TF_GraficosEstoque::Icone() {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QPen(Qt::black, 1.5));
    p.drawLine(QPointF(3, 29), QPointF(30, 29));
    p.drawLine(QPointF(3, 29), QPointF(3, 3));
    const QColor colors[] = {QColor(46, 92, 150), QColor(60, 150, 60), QColor(200, 90, 40)};
    const double heights[] = {12, 22, 16};
    for (int i = 0; i < 3; ++i) {
        // The bars stand on y = 28, just above the axis, and y grows downwards, so a bar starts at
        // 28 minus its height. The second one, height 22, starts at y = 6 and x = 6 + 1 * 8 = 14,
        // two pixels after the first ends.
        p.fillRect(QRectF(6 + i * 8, 28 - heights[i], 6, heights[i]), colors[i]);
    }
    return QIcon(pm);
}

// The locale is the report's own, so figures here are written as on its pages. calcula_ already
// runs inside the constructor; what it throws there isn't caught here and goes to whoever opens
// the window.
TF_GraficosEstoque::TF_GraficosEstoque(TF_REstoqueFisicoValorizadoTellari& relatorio, Calcula calcula,
                                       ExportaXlsx xlsx, int language, QWidget* owner)
    : TForm(owner), relatorio_(relatorio), calcula_(std::move(calcula)), xlsx_(std::move(xlsx)),
      language_(language), locale_(relatorio.ppReport_Linha.locale()), band_(this) {
    setObjectName(QStringLiteral("F_GraficosEstoque"));
    setWindowTitle(ageingText(AgeingText::WindowTitle, language_));
    // Qt::Window keeps this a window of its own even when it has an owner, instead of a child
    // drawn inside it.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    resize(1100, 760); // fitted to the screen it opens on when it shows

    B_ExportarXlsx =
        toolButton(QStringLiteral("B_ExportarXlsx"), ageingText(AgeingText::ExportXlsx, language_),
                   exportIcon(QColor(30, 120, 60), QStringLiteral("XLSX")));
    B_ExportarPdf = toolButton(QStringLiteral("B_ExportarPdf"), ageingText(AgeingText::ExportPdf, language_),
                               exportIcon(QColor(180, 30, 30), QStringLiteral("PDF")));
    B_ExportarHtml =
        toolButton(QStringLiteral("B_ExportarHtml"), ageingText(AgeingText::ExportHtml, language_),
                   exportIcon(QColor(30, 80, 160), QStringLiteral("HTML")));
    B_Sair = toolButton(QStringLiteral("B_Sair"), ageingText(AgeingText::Close, language_), exitIcon());
    B_Sair->setFixedWidth(65);
    for (TSpeedButton* b : {B_ExportarXlsx, B_ExportarPdf, B_ExportarHtml, B_Sair})
        band_.Add(b);
    B_ExportarXlsx->OnClick = [this](QObject* s) { B_ExportarXlsxClick(s); };
    B_ExportarPdf->OnClick = [this](QObject* s) { B_ExportarPdfClick(s); };
    B_ExportarHtml->OnClick = [this](QObject* s) { B_ExportarHtmlClick(s); };
    B_Sair->OnClick = [this](QObject* s) { B_SairClick(s); };

    // Esc closes from anywhere in the window.
    auto* sair = new QAction(this);
    sair->setObjectName(QStringLiteral("Sair1"));
    sair->setShortcut(QKeySequence(Qt::Key_Escape));
    sair->setShortcutContext(Qt::WindowShortcut);
    // An action's shortcut works only once the action belongs to a widget; being a child object of
    // the form isn't enough.
    addAction(sair);
    // Exceptions must not travel through Qt's signal delivery, so handlers connected straight to a
    // signal are run through ui::guard.
    connect(sair, &QAction::triggered, this, [this] { ui::guard([this] { B_SairClick(B_Sair); }); });

    // The edges and the table with its totals stay in view; the charts below scroll when the screen is small.
    auto* column = new QVBoxLayout(band_.ClientArea);
    column->setContentsMargins(10, 8, 10, 8);

    auto* edges = new QHBoxLayout;
    lblFaixas = new QLabel(ageingText(AgeingText::Buckets, language_));
    lblFaixas->setObjectName(QStringLiteral("lblFaixas"));
    edtFaixas = new QLineEdit;
    edtFaixas->setObjectName(QStringLiteral("edtFaixas"));
    edtFaixas->setToolTip(ageingText(AgeingText::BucketsHint, language_));
    edtFaixas->setMaxLength(200);
    lblFaixas->setBuddy(edtFaixas);
    B_Aplicar = new QPushButton(ageingText(AgeingText::Apply, language_));
    B_Aplicar->setObjectName(QStringLiteral("B_Aplicar"));
    // In a dialog an auto-default button also answers Enter. Enter in the edge field already
    // arrives through returnPressed, so one key press could otherwise compute twice.
    B_Aplicar->setAutoDefault(false);
    edges->addWidget(lblFaixas);
    edges->addWidget(edtFaixas, 1);
    edges->addWidget(B_Aplicar);
    edges->addStretch(2);
    column->addLayout(edges);
    connect(B_Aplicar, &QPushButton::clicked, this,
            [this] { ui::guard([this] { B_AplicarClick(B_Aplicar); }); });
    connect(edtFaixas, &QLineEdit::returnPressed, this,
            [this] { ui::guard([this] { B_AplicarClick(edtFaixas); }); });

    grdIdade = new QTableWidget;
    grdIdade->setObjectName(QStringLiteral("grdIdade"));
    grdIdade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdIdade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdIdade->verticalHeader()->setVisible(false);
    grdIdade->verticalHeader()->setDefaultSectionSize(grdIdade->fontMetrics().height() + 6);
    grdIdade->setAlternatingRowColors(true);
    grdIdade->setTextElideMode(Qt::ElideMiddle);
    grdIdade->setWordWrap(false);
    grdIdade->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // The height is fixed because mostra works it out from the rows; the space left over goes to
    // the scroll area, which has the stretch.
    grdIdade->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    column->addWidget(grdIdade);

    // Boxes without a value weigh in every kg of the table and in no value: said under it, not passed over.
    lblSemValor = new QLabel;
    lblSemValor->setObjectName(QStringLiteral("lblSemValor"));
    lblSemValor->setWordWrap(true);
    // The note holds product descriptions from the data; as plain text, a "<" in one of them can't
    // be taken for markup.
    lblSemValor->setTextFormat(Qt::PlainText);
    lblSemValor->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(lblSemValor);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("scrGraficos"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    column->addWidget(scroll, 1);
    auto* content = new QWidget;
    scroll->setWidget(content);
    auto* charts = new QGridLayout(content);
    charts->setContentsMargins(0, 0, 0, 0);
    graficoLinha = new report::ChartWidget;
    graficoLinha->setObjectName(QStringLiteral("graficoLinha"));
    graficoCamara = new report::ChartWidget;
    graficoCamara->setObjectName(QStringLiteral("graficoCamara"));
    graficoIdade = new report::ChartWidget;
    graficoIdade->setObjectName(QStringLiteral("graficoIdade"));
    for (report::ChartWidget* w : {graficoLinha, graficoCamara, graficoIdade}) {
        w->setChartLocale(locale_);
        // This minimum decides when the charts start to scroll: the content fills the scroll area
        // until the two chart rows would each fall under 170 pixels.
        w->setMinimumHeight(170);
    }
    charts->addWidget(graficoLinha, 0, 0);
    charts->addWidget(graficoCamara, 0, 1);
    charts->addWidget(graficoIdade, 1, 0, 1, 2);

    setTabOrder(edtFaixas, B_Aplicar);
    setTabOrder(B_Aplicar, grdIdade);

    // mostra must run before the field is filled, since it sets ageing_. The field then shows the
    // edges the computation chose: 30, 60 and 90 become "30,60,90", the form calcula_ reads back.
    mostra(calcula_(QString()));
    QStringList typed;
    for (int e : ageing_.upperEdges)
        typed << QString::number(e);
    edtFaixas->setText(typed.join(u','));
    edtFaixas->setFocus();
}

// Copies the ageing first, and everything below reads that copy. The whole table is rebuilt, so it
// can be called again with a different number of buckets or lines.
void TF_GraficosEstoque::mostra(const StockAgeing& ageing) {
    ageing_ = ageing;
    const int buckets = int(ageing_.bucketNames.size());
    const QString kg = ageingText(AgeingText::Kg, language_);
    const QString value = ageingText(AgeingText::Value, language_);
    const QString total = ageingText(AgeingText::Total, language_);
    // The totals come right after the line, so they are in view whatever the number of buckets; each bucket's
    // kg and value follow. Headers in two lines: what, then which.
    QStringList headers{ageingText(AgeingText::Line, language_),
                        ageingText(AgeingText::Description, language_), ageingText(AgeingText::Boxes, language_),
                        total + u'\n' + kg, total + u'\n' + value};
    for (const QString& b : ageing_.bucketNames)
        headers << b + u'\n' + kg << b + u'\n' + value;

    grdIdade->clear();
    grdIdade->setColumnCount(int(headers.size()));
    grdIdade->setHorizontalHeaderLabels(headers);
    // The extra row is the total's. Without lines it is the only row and the table still shows its
    // headers.
    grdIdade->setRowCount(int(ageing_.lines.size()) + 1);
    // Text cells carry their full text as a tooltip because a narrow column cuts it; numbers are
    // aligned right instead. The table owns the item after setItem.
    auto put = [this](int row, int col, const QString& text, bool numberCell, bool bold) {
        auto* item = new QTableWidgetItem(text);
        if (numberCell) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        else item->setToolTip(text);
        if (bold) {
            QFont f = item->font();
            f.setBold(true);
            item->setFont(f);
        }
        grdIdade->setItem(row, col, item);
    };
    // Fills the columns from 2 on, for the lines and for the total's row alike. Bucket b takes
    // columns 5 + 2b and 6 + 2b: with four buckets the last one is in 11 and 12, which makes 13
    // columns.
    auto cells = [&](int row, const std::vector<StockAgeingCell>& perBucket, const StockAgeingCell& t,
                     bool bold) {
        put(row, 2, report::formatMask(kCount, double(t.boxes), locale_), true, bold);
        put(row, 3, report::formatMask(kKg, t.kg, locale_), true, bold);
        put(row, 4, report::formatMask(kMoney, t.value, locale_), true, bold);
        for (int b = 0; b < buckets; ++b) {
            // A line with fewer cells than there are bucket names shows zeros for the rest, rather
            // than reading past its end.
            const StockAgeingCell c = size_t(b) < perBucket.size() ? perBucket[size_t(b)] : StockAgeingCell{};
            put(row, 5 + 2 * b, report::formatMask(kKg, c.kg, locale_), true, bold);
            put(row, 6 + 2 * b, report::formatMask(kMoney, c.value, locale_), true, bold);
        }
    };
    int row = 0;
    for (const StockAgeingLine& l : ageing_.lines) {
        put(row, 0, l.code, false, false);
        put(row, 1, l.description, false, false);
        cells(row, l.buckets, l.total, false);
        ++row;
    }
    put(row, 0, QString(), false, true);
    put(row, 1, total, false, true);
    cells(row, ageing_.bucketTotals, ageing_.total, true);
    // The widths are measured from the cells, so this comes after the last row is filled; the
    // description column is cut back afterwards.
    grdIdade->resizeColumnsToContents();
    grdIdade->setColumnWidth(1, std::min(grdIdade->columnWidth(1), kDescriptionWidth));
    // Every row in view, the total's among them; a long list scrolls from a dozen rows on.
    const int shown = std::min(grdIdade->rowCount(), 12);
    // The header's size hint is used and not its height, because the first call comes from the
    // constructor, before the window has been laid out.
    int height = grdIdade->horizontalHeader()->sizeHint().height() + 2 * grdIdade->frameWidth();
    for (int r = 0; r < shown; ++r)
        height += grdIdade->rowHeight(r);
    // Room for the sideways scroll bar many buckets may need: it never covers the total's row.
    height += grdIdade->horizontalScrollBar()->sizeHint().height();
    grdIdade->setFixedHeight(height);

    if (ageing_.unvalued.boxes == 0) {
        lblSemValor->setText(ageingText(AgeingText::Unvalued, language_) + QStringLiteral(": ") +
                             ageingText(AgeingText::UnvaluedNone, language_));
        lblSemValor->setStyleSheet(QString());
        lblSemValor->setToolTip(QString());
    } else {
        // The share is by weight: 250 kg without a value out of 2000 kg gives 12.5. A total of
        // zero gives 0 instead of a division by zero.
        const double share = ageing_.total.kg > 0 ? ageing_.unvalued.kg / ageing_.total.kg * 100.0 : 0;
        QStringList products;
        for (const StockAgeingUnvalued& p : ageing_.unvaluedProducts)
            products << p.code + u' ' + p.description;
        // The product names are joined on after the substitutions, so a percent sign followed by a
        // digit in a description isn't mistaken for a marker.
        lblSemValor->setText(ageingText(AgeingText::Unvalued, language_) + QStringLiteral(": ") +
                             ageingText(AgeingText::UnvaluedText, language_)
                                 .arg(report::formatMask(kKg, ageing_.unvalued.kg, locale_),
                                      report::formatMask(kCount, double(ageing_.unvalued.boxes), locale_))
                                 .arg(ageing_.unvaluedProducts.size())
                                 .arg(locale_.toString(share, 'f', 1) + QStringLiteral(" %")) +
                             QStringLiteral(". ") + products.join(QStringLiteral("; ")));
        lblSemValor->setStyleSheet(QStringLiteral("color:#a00000"));
        // Each product with its boxes and kg, for the pointer.
        QStringList lines{ageingText(AgeingText::UnvaluedHeading, language_)};
        // One arg call fills the five markers in a single pass, so text inside a description is
        // never substituted again.
        for (const StockAgeingUnvalued& p : ageing_.unvaluedProducts)
            lines << QStringLiteral("%1 %2: %3 kg, %4 %5")
                         .arg(p.code, p.description, report::formatMask(kKg, p.kg, locale_),
                              report::formatMask(kCount, double(p.boxes), locale_),
                              ageingText(AgeingText::Boxes, language_).toLower());
        lblSemValor->setToolTip(lines.join(u'\n'));
    }

    graficoLinha->setData(chartValueByLine(ageing_, language_));
    graficoCamara->setData(chartValueByChamber(ageing_, language_));
    graficoIdade->setData(chartValueByAge(ageing_, language_));
}

void TF_GraficosEstoque::fitToScreen(const QRect& available) {
    const QSize frame = frameGeometry().size() - geometry().size();
    const QSize room = available.size() - frame;
    // Works on the inner size, without the frame. With 1024 x 768 available and a frame of 16 x
    // 39, room is 1008 x 729 and the window takes just that; on a larger screen it stays at 1100 x
    // 760.
    resize(std::min(1100, room.width()), std::min(760, room.height()));
    // The rectangle includes the frame, since move places the frame's corner and not that of the
    // inner area.
    QRect placed(QPoint(), size() + frame);
    placed.moveCenter(available.center());
    move(placed.topLeft());
}

void TF_GraficosEstoque::showEvent(QShowEvent* event) {
    // Fitted on the first show alone, so a later show keeps the size and place the user gave the
    // window.
    if (!fitted_) {
        fitted_ = true;
        if (QScreen* s = screen()) fitToScreen(s->availableGeometry());
    }
    TForm::showEvent(event);
}

void TF_GraficosEstoque::B_AplicarClick(QObject*) {
    StockAgeing next;
    try {
        // The result goes into a local, so a refused list leaves ageing_, the table and the charts
        // untouched.
        next = calcula_(edtFaixas->text());
    } catch (const std::invalid_argument& e) {
        ui::messageDlg(QString::fromUtf8(e.what()), ui::MessageIcon::Warning, ui::MessageButton::Ok);
        edtFaixas->setFocus();
        // The handler must end here: going on would pass the empty ageing in next to mostra and
        // wipe the view.
        ui::abort();
    }
    mostra(next);
}

// Returns an empty path when the user cancels, which the exports take as nothing to do. A missing
// suffix is added: "stock" becomes "stock.pdf" and "stock.v2" becomes "stock.v2.pdf", while
// "stock.PDF" stays.
QString TF_GraficosEstoque::askFile(const QString& suffix, const QString& filter) {
    ui::SaveFileRequest request;
    request.caption = windowTitle();
    request.directory = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    request.fileName = QStringLiteral("EST026.") + suffix;
    request.filters = QStringList{filter};
    request.defaultSuffix = suffix;
    QString path = ui::dialogs().saveFileName(request);
    if (!path.isEmpty() && !path.endsWith(u'.' + suffix, Qt::CaseInsensitive)) path += u'.' + suffix;
    return path;
}

void TF_GraficosEstoque::saved(const QString& path) {
    ui::messageDlg(ageingText(AgeingText::Saved, language_).arg(QDir::toNativeSeparators(path)),
                   ui::MessageIcon::Information, ui::MessageButton::Ok);
}

void TF_GraficosEstoque::B_ExportarXlsxClick(QObject*) {
    const QString path = askFile(QStringLiteral("xlsx"), QStringLiteral("Excel (*.xlsx)"));
    if (path.isEmpty()) return;
    xlsx_(ageing_, path);
}

void TF_GraficosEstoque::B_ExportarPdfClick(QObject*) {
    const QString path = askFile(QStringLiteral("pdf"), QStringLiteral("PDF (*.pdf)"));
    if (path.isEmpty()) return;
    report::Report& rep = relatorio_.ppReport_Linha;
    // The report is laid out afresh to its last page, so the file doesn't depend on how far an
    // earlier preview had gone.
    rep.stopLayout();
    rep.startLayout();
    rep.layoutAll();
    QString subtitle;
    // Read after the layout, because the form fills these captions in its before-print handlers. A
    // label that isn't found leaves its part out of the subtitle.
    if (auto* title = rep.find<report::Label>(QStringLiteral("ppLabel1"))) subtitle = title->caption();
    if (auto* dias = rep.find<report::Label>(QStringLiteral("ppLblDiasEstoqueLinha")))
        subtitle += QStringLiteral("  -  Dias Estoque ") + dias->caption();
    StockAgeingReport idade(ageing_, language_, locale_, subtitle);
    idade.report().layoutAll();
    // The report's pages come first, then the ageing's. Both are passed by pointer, so idade has
    // to live until the file is written.
    report::writePagesPdf({&rep.pages(), &idade.report().pages()}, path);
    saved(path);
}

void TF_GraficosEstoque::B_ExportarHtmlClick(QObject*) {
    const QString path = askFile(QStringLiteral("html"), QStringLiteral("HTML (*.html)"));
    if (path.isEmpty()) return;
    writeStockValuedHtml(relatorio_, ageing_, language_, path);
    saved(path);
}

void TF_GraficosEstoque::B_SairClick(QObject*) {
    close();
}
