/*
 * Drives a query model, a data grid and a table view with synthetic keys and clicks, against a
 * fake server whose row count, columns and cells a test can set and which counts the rows fetched
 * and statements sent. Data runs from the server through the query into the model and on to the
 * view; clicks and keys travel back and move the query's current row. The server has to be set up
 * before the model opens the query, because opening starts the fetching. A last test checks the
 * number format used for footers without any widget.
 */
#include "Database.h"
#include "FakeBackend.h"
#include "Query.h"
#include "grid/CountFormat.h"
#include "grid/DataGrid.h"
#include "grid/QueryModel.h"
#include "grid/TableView.h"

#include <QApplication>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <iostream>

namespace {

// QApplication keeps references to argc and argv, so they are static and live as long as it does.
// The first call creates the application; later calls return the same pointer, and it is not
// deleted here.
QApplication* app() {
    static int argc = 1;
    static char name[] = "test_grid";
    static char* argv[] = {name, nullptr};
    static QApplication* a = new QApplication(argc, argv);
    return a;
}

class GridTest : public ::testing::Test {
protected:
    // The application has to exist before a test builds its first widget, so it comes first.
    void SetUp() override {
        app();
        zdb::Session::defaultSession().setBackend(std::make_unique<FakeBackend>(server));
        query.setSql({QStringLiteral("select id, name from t")});
    }
    // The query closes while the backend is still installed. The backend then goes before the
    // server member it was built from is destroyed.
    void TearDown() override {
        query.close();
        zdb::Session::defaultSession().setBackend(nullptr);
    }
    FakeServer server;
    zdb::Database db{QStringLiteral("Data_Base")};
    zdb::Query query;
};

// Checks lazy loading through the fetch counter. The limits are loose bounds, not exact counts, so
// a different batch size or row height does not break the test.
TEST_F(GridTest, MillionRowsOpenWithoutReadingThemAll) {
    server.rowCount = 1'000'000;
    grid::QueryModel model;
    model.setQuery(&query);
    grid::DataGrid view;
    view.setQueryModel(&model);
    view.resize(400, 300);
    view.show();
    model.openQuery();
    QApplication::processEvents();
    // repaint() paints at once, so the rows needed for painting are already counted when the
    // checks below run.
    view.repaint();
    EXPECT_GT(model.rowCount(), 0);
    EXPECT_LT(server.fetched, 2000);
    EXPECT_EQ(model.index(0, 1).data().toString(), QStringLiteral("row 1"));
    // Scrolling to the end of what is loaded asks for more, a batch at a time.
    const long long before = server.fetched;
    view.scrollToBottom();
    QApplication::processEvents();
    EXPECT_GT(server.fetched, before);
    EXPECT_LT(server.fetched, 10'000);
}

// Row numbers count from 0 on both sides: opening puts the query on row 0, so two Down keys give
// recNo 2.
TEST_F(GridTest, CurrentRowFollowsTheQueryBothWays) {
    server.rowCount = 50;
    grid::QueryModel model;
    model.setQuery(&query);
    grid::DataGrid view;
    view.setQueryModel(&model);
    view.show();
    model.openQuery();
    // Keyboard: Down twice moves the query.
    view.setFocus();
    QTest::keyClick(&view, Qt::Key_Down);
    QTest::keyClick(&view, Qt::Key_Down);
    EXPECT_EQ(query.recNo(), 2);
    // Mouse: a click on row 4.
    const QRect r = view.visualRect(model.index(4, 1));
    // visualRect() answers in viewport coordinates, so the click has to go to the viewport and not
    // to the view.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(query.recNo(), 4);
    // Cell texts count from 1, so row index 4 holds "row 5".
    EXPECT_EQ(query.field(1).asString(), QStringLiteral("row 5"));
    // The query moved by code: the grid follows once told, with rows it had not loaded yet.
    query.moveTo(40);
    model.syncFromQuery();
    EXPECT_EQ(view.currentIndex().row(), 40);
    // The vertical header draws a right-pointing triangle beside the current row. The empty text
    // for row 4 shows that the old mark went away when the row changed.
    EXPECT_EQ(model.headerData(40, Qt::Vertical).toString(), QString(QChar(0x25B6)));
    EXPECT_EQ(model.headerData(4, Qt::Vertical).toString(), QString());
}

// With batches of 10, thirty Down keys run past the loaded rows several times, and each time the
// next batch has to arrive before the key can move on.
TEST_F(GridTest, KeysGoPastTheLoadedRows) {
    server.rowCount = 5000;
    grid::QueryModel model;
    model.setFetchBatch(10);
    model.setQuery(&query);
    grid::DataGrid view;
    view.setQueryModel(&model);
    view.resize(300, 200);
    view.show();
    model.openQuery();
    for (int i = 0; i < 30; ++i) QTest::keyClick(&view, Qt::Key_Down);
    EXPECT_EQ(query.recNo(), 30);
    EXPECT_LT(server.fetched, 200);
    // In a Qt table view End alone moves along the row; with Ctrl it goes to the last row. That
    // has to be the last of all 5000 rows, index 4999, and not the last one loaded so far.
    QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(query.recNo(), 4999);
    EXPECT_EQ(query.field(0).asInteger(), 5000);
}

TEST_F(GridTest, TitlesAreBoldClickableAndReportTheFieldName) {
    grid::QueryModel model;
    model.setQuery(&query);
    grid::DataGrid view;
    view.setQueryModel(&model);
    view.show();
    model.openQuery();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QSignalSpy spy(&view, &grid::DataGrid::titleClicked);
    QHeaderView* h = view.horizontalHeader();
    // Aims at the middle of the second title. The section's position is asked from the header, so
    // column widths and scrolling do not matter.
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(1) + h->sectionSize(1) / 2, 5));
    ASSERT_EQ(spy.count(), 1);
    // The signal carries the field name as text, not the column number.
    EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("NAME"));
    EXPECT_TRUE(h->font().bold());
    // Editing is blocked twice: the view starts no editor, and the model does not offer the cell
    // as editable.
    EXPECT_EQ(view.editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_FALSE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
}

TEST_F(GridTest, MarksAreReturnedInRowOrder) {
    server.rowCount = 10;
    grid::QueryModel model;
    model.setQuery(&query);
    grid::DataGrid view;
    view.setQueryModel(&model);
    view.setMultiSelect(true);
    view.show();
    model.openQuery();
    // Clicked out of order on purpose, so that a list kept in click order would fail the check
    // below.
    for (int row : {6, 1, 3}) {
        const QRect r = view.visualRect(model.index(row, 0));
        QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ControlModifier, r.center());
    }
    EXPECT_EQ(view.markedRows(), (QList<int>{1, 3, 6}));
    // A plain click marks that row alone.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(model.index(2, 0)).center());
    EXPECT_EQ(view.markedRows(), QList<int>{2});
    view.markAll();
    EXPECT_EQ(view.markedRows().size(), 10);
    // Marking all rows leaves the query on the last one, index 9 of 10.
    EXPECT_EQ(query.recNo(), 9);
    model.closeQuery();
    model.openQuery();
    // Marks belong to one opening of the query: closing and opening it again starts with none.
    EXPECT_TRUE(view.markedRows().isEmpty());
}

TEST_F(GridTest, TableViewBindsByPositionAndTicksStayInTheCache) {
    server.columns = {QStringLiteral("SEL"), QStringLiteral("ID"), QStringLiteral("NAME"), QStringLiteral("ATIVO")};
    server.types = {zdb::FieldType::String, zdb::FieldType::Float, zdb::FieldType::String, zdb::FieldType::Float};
    server.rowCount = 5;
    // SEL starts unticked in each row, and ATIVO is 0 for even row indexes and 1 for odd ones. The
    // colour checks further down depend on that pattern.
    server.cell = [](long long r, int c) -> QVariant {
        switch (c) {
        case 0: return QStringLiteral("0");
        case 1: return double(r + 1);
        case 2: return QStringLiteral("n%1").arg(r + 1);
        default: return double(r % 2);
        }
    };
    grid::QueryModel model;
    model.setQuery(&query);
    grid::TableView view(5);
    view.setQueryModel(&model);
    view.setCheckColumn(0);
    view.show();
    model.openQuery();
    // The first argument is the view column, the second the field's position in the query. View
    // column 3 is left unbound, and column 4 is bound but hidden, so its value can still be read.
    view.bindColumn(0, 0);
    view.bindColumn(1, 2); // NAME before ID
    view.bindColumn(2, 1);
    view.bindColumn(4, 3);
    view.setColumnVisible(4, false);
    EXPECT_EQ(model.index(0, 1).data().toString(), QStringLiteral("n1"));
    EXPECT_EQ(model.index(0, 2).data().toString(), QStringLiteral("1"));
    EXPECT_EQ(model.index(0, 3).data().toString(), QString()); // unbound
    EXPECT_TRUE(view.grid()->isColumnHidden(4));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("NAME"));

    // A click anywhere in the check cell ticks; Space unticks.
    QTableView* g = view.grid();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(model.index(3, 0)).center());
    EXPECT_EQ(model.index(3, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    // A tick is stored in the query's own row as the text "1", and an untick as "0".
    EXPECT_EQ(query.valueAt(3, 0).toString(), QStringLiteral("1"));
    g->setCurrentIndex(model.index(3, 0));
    QTest::keyClick(g, Qt::Key_Space);
    EXPECT_EQ(query.valueAt(3, 0).toString(), QStringLiteral("0"));
    // Ticks through the model alone, with no mouse or key involved.
    model.setData(model.index(1, 0), Qt::Checked, Qt::CheckStateRole);
    EXPECT_TRUE(model.isChecked(1));
    // Only the SELECT went to the server.
    ASSERT_EQ(server.sent.size(), 1u);

    // The selected colours are tested first, so they win over the colour chosen by value. Other
    // rows read hidden column 4: row 1 has 1 and is black, row 2 has 0 and is red.
    view.setCellColorHook([&](int row, int, bool selected) {
        if (selected) return grid::CellColors{Qt::white, QColor(10, 36, 106)};
        return grid::CellColors{model.index(row, 4).data().toString() == QLatin1String("1") ? Qt::black : Qt::red, {}};
    });
    // Makes row 0 the selected row, which the first colour check relies on.
    model.setCurrentRow(0);
    EXPECT_EQ(view.cellColors(0, 1).background, QColor(10, 36, 106));
    EXPECT_EQ(view.cellColors(1, 1).text, QColor(Qt::black));
    EXPECT_EQ(view.cellColors(2, 1).text, QColor(Qt::red));

    // The number in the footer is the row count, 5 here.
    view.setFooterFormat(QStringLiteral("Total:,0"));
    EXPECT_EQ(view.footerText(), QStringLiteral("Total:5"));
}

// A comma in the pattern turns on grouping by thousands, and zeros after the point fix the
// decimals: 1234.5 with "#,##0.00" gives "1,234.50". Other text is copied, and quotes around it
// are dropped.
TEST(CountFormat, Formats) {
    struct Case {
        const char* format;
        double value;
        const char* expected;
    } cases[] = {
        {"Total:,0", 1234567, "Total:1,234,567"}, {"Total:,0", 0, "Total:0"}, {"0", 42, "42"},
        {"#,##0.00 itens", 1234.5, "1,234.50 itens"}, {"\"Qtd: \"0", 7, "Qtd: 7"}, {"Total:,0", 999, "Total:999"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(grid::formatCount(QString::fromUtf8(c.format), c.value), QString::fromUtf8(c.expected)) << c.format;
}

} // namespace
