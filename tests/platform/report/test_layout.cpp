/*
 * Lays out whole reports and checks the resulting page list: where each text lands, what sums and
 * page numbers say, and how bands break over pages. Tests build a report from the shared fixture
 * with rows in a MemoryPipeline, or put one together by hand, call layoutAll, and then look up
 * items by name and page. Expected positions are worked out from band heights and from the same
 * TextMetrics the texts are measured with, so they do not depend on the fonts installed. A report
 * can be laid out again after startLayout, and page by page with layoutNextPage.
 */
#include "ReportFixture.h"
#include "report/Image.h"
#include "report/TextMetrics.h"

#include <gtest/gtest.h>
#include <optional>

using namespace report;
using fixture::kMargin;

namespace {

constexpr double kTol = 1e-6;

class Layout : public ::testing::Test {
protected:
    void SetUp() override { fixture::ensureApp(); }
};

// Returns a copy of the first exact match in print order. When the same text occurs more than once
// under a name, the later ones are not looked at.
std::optional<fixture::PlacedText> first(const std::vector<fixture::PlacedText>& v, const QString& text) {
    for (const auto& t : v)
        if (t.text == text) return t;
    return std::nullopt;
}

TEST_F(Layout, SmallReportPutsEachTextAtItsPlace) {
    auto b = fixture::build(fixture::smallData());
    b.report->layoutAll();
    const PageList& pages = b.report->pages();
    ASSERT_TRUE(pages.complete);
    ASSERT_EQ(pages.count(), 1);
    EXPECT_EQ(pages.page(1).sizeMm, QSizeF(210, 297));

    // left and top are millimetres from the corner of the page, so they include the margin.
    struct Expect {
        const char* name;
        const char* text;
        double left;
        double top;
    };
    // Each top is this plus the bands above it. Norte's header is 6 and Bovino's 5, so the first
    // row stands at 11 and the second at 15; the line footer follows at 19. Suino opens at 24,
    // with its row at 29 and its footer at 33; the region footer is at 38. Sul starts at 43, its
    // row stands at 54, its footers at 58 and 63, and the summary at 68.
    const double body = kMargin + fixture::kHeaderH; // 26.35
    // Region header 6, line header 5, details 4 each, line footer 5, region footer 5.
    const Expect table[] = {
        {"txtRegiao", "Norte", kMargin + 4.76, body + 0.53},
        {"txtLinha", "Bovino", kMargin + 16.40, body + 6 + 0.53},
        {"txtCodigo", "101", kMargin + 0, body + 11},
        {"txtDescricao", "Picanha", kMargin + 13.49, body + 11},
        {"txtCaixas", "10", kMargin + 127.99, body + 11},
        {"txtPeso", "10,250", kMargin + 140.01, body + 11},
        {"txtCodigo", "102", kMargin + 0, body + 15},
        {"somaCaixasLinha", "15", kMargin + 127.85, body + 19 + 0.5},
        {"somaPesoLinha", "12,750", kMargin + 140.01, body + 19 + 0.5},
        {"txtLinha", "Suino", kMargin + 16.40, body + 24 + 0.53},
        {"txtPeso", "1,500", kMargin + 140.01, body + 29},
        {"somaPesoLinha", "1,500", kMargin + 140.01, body + 33 + 0.5},
        {"somaCaixasRegiao", "15", kMargin + 127.85, body + 38 + 0.5},
        {"txtRegiao", "Sul", kMargin + 4.76, body + 43 + 0.53},
        {"txtCaixas", "1.000", kMargin + 127.99, body + 54},
        {"txtPeso", "1.234,500", kMargin + 140.01, body + 54},
        {"somaCaixasLinha", "1.000", kMargin + 127.85, body + 58 + 0.5},
        {"somaCaixasRegiao", "1.000", kMargin + 127.85, body + 63 + 0.5},
        {"totalCaixas", "1.015", kMargin + 128.18, body + 68 + 1},
        {"totalPeso", "1.248,750", kMargin + 139.98, body + 68 + 1},
        {"sysEmissao", "05/03/2024 14:07", kMargin + 145.52, 297 - kMargin - 5 + 0.5},
    };
    for (const Expect& e : table) {
        const auto items = fixture::named(pages, 1, e.name);
        // A name repeats for every row or group, so the text picks out the one that is meant.
        const auto t = first(items, QString::fromUtf8(e.text));
        // Stops here if the text is missing, because t is dereferenced below.
        ASSERT_TRUE(t.has_value()) << e.name << " " << e.text << " in "
                                   << fixture::textsOf(items).join('|').toStdString();
        EXPECT_NEAR(t->rect.left(), e.left, kTol) << e.name << " " << e.text;
        EXPECT_NEAR(t->rect.top(), e.top, kTol) << e.name << " " << e.text;
    }
    // Right-aligned fixed boxes keep their right edge wherever the text ends.
    const auto peso = first(fixture::named(pages, 1, "txtPeso"), "1.234,500");
    ASSERT_TRUE(peso.has_value());
    // The box starts at 140.01 and is 15.88 wide, and the item keeps that full box; its alignment
    // is passed along with it.
    EXPECT_NEAR(peso->rect.right(), kMargin + 140.01 + 15.88, kTol);
    EXPECT_EQ(peso->align, Qt::AlignRight);
}

TEST_F(Layout, GroupSumsRestartAndTotalsCoverTheWholeReport) {
    auto b = fixture::build(fixture::smallData());
    b.report->layoutAll();
    const PageList& pages = b.report->pages();
    // Suino has 0 boxes: its blank-when-zero sum prints nothing, so two line sums show.
    EXPECT_EQ(fixture::textsOf(fixture::named(pages, 1, "somaCaixasLinha")), QStringList({"15", "1.000"}));
    // Bovino sums 10,250 and 2,500 to 12,750. Suino then prints 1,500 rather than 14,250, which
    // shows that the sum starts again with each line.
    EXPECT_EQ(fixture::textsOf(fixture::named(pages, 1, "somaPesoLinha")),
              QStringList({"12,750", "1,500", "1.234,500"}));
    // The region sum runs on across its lines, 15 for Bovino and 0 for Suino, and starts again at
    // Sul.
    EXPECT_EQ(fixture::textsOf(fixture::named(pages, 1, "somaCaixasRegiao")), QStringList({"15", "1.000"}));
    EXPECT_EQ(fixture::textsOf(fixture::named(pages, 1, "totalCaixas")), QStringList({"1.015"}));
    // 12,750 + 1,500 + 1.234,500 = 1.248,750: the report total is not reset by any group.
    EXPECT_EQ(fixture::textsOf(fixture::named(pages, 1, "totalPeso")), QStringList({"1.248,750"}));
    // The detail with 0 boxes prints no box count (blank when zero) but its weight.
    EXPECT_EQ(fixture::textsOf(fixture::named(pages, 1, "txtCaixas")), QStringList({"10", "5", "1.000"}));
}

TEST_F(Layout, RunningTheReportAgainGivesTheSamePages) {
    auto b = fixture::build(fixture::smallData());
    b.report->layoutAll();
    const QStringList once = fixture::textsOf(fixture::texts(b.report->pages(), 1));
    // The second run must clear pages, groups and sums. A total carried over would print 2.030
    // instead of 1.015.
    b.report->startLayout();
    b.report->layoutAll();
    EXPECT_EQ(fixture::textsOf(fixture::texts(b.report->pages(), 1)), once);
}

TEST_F(Layout, PageNumberCaptionsCountEveryPage) {
    auto b = fixture::build(fixture::manyRows(200));
    b.report->layoutAll();
    const PageList& pages = b.report->pages();
    // Several pages are needed, or a page number stuck at 1 would go unnoticed.
    ASSERT_GE(pages.count(), 3);
    for (int p = 1; p <= pages.count(); ++p)
        EXPECT_EQ(fixture::textsOf(fixture::named(pages, p, "sysPagina")),
                  QStringList({QString("Página %1 de %2").arg(p).arg(pages.count())}));
    // Another caption style.
    b.report->find<SystemVariable>("sysPagina")->setDisplayFormat("Pag.: %1");
    // The new format has one placeholder, so it takes the page number and leaves out the page
    // count. The report is laid out again to apply it.
    b.report->startLayout();
    b.report->layoutAll();
    EXPECT_EQ(fixture::textsOf(fixture::named(b.report->pages(), 2, "sysPagina")), QStringList({"Pag.: 2"}));
}

TEST_F(Layout, RowsFlowOverPagesWithoutLossOrRepetition) {
    const int n = 200;
    auto b = fixture::build(fixture::manyRows(n));
    b.report->layoutAll();
    const PageList& pages = b.report->pages();
    QStringList codes;
    // The lowest edge of the body: page height less the bottom margin and the page footer.
    const double bodyBottom = 297 - kMargin - fixture::kFooterH;
    for (int p = 1; p <= pages.count(); ++p)
        for (const auto& t : fixture::texts(pages, p)) {
            if (t.name == "txtCodigo") codes << t.text;
            // These two stand in the page footer, below the body, so the limit does not apply to
            // them.
            if (t.name != "sysEmissao" && t.name != "sysPagina") {
                EXPECT_LE(t.rect.top(), bodyBottom) << p;
            }
        }
    ASSERT_EQ(codes.size(), n);
    // Comparing code by code in reading order finds a lost, a repeated and a misplaced row alike,
    // where the count alone could hide one of each.
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(codes[i], QString::number(1000 + i));
    const int last = pages.count();
    // A row summed twice while it crosses to a new page would raise these totals even though it
    // prints once.
    EXPECT_EQ(fixture::textsOf(fixture::named(pages, last, "totalCaixas")), QStringList({"200"}));
    EXPECT_EQ(fixture::textsOf(fixture::named(pages, last, "totalPeso")), QStringList({"100,000"}));
}

// All rows in one group; `memoRow` gets a three-line memo.
std::unique_ptr<MemoryPipeline> oneGroup(int n, int memoRow) {
    auto p = std::make_unique<MemoryPipeline>(fixture::fields());
    // Row i gets code 1000 + i, so callers turn a printed code back into a row index by
    // subtracting 1000. A memoRow of -1 matches no row and leaves every memo null.
    for (int i = 0; i < n; ++i)
        p->addRow({"R", "L", 1000 + i, "Produto", 1, 0.5,
                   i == memoRow ? QVariant("primeira linha da observação\nsegunda linha\nterceira linha")
                                : QVariant()});
    return p;
}

// Pages count from 1, so 0 is free to mean that the code was printed nowhere.
int pageOf(const PageList& pages, const QString& code) {
    for (int p = 1; p <= pages.count(); ++p)
        if (first(fixture::named(pages, p, "txtCodigo"), code)) return p;
    return 0;
}

TEST_F(Layout, StretchingMemoGrowsItsBandAndPushesTheDetailToTheNextPage) {
    // Without a memo: find the last row on page 1.
    auto plain = fixture::build(oneGroup(100, -1));
    plain.report->layoutAll();
    const auto codes1 = fixture::named(plain.report->pages(), 1, "txtCodigo");
    ASSERT_FALSE(codes1.empty());
    // Gives the row index the third report needs: a last code of 1057 would mean row 57.
    const int lastOnPage1 = codes1.back().text.toInt() - 1000;

    // A memo in the middle makes its band grow: the next row moves down by the memo's extra lines.
    auto grown = fixture::build(oneGroup(100, 3));
    grown.report->layoutAll();
    const auto codes = fixture::named(grown.report->pages(), 1, "txtCodigo");
    const double spacing = TextMetrics::lineSpacingMm(FontSpec{"Arial", 6, false, false});
    // A memo grows but does not shrink below its designed 3.5 mm. With a line spacing of 2.4 mm,
    // three lines would need 7.2 mm and the band would grow by 3.7.
    const double memoHeight = std::max(3.5, 3 * spacing);
    // codes[3] is the row with the memo and codes[4] the one after it, so their distance is the
    // full height of the stretched band.
    EXPECT_NEAR(codes[4].rect.top() - codes[3].rect.top(), fixture::kDetailH + (memoHeight - 3.5), kTol);
    EXPECT_EQ(fixture::textsOf(fixture::named(grown.report->pages(), 1, "memoObs")),
              QStringList({"primeira linha da observação", "segunda linha", "terceira linha"}));

    // The same memo on the last row of page 1 no longer fits there: the row opens page 2.
    auto pushed = fixture::build(oneGroup(100, lastOnPage1));
    pushed.report->layoutAll();
    const PageList& pages = pushed.report->pages();
    const QString code = QString::number(1000 + lastOnPage1);
    EXPECT_EQ(pageOf(pages, code), 2);
    const auto page2 = fixture::named(pages, 2, "txtCodigo");
    ASSERT_FALSE(page2.empty());
    EXPECT_EQ(page2.front().text, code);
    // The row stands right under the page header: a group that goes on from the page before does
    // not repeat its headers here.
    EXPECT_NEAR(page2.front().rect.top(), kMargin + fixture::kHeaderH, kTol);
    // The pushed row is counted once, in the group it belongs to.
    const int last = pages.count();
    // Each of the 100 rows has one box. A row summed when it was tried on page 1 and again on page
    // 2 would give 101.
    EXPECT_EQ(fixture::textsOf(fixture::named(pages, last, "somaCaixasLinha")), QStringList({"100"}));
    EXPECT_EQ(fixture::textsOf(fixture::named(pages, last, "totalCaixas")), QStringList({"100"}));
}

TEST_F(Layout, WhatLiesUnderAGrowingMemoMovesDownWithIt) {
    auto b = fixture::build(fixture::smallData());
    Band& header = b.report->pageHeader();
    const FontSpec font{"Arial", 8, false, false};
    // Both memos get the same left edge, width and designed height, so they differ only in top and
    // text and the second lies wholly under the first.
    auto memo = [&](const char* name, double top, const QString& text) {
        auto& m = header.add<Memo>(name);
        m.setFont(font);
        m.setGeometry(125, top, 40, 3.5);
        m.setText(text);
    };
    // The second memo stands under the first, the label under the first only (beside the second).
    memo("memoSif", 10, "1\n2\n3\n4");
    memo("memoEspecie", 14, "PRD\nREC\nTRF");
    // As designed, the first memo ends at 10 + 3.5 = 13.5 and the second spans 14 to 17.5. A label
    // at 15 is below the first but beside the second, so it moves by the first one's growth only,
    // though it shares no column with either.
    header.add<Label>("lblSob", "Sob").setGeometry(0, 15, 20, 3.5);
    b.report->layoutAll();
    const PageList& pages = b.report->pages();
    const double spacing = TextMetrics::lineSpacingMm(font);
    // Growth is the height of the lines less the designed 3.5 mm, and never below zero, since a
    // short text does not pull up what is under it.
    const double g1 = std::max(0.0, 4 * spacing - 3.5);
    const double g2 = std::max(0.0, 3 * spacing - 3.5);
    // Without growth every position would be the designed one and the table would prove nothing.
    ASSERT_GT(g1, 0);

    struct Expect {
        const char* name;
        const char* text;
        double top;
    };
    const Expect table[] = {
        {"lblFiltro", "Filtro:", kMargin + 10},          // beside the first memo: stays
        {"memoSif", "1", kMargin + 10},                   // the memo itself starts where it was
        {"memoSif", "4", kMargin + 10 + 3 * spacing},     //
        {"memoEspecie", "PRD", kMargin + 14 + g1},        // under the first memo
        {"memoEspecie", "TRF", kMargin + 14 + g1 + 2 * spacing},
        {"lblSob", "Sob", kMargin + 15 + g1},             // under the first memo only
        {"txtRegiao", "Norte", kMargin + fixture::kHeaderH + g1 + g2 + 0.53}, // the band grew by both
    };
    for (const Expect& e : table) {
        const auto t = first(fixture::named(pages, 1, e.name), QString::fromUtf8(e.text));
        ASSERT_TRUE(t.has_value()) << e.name << " " << e.text;
        EXPECT_NEAR(t->rect.top(), e.top, kTol) << e.name << " " << e.text;
    }
    // The header's closing line, under both memos, moved by both.
    std::vector<double> lines;
    // The limit on y keeps only lines inside the grown page header; lines drawn by bands further
    // down are passed over.
    for (const auto& item : pages.page(1).items)
        if (const auto* l = std::get_if<LineItem>(&item); l && l->from.y() < kMargin + fixture::kHeaderH + g1 + g2)
            lines.push_back(l->from.y());
    EXPECT_EQ(lines.size(), 1u);
    if (!lines.empty()) {
        // The line was designed at 19.5, under both memos, so it takes both growths.
        EXPECT_NEAR(lines.front(), kMargin + 19.5 + g1 + g2, kTol);
    }
}

TEST_F(Layout, MemoTallerThanAPageContinuesOnTheNextPages) {
    QStringList lines;
    // 300 lines cannot fit on one page, so the band has to be split rather than moved.
    for (int i = 1; i <= 300; ++i)
        lines << QString("linha %1").arg(i);
    auto data = std::make_unique<MemoryPipeline>(fixture::fields());
    data->addRow({"R", "L", 1, "Produto", 1, 0.5, lines.join('\n')});
    // A plain row after the long one shows where layout picks up again once the memo has ended.
    data->addRow({"R", "L", 2, "Produto", 1, 0.5, QVariant()});
    auto b = fixture::build(std::move(data));
    b.report->layoutAll();
    const PageList& pages = b.report->pages();
    ASSERT_GE(pages.count(), 3);
    QStringList printed;
    const double bodyBottom = 297 - kMargin - fixture::kFooterH;
    for (int p = 1; p <= pages.count(); ++p)
        for (const auto& t : fixture::named(pages, p, "memoObs")) {
            printed << t.text;
            // The bottom of each line is checked, not just its top, so a line is moved whole to
            // the next page instead of being cut at the footer.
            EXPECT_LE(t.rect.bottom(), bodyBottom + kTol);
        }
    // Lines collected page after page must equal the source, which rules out any lost, repeated or
    // swapped at a page break.
    EXPECT_EQ(printed, lines);
    // The next row follows the end of the memo on the same last page, not on a page of its own.
    EXPECT_EQ(pageOf(pages, "2"), pages.count());
}

TEST_F(Layout, BeforePrintEventsSetVisibilityCaptionsAndCheckStates) {
    auto b = fixture::build(fixture::manyRows(200));
    Report& r = *b.report;
    int runs = 0;
    // The report's handler runs once for the layout, before the pages, so the caption it sets
    // shows on all of them.
    r.beforePrint = [&](Report& rep) {
        ++runs;
        rep.find<Label>("lblTitulo")->setCaption("Título definido ao imprimir");
    };
    int headerPrints = 0;
    // A band's handler runs each time the band is about to print, so what it changes takes effect
    // on that very page and stays until it is changed again.
    r.pageHeader().beforePrint = [&](Band& band) {
        ++headerPrints;
        // The count is the page number here, so the label shows on pages 1 and 3 and is hidden on
        // page 2.
        band.find("lblFiltro")->setVisible(headerPrints % 2 == 1);
        // find gives the base type, and the cast is unchecked: the name must belong to a CheckBox.
        static_cast<CheckBox*>(band.find("chkDisponivel"))->setChecked(headerPrints == 1);
    };
    r.layoutAll();
    const PageList& pages = r.pages();
    ASSERT_GE(pages.count(), 3);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(headerPrints, pages.count());
    // Gives 1 or 0 for the first check box on the page and -1 when there is none, so a missing box
    // is not taken for an unchecked one.
    auto checkState = [&](int p) {
        for (const auto& item : pages.page(p).items)
            if (const auto* c = std::get_if<CheckBoxItem>(&item)) return int(c->checked);
        return -1;
    };
    for (int p = 1; p <= 3; ++p) {
        EXPECT_EQ(fixture::textsOf(fixture::named(pages, p, "lblTitulo")),
                  QStringList({"Título definido ao imprimir"}));
        EXPECT_EQ(fixture::named(pages, p, "lblFiltro").size(), p % 2 == 1 ? 1u : 0u) << p;
        EXPECT_EQ(checkState(p), p == 1 ? 1 : 0) << p;
    }
}

TEST_F(Layout, InvisibleBandTakesNoRoom) {
    auto b = fixture::build(fixture::smallData());
    // The first group is the outer one, by region; the line header inside it stays visible.
    b.report->groups()[0]->header().setVisible(false);
    b.report->layoutAll();
    const auto codes = fixture::named(b.report->pages(), 1, "txtCodigo");
    EXPECT_TRUE(fixture::named(b.report->pages(), 1, "txtRegiao").empty());
    // With the 6 mm region header hidden, the first row stands 5 mm below the page header instead
    // of 11.
    EXPECT_NEAR(codes.front().rect.top(), kMargin + fixture::kHeaderH + fixture::kLineH, kTol);
}

TEST_F(Layout, NoDataGivesOneBlankPageWithHeaderAndFooter) {
    // Two ways to have no data: a pipeline without rows, and no pipeline at all. Both must give
    // the same page.
    for (bool withPipeline : {true, false}) {
        auto b = fixture::build(std::make_unique<MemoryPipeline>(fixture::fields()));
        if (!withPipeline) b.report->setPipeline(nullptr);
        b.report->layoutAll();
        const PageList& pages = b.report->pages();
        ASSERT_EQ(pages.count(), 1);
        EXPECT_TRUE(pages.complete);
        const QStringList all = fixture::textsOf(fixture::texts(pages, 1));
        // This is everything on the page. Group headers, sums and the summary stay away without
        // rows, and the page count is known because layout has finished.
        EXPECT_EQ(all, QStringList({"Estoque de Teste", "Filtro:", "05/03/2024 14:07", "Página 1 de 1"}));
    }
}

TEST_F(Layout, PagesAreLaidOutOneAtATimeReadingRowsOnDemand) {
    const int n = 5000;
    auto b = fixture::build(fixture::manyRows(n));
    Report& r = *b.report;
    // startLayout only prepares the run; each layoutNextPage then makes one page and returns
    // whether it did.
    r.startLayout();
    ASSERT_TRUE(r.layoutNextPage());
    EXPECT_EQ(r.pages().count(), 1);
    EXPECT_FALSE(r.layoutComplete());
    // Only the rows of page 1 (and the one after) were read: a handful, not the 5000.
    EXPECT_LT(b.data->valueReads(), 7 * 100);
    const auto firstPage = fixture::textsOf(fixture::texts(r.pages(), 1));
    // The page count is not known while pages are still to come, so a question mark stands in its
    // place.
    EXPECT_TRUE(firstPage.contains("Página 1 de ?"));
    r.layoutAll();
    EXPECT_TRUE(r.layoutComplete());
    // Once all pages exist there is none left to make, and the call says so instead of adding an
    // empty one.
    EXPECT_FALSE(r.layoutNextPage());
    EXPECT_GT(r.pages().count(), 50);
    // The caption on page 1, laid out long before, has had its question mark replaced by the final
    // count.
    EXPECT_EQ(fixture::textsOf(fixture::named(r.pages(), 1, "sysPagina")),
              QStringList({QString("Página 1 de %1").arg(r.pages().count())}));
}

TEST_F(Layout, AutoSizedLabelsKeepTheirAnchoredEdge) {
    Report r;
    r.pageHeader().setHeight(10);
    struct Case {
        Qt::Alignment align;
        // This is the share of the free width, 14.61 - w, that ends up left of the text. If the
        // text were 12.61 wide, 2 mm would be free: the label moves by 0 when left aligned, 2 when
        // right aligned and 1 when centred.
        double expectedLeft; // relative to the box, given the text width w
    } cases[] = {{Qt::AlignLeft, 0}, {Qt::AlignRight, 1}, {Qt::AlignHCenter, 0.5}};
    int i = 0;
    for (const Case& c : cases) {
        auto& l = r.pageHeader().add<Label>(QString("l%1").arg(i++), "Empresa:");
        l.setGeometry(10, 2, 14.61, 4);
        l.setFont("Arial", 8, false, true);
        l.setAlignment(c.align);
    }
    // No pipeline is set; the page header still prints on the single page such a report gives.
    r.layoutAll();
    const double w = TextMetrics::widthMm(FontSpec{"Arial", 8, false, true}, "Empresa:");
    ASSERT_GT(w, 5);
    for (int k = 0; k < 3; ++k) {
        const auto items = fixture::named(r.pages(), 1, QString("l%1").arg(k));
        ASSERT_EQ(items.size(), 1u);
        // The item is as wide as its text and no longer as wide as the designed box.
        EXPECT_NEAR(items[0].rect.width(), w, kTol);
        EXPECT_NEAR(items[0].rect.left(), kMargin + 10 + cases[k].expectedLeft * (14.61 - w), kTol);
    }
}

// The listing layout: custom paper, large bottom margin, text that stretches the detail, "Pag.:".
TEST_F(Layout, ListingWithCustomPaperAndStretchingDescription) {
    // Declared before the report, which is given its address, so it is destroyed after the report
    // and outlives its use there.
    MemoryPipeline data({"CODIGO_EMPRESA", "DESCRICAO_ERRO"});
    const QString longText = QString("Conta contábil não encontrada para o documento. ").repeated(12);
    data.addRow({1, longText});
    data.addRow({2, "Curta"});
    Report r;
    r.setPageSize(QSizeF(210.079, 296.863));
    // The bottom margin is three times the others, so a footer placed by the wrong margin would
    // miss its expected position.
    r.setMargins(QMarginsF(6.35, 6.35, 6.35, 19.05));
    r.setPipeline(&data);
    r.pageHeader().setHeight(38.1);
    auto& title = r.pageHeader().add<Label>("titulo", "Relação Inconsistências Contabilização");
    title.setGeometry(99.748, 0, 97.102, 6);
    title.setFont("Arial", 14, true);
    title.setAlignment(Qt::AlignRight);
    r.detail().setHeight(3.704);
    r.detail().add<DBText>("emp", "CODIGO_EMPRESA").setGeometry(0.529, 0, 11.113, 3.704);
    auto& desc = r.detail().add<Memo>("desc");
    desc.setDataField("DESCRICAO_ERRO");
    desc.setGeometry(107.95, 0, 85.461, 3.704);
    desc.setFont("Arial", 8);
    r.pageFooter().setHeight(5.027);
    auto& pag = r.pageFooter().add<SystemVariable>("pagina", SystemVariable::Kind::PageNumber);
    pag.setDisplayFormat("%1");
    pag.setGeometry(185, 0.5, 9.998, 4);
    pag.setAlignment(Qt::AlignRight);
    pag.setFont("Arial", 9);
    r.layoutAll();
    const PageList& pages = r.pages();
    ASSERT_EQ(pages.count(), 1);
    EXPECT_EQ(pages.page(1).sizeMm, QSizeF(210.079, 296.863));
    auto descLines = fixture::named(pages, 1, "desc");
    // The last entry belongs to the second row, so more than 3 means the long text itself broke
    // into at least three lines.
    ASSERT_GT(descLines.size(), 3u);
    EXPECT_EQ(descLines.back().text, "Curta"); // the second row's
    descLines.pop_back();
    QString joined;
    for (const auto& l : descLines) {
        EXPECT_LE(TextMetrics::widthMm(FontSpec{"Arial", 8, false, false}, l.text), 85.461 + kTol)
            << l.text.toStdString();
        // A line break takes the place of a space. Putting one back and letting simplified()
        // collapse doubles restores the running text for the comparison.
        joined += l.text + ' ';
    }
    EXPECT_EQ(joined.simplified(), longText.simplified()); // the whole text, nothing cut
    const auto emp = fixture::named(pages, 1, "emp");
    ASSERT_EQ(emp.size(), 2u);
    // Both rows start at the top of their band, so the distance between their codes is the height
    // of the first band. It must equal the memo's lines: from the top of the first to the top of
    // the last, plus one line spacing.
    EXPECT_NEAR(emp[1].rect.top() - emp[0].rect.top(),
                descLines.back().rect.top() + TextMetrics::lineSpacingMm(desc.font()) -
                    descLines.front().rect.top(),
                kTol);
    const auto pagina = fixture::named(pages, 1, "pagina");
    ASSERT_EQ(pagina.size(), 1u);
    EXPECT_EQ(pagina[0].text, "1");
    // 185 + 9.998 = 194.998 from the left margin: a right-aligned caption ends at the right edge
    // of its box.
    EXPECT_NEAR(pagina[0].rect.right(), 6.35 + 194.998, kTol);
    // The footer is placed up from the bottom margin, not after the last row: 296.863 - 19.05 -
    // 5.027 + 0.5 = 273.286.
    EXPECT_NEAR(pagina[0].rect.top(), 296.863 - 19.05 - 5.027 + 0.5, kTol);
}

TEST_F(Layout, ImagesLinesAndBoxesLandInPageCoordinates) {
    Report r;
    QImage logo(20, 10, QImage::Format_RGB32);
    // A QImage made from a size holds undefined pixels until it is filled.
    logo.fill(Qt::red);
    r.pageHeader().setHeight(20);
    auto& img = r.pageHeader().add<Image>("logo");
    img.setGeometry(0.79, 2.12, 46.57, 14.55);
    img.setPicture(logo);
    auto& box = r.pageHeader().add<Shape>("caixa");
    box.setGeometry(182.83, 10, 14.55, 5.03);
    box.setBorder(false);
    box.setFill(Qt::white);
    auto& line = r.pageHeader().add<Line>("linha");
    line.setGeometry(0, 19.58, 197.3, 0);
    line.setWeightPt(0.75);
    r.layoutAll();
    int images = 0, boxes = 0, lines = 0;
    for (const auto& item : r.pages().page(1).items) {
        if (const auto* i = std::get_if<ImageItem>(&item)) {
            ++images;
            // The item keeps the designed frame, moved by the margin. The picture is 2 to 1 and
            // the frame about 3.2 to 1, so the item is not reshaped to the picture.
            EXPECT_EQ(i->rect, QRectF(kMargin + 0.79, kMargin + 2.12, 46.57, 14.55));
        } else if (const auto* bx = std::get_if<BoxItem>(&item)) {
            ++boxes;
            EXPECT_FALSE(bx->border);
        } else if (const auto* l = std::get_if<LineItem>(&item)) {
            ++lines;
            // The line was designed with zero height, so both ends share one y and its length is
            // the difference in x.
            EXPECT_NEAR(l->from.y(), kMargin + 19.58, kTol);
            EXPECT_NEAR(l->to.x() - l->from.x(), 197.3, kTol);
        }
    }
    EXPECT_EQ(images, 1);
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(lines, 1);
}

} // namespace

namespace {

TEST_F(Layout, FixedBoxesCutLongTextButNeverNumbers) {
    MemoryPipeline data({"NOME", "VALOR"});
    data.addRow({"PRODUTO CORTE ESPECIAL EMBALADO A VACUO", 123456789.5});
    Report r;
    r.setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    r.setPipeline(&data);
    r.detail().setHeight(4);
    auto& nome = r.detail().add<DBText>("nome", "NOME");
    nome.setGeometry(0, 0, 20, 3.5);
    nome.setFont("Arial", 6);
    auto& valor = r.detail().add<DBText>("valor", "VALOR");
    // At 5 mm the box is far too narrow for the formatted number, which makes it run over.
    valor.setGeometry(30, 0, 5, 3.5);
    valor.setAlignment(Qt::AlignRight);
    valor.setDisplayFormat("#,0.000;-#,0.000");
    r.layoutAll();
    const auto n = fixture::named(r.pages(), 1, "nome");
    ASSERT_EQ(n.size(), 1u);
    const FontSpec f{"Arial", 6, false, false};
    EXPECT_TRUE(QString("PRODUTO CORTE ESPECIAL EMBALADO A VACUO").startsWith(n[0].text));
    EXPECT_LE(TextMetrics::widthMm(f, n[0].text), 20.0);
    // One more character would no longer fit, so together with the two checks above this pins the
    // cut to the longest prefix that does.
    EXPECT_GT(TextMetrics::widthMm(
                  f, QString("PRODUTO CORTE ESPECIAL EMBALADO A VACUO").left(n[0].text.size() + 1)),
              20.0);
    // The number prints whole and runs over its box, because a number missing digits would read as
    // a different value.
    EXPECT_EQ(fixture::textsOf(fixture::named(r.pages(), 1, "valor")), QStringList({"123.456.789,500"}));
}

// The cut text is the longest prefix whose shaped width fits, kerned pairs and wide letters included.
TEST_F(Layout, FitPrefixIsTheLongestPrefixThatFits) {
    const QString texts[] = {"PRODUTO CORTE ESPECIAL EMBALADO A VACUO", "AVAVAVAVAV WAWAWA Tô Yo LT", "iiiiiiiiiiiiWWWW",
                             "Ação Frigorífica São José", ""};
    // A plain small font and a larger one with both style flags set, so the result does not hinge
    // on one set of glyph widths.
    for (const FontSpec& f : {FontSpec{"Arial", 6, false, false}, FontSpec{"Arial", 9, true, true}})
        for (const QString& text : texts)
            for (double width : {0.0, 0.4, 3.0, 7.7, 12.0, 20.0, 33.3, 200.0}) {
                // The expected length is found the slow way, from the whole text down one
                // character at a time, measuring each prefix afresh. The first that fits is the
                // longest, even where kerning makes a prefix narrower than its letters added up. A
                // width of 0 ends at the empty prefix.
                qsizetype want = text.size();
                while (want > 0 && TextMetrics::widthMm(f, text.left(want)) > width) --want;
                EXPECT_EQ(TextMetrics::fitPrefix(f, text, width), text.left(want))
                    << text.toStdString() << " in " << width << " mm at " << f.sizePt << " pt";
            }
}

} // namespace

// Region "R0" with line "L0" of `first` rows, then region "R1" with line "L1" and line "L2" of three rows each.
std::unique_ptr<MemoryPipeline> groupsAfter(int first) {
    auto p = std::make_unique<MemoryPipeline>(fixture::fields());
    // Codes run on across all groups, so every row has its own, and there are first + 6 rows with
    // one box each.
    int code = 1000;
    for (int i = 0; i < first; ++i)
        p->addRow({"R0", "L0", code++, "Produto", 1, 0.5, QVariant()});
    for (const char* line : {"L1", "L2"})
        for (int i = 0; i < 3; ++i)
            p->addRow({"R1", line, code++, "Produto", 1, 0.5, QVariant()});
    return p;
}

// Whatever the length of the group before it, a group header never stands last on a page: the first row it
// opens prints on the same page, just below it, and no row is lost or repeated.
TEST_F(Layout, GroupHeaderNeverEndsAPage) {
    int moved = 0;
    // Each step adds one row to the first group and pushes the R1 headers one row further down, so
    // that some lengths bring them to the foot of a page.
    for (int first = 40; first <= 66; ++first) {
        // Adds the length of the first group to any failure message inside the loop.
        SCOPED_TRACE(first);
        auto b = fixture::build(groupsAfter(first));
        b.report->layoutAll();
        const PageList& pages = b.report->pages();
        int codes = 0;
        for (int p = 1; p <= pages.count(); ++p) {
            const auto all = fixture::texts(pages, p);
            for (const auto& h : all) {
                if (h.name != "txtRegiao" && h.name != "txtLinha") continue;
                bool rowBelow = false;
                // Looks for any row lower on the same page. Page items are searched as a whole, so
                // the order in which they were placed does not matter.
                for (const auto& t : all)
                    rowBelow = rowBelow || (t.name == "txtCodigo" && t.rect.top() > h.rect.top());
                EXPECT_TRUE(rowBelow) << h.text.toStdString() << " ends page " << p;
            }
            codes += int(fixture::named(pages, p, "txtCodigo").size());
            // A page that opens with moved headers shows them right under the page header.
            const auto regions = fixture::named(pages, p, "txtRegiao");
            // Counts the cases where R1 opens a later page: its first region text stands exactly
            // where the first band after the page header would put it.
            if (p > 1 && !regions.empty() && regions.front().text == "R1" &&
                std::abs(regions.front().rect.top() - (kMargin + fixture::kHeaderH + 0.53)) < kTol)
                ++moved;
        }
        EXPECT_EQ(codes, first + 6);
        // Each row holds one box, so the total equals the row count and shows that a row read
        // ahead to place a header is not summed twice.
        EXPECT_EQ(fixture::textsOf(fixture::named(pages, pages.count(), "totalCaixas")),
                  QStringList({QString::number(first + 6)}));
    }
    // Some of these lengths left the headers at the foot of page 1 before: they moved.
    EXPECT_GE(moved, 1);
}

// A header with a first row taller than any page cannot keep it on one page: it stays where it is
// rather than leave a page empty.
TEST_F(Layout, GroupHeaderWithARowTallerThanAPageStaysWhereItIs) {
    QStringList lines;
    for (int i = 1; i <= 300; ++i)
        lines << QString("linha %1").arg(i);
    auto data = std::make_unique<MemoryPipeline>(fixture::fields());
    // A short row in line L comes first, so the header of line M stands partway down page 1 when
    // the tall row is reached.
    data->addRow({"R", "L", 1, "Produto", 1, 0.5, QVariant()});
    data->addRow({"R", "M", 2, "Produto", 1, 0.5, lines.join('\n')});
    auto b = fixture::build(std::move(data));
    b.report->layoutAll();
    const PageList& pages = b.report->pages();
    // Header M stays on page 1, under the first row, instead of moving to page 2, where its row
    // would not fit either.
    EXPECT_EQ(fixture::textsOf(fixture::named(pages, 1, "txtLinha")), QStringList({"L", "M"}));
    // The tall row starts on the page of its header, so its code prints there and the memo runs on
    // over the pages after it.
    EXPECT_EQ(pageOf(pages, "2"), 1);
}
