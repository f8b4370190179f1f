// The ageing sheet of the EST026 workbook, written from a known ageing and read back as a spreadsheet loads it.
#include "StockAgeingBuckets.h"
#include "StockAgeingSheet.h"
#include "XlsxReader.h"
#include "office/XlsxWorkbook.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Cells are written as boxes, kg, value. The totals are typed by hand, not computed, so a changed
// cell needs its line total, bucket total and grand total changed with it: for BOVINOS 40.5 + 10 =
// 50.5 kg and 810 + 150 = 960, and with MIÚDOS the whole stock is 70.75 kg and 1061.25.
StockAgeing twoLines() {
    StockAgeing a;
    a.upperEdges = {15, 30};
    a.bucketNames = StockAgeingBuckets::names(a.upperEdges);
    StockAgeingLine bovinos{QStringLiteral("3"), QStringLiteral("BOVINOS"), {{2, 40.5, 810}, {0, 0, 0}, {1, 10, 150}}, {3, 50.5, 960}};
    StockAgeingLine miudos{QStringLiteral("12"), QStringLiteral("MIÚDOS"), {{0, 0, 0}, {4, 20.25, 101.25}, {0, 0, 0}}, {4, 20.25, 101.25}};
    a.lines = {bovinos, miudos};
    a.bucketTotals = {{2, 40.5, 810}, {4, 20.25, 101.25}, {1, 10, 150}};
    a.total = {7, 70.75, 1061.25};
    return a;
}

TEST(StockAgeingSheet, RowsColumnsAndSumsAsASpreadsheetReadsThem) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("idade.xlsx"));
    {
        office::XlsxWorkbook book(file);
        // The workbook gets another sheet first, so the ageing sheet is the second one and is read
        // back below with index 2.
        book.addSheet(QStringLiteral("Relatório"));
        StockAgeingSheet::write(book, twoLines(), 1);
        book.save();
    }
    ASSERT_EQ(xlsxtest::sheetNames(file), (QStringList{"Relatório", "Idade do Estoque"}));
    const xlsxtest::Sheet s = xlsxtest::readSheet(file, 2);
    // Two text columns, a kg and value pair for each bucket, then three totals: 2 + 3 * 2 + 3 = 11
    // columns for the three buckets.
    const QStringList headers{"Linha",  "Descrição", "0-15 kg", "0-15 valor", "16-30 kg",   "16-30 valor",
                              "31+ kg", "31+ valor", "Caixas",  "Total kg",   "Total valor"};
    for (int c = 1; c <= headers.size(); ++c) EXPECT_EQ(s.at(1, c)->value, headers[c - 1]) << c;
    EXPECT_EQ(s.maxColumn(), headers.size());
    // One header row, two lines and the total row.
    EXPECT_EQ(s.maxRow(), 4);

    const struct {
        int row;
        const char* code;
        const char* description;
        std::vector<double> numbers; // columns C onward
    } rows[] = {
        {2, "3", "BOVINOS", {40.5, 810, 0, 0, 10, 150, 3, 50.5, 960}},
        {3, "12", "MIÚDOS", {0, 0, 20.25, 101.25, 0, 0, 4, 20.25, 101.25}},
        {4, nullptr, "Total", {40.5, 810, 20.25, 101.25, 10, 150, 7, 70.75, 1061.25}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        // A null code marks the total row, whose first column must have no cell at all, not an
        // empty one.
        if (r.code) {
            ASSERT_TRUE(s.at(r.row, 1));
            // The line code is a string in the ageing but must reach the sheet as a number.
            EXPECT_EQ(s.at(r.row, 1)->type, xlsxtest::Cell::Type::Number);
            EXPECT_EQ(s.at(r.row, 1)->value, QString::fromUtf8(r.code));
        } else {
            EXPECT_FALSE(s.at(r.row, 1));
        }
        EXPECT_EQ(s.at(r.row, 2)->value, QString::fromUtf8(r.description));
        // Index 0 is column C. Indexes 0 to 5 are the bucket pairs, kg at even and value at odd
        // ones, then 6 is boxes, 7 total kg and 8 total value. The format chosen below relies on
        // this layout, so it holds for three buckets only.
        for (size_t i = 0; i < r.numbers.size(); ++i) {
            const xlsxtest::Cell* c = s.at(r.row, int(i) + 3);
            ASSERT_TRUE(c) << "column " << i + 3;
            EXPECT_EQ(c->type, xlsxtest::Cell::Type::Number);
            EXPECT_DOUBLE_EQ(c->number(), r.numbers[i]) << "column " << i + 3;
            // kg with three decimals, money with two, boxes whole: never the float noise of "General"
            const char* format = i == 6                            ? "#,##0"
                                 : i == 7 || (i < 6 && i % 2 == 0) ? "#,##0.000"
                                                                   : "#,##0.00";
            EXPECT_EQ(c->numFormat, QString::fromLatin1(format)) << "column " << i + 3;
        }
    }
}

// The products whose boxes have no value are listed under the table, with their boxes and kg and a total;
// a workbook where every box has a value has no such list.
TEST(StockAgeingSheet, ProductsWithoutValueListedUnderTheTable) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("semvalor.xlsx"));
    StockAgeing a = twoLines();
    // Fields run line code, product code, description, boxes, kg, in the order of the list's
    // columns. The total below is again set by hand: 1 + 2 = 3 boxes and 10 + 8.125 = 18.125 kg.
    a.unvaluedProducts = {{QStringLiteral("3"), QStringLiteral("3004"), QStringLiteral("FILÉ MIGNON"), 1, 10},
                          {QStringLiteral("12"), QStringLiteral("12007"), QStringLiteral("BILE"), 2, 8.125}};
    a.unvalued = {3, 18.125, 0};
    {
        office::XlsxWorkbook book(file);
        book.addSheet(QStringLiteral("Relatório"));
        StockAgeingSheet::write(book, a, 1);
        book.save();
    }
    const xlsxtest::Sheet s = xlsxtest::readSheet(file, 2);
    // The table ends at row 4 as in the test above, so the title stands at row 6 with row 5
    // between them; headings follow at 7, products at 8 and 9, and the total at 10.
    ASSERT_TRUE(s.at(6, 1));
    EXPECT_EQ(s.at(6, 1)->value, QStringLiteral("Produtos sem valor (sem custo cadastrado)"));
    const QStringList heads{"Linha", "Produto", "Descrição", "Caixas", "kg"};
    for (int c = 1; c <= heads.size(); ++c)
        EXPECT_EQ(s.at(7, c)->value, heads[c - 1]) << c;
    const struct {
        int row;
        const char* line;
        const char* code;
        const char* description;
        double boxes, kg;
    } rows[] = {{8, "3", "3004", "FILÉ MIGNON", 1, 10},
                {9, "12", "12007", "BILE", 2, 8.125},
                {10, nullptr, nullptr, "Total", 3, 18.125}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        if (r.line) {
            EXPECT_EQ(s.at(r.row, 1)->value, QString::fromLatin1(r.line));
            EXPECT_EQ(s.at(r.row, 2)->value, QString::fromLatin1(r.code));
        }
        EXPECT_EQ(s.at(r.row, 3)->value, QString::fromUtf8(r.description));
        EXPECT_DOUBLE_EQ(s.at(r.row, 4)->number(), r.boxes);
        EXPECT_DOUBLE_EQ(s.at(r.row, 5)->number(), r.kg);
        EXPECT_EQ(s.at(r.row, 5)->numFormat, QStringLiteral("#,##0.000"));
    }
    EXPECT_EQ(s.maxRow(), 10);
}

TEST(StockAgeingSheet, NoStockGivesHeadersAndAZeroTotal) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("vazio.xlsx"));
    StockAgeing a;
    a.upperEdges = StockAgeingBuckets::defaultEdges();
    a.bucketNames = StockAgeingBuckets::names(a.upperEdges);
    // Even without stock there is one total per bucket, one more than the edges; here six zero
    // cells for five edges.
    a.bucketTotals.assign(a.upperEdges.size() + 1, {});
    {
        office::XlsxWorkbook book(file);
        book.addSheet(QStringLiteral("Relatório"));
        StockAgeingSheet::write(book, a, 3);
        book.save();
    }
    const xlsxtest::Sheet s = xlsxtest::readSheet(file, 2);
    EXPECT_EQ(s.name, QStringLiteral("Stock Ageing"));
    EXPECT_EQ(s.at(1, 3)->value, QStringLiteral("0-30 kg"));
    EXPECT_EQ(s.at(1, 4)->value, QStringLiteral("0-30 value"));
    // Six buckets take columns 3 to 14, so the closing totals are at 15, 16 and 17.
    EXPECT_EQ(s.at(1, 15)->value, QStringLiteral("Boxes"));
    EXPECT_EQ(s.at(1, 17)->value, QStringLiteral("Total value"));
    // Only the header and the total row: with no unvalued products, no list follows the table.
    EXPECT_EQ(s.maxRow(), 2);
    EXPECT_EQ(s.at(2, 2)->value, QStringLiteral("Total"));
    // The zeros must be written as cells that can be read back, not left out.
    for (int c = 3; c <= 17; ++c)
        EXPECT_EQ(s.at(2, c)->number(), 0.0) << c;
}

TEST(StockAgeingSheet, NamesInTheThreeLanguages) {
    EXPECT_EQ(StockAgeingSheet::name(1), QStringLiteral("Idade do Estoque"));
    EXPECT_EQ(StockAgeingSheet::name(2), QStringLiteral("Antigüedad del Stock"));
    EXPECT_EQ(StockAgeingSheet::name(3), QStringLiteral("Stock Ageing"));
    const QStringList es = StockAgeingSheet::headers(twoLines(), 2);
    // Skips the two text columns to reach the first bucket's pair.
    EXPECT_EQ(es.mid(2, 2), (QStringList{"0-15 kg", "0-15 valor"}));
    EXPECT_EQ(es.last(), QStringLiteral("Total valor"));
}

} // namespace
