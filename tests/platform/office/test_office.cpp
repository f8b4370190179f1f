/*
 * Exercises the office code from typed cells to opened files. The workbook tests write real xlsx
 * files into a temporary folder and read them back through XlsxReader, then look for stray files
 * beside them. XlsxWorkbook counts rows and columns from 0, while SpreadsheetApp and the reader
 * count from 1, so the expected positions shift between the two. The format settings, the dialog
 * service and the program launcher are shared by the whole process, so the tests that change them
 * put them back. The last tests need no folder: they check path conversion and the order in which
 * ways of opening a file are tried.
 */
#include "XlsxReader.h"
#include "office/CellText.h"
#include "office/FileOpener.h"
#include "office/SpreadsheetApp.h"
#include "office/XlsxError.h"
#include "office/XlsxWorkbook.h"
#include "ui/FormatSettings.h"
#include "ui/testing/RecordingDialogService.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

// Readable failure output for texts.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

using namespace office;
using xlsxtest::Cell;

namespace {

// Gives each test a folder of its own and a decimal comma with a dot for thousands, which the
// typed-text tests depend on. The settings are reset both before and after, so that no test
// inherits what another has set.
class OfficeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ui::resetFormatSettings();
        ui::formatSettings().decimalSeparator = QLatin1Char(',');
        ui::formatSettings().thousandSeparator = QLatin1Char('.');
    }
    void TearDown() override { ui::resetFormatSettings(); }
    QString path(const QString& name) const { return dir.filePath(name); }
    // Files in the folder other than `keep` (left-over temporaries would show here).
    QStringList others(const QString& keep) const {
        // Without QDir::Hidden, entries starting with a dot would be left out and a hidden
        // temporary would go unnoticed. Directories are not listed.
        QStringList l = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        l.removeAll(keep);
        return l;
    }
    QTemporaryDir dir;
};

TEST_F(OfficeTest, WorkbookWritesTypedCellsSheetsAndWidths) {
    const QString file = path(QStringLiteral("typed.xlsx"));
    {
        XlsxWorkbook book(file);
        XlsxSheet& s = book.addSheet(QStringLiteral("Relatório"));
        XlsxSheet& second = book.addSheet();
        // A sheet added without a name is numbered by its position, counting the named one before
        // it.
        EXPECT_EQ(second.name(), QStringLiteral("Sheet2"));
        // Positions here count from 0 and those read back count from 1: what goes to (1, 3) is
        // looked up at (2, 4), and the width of column 4 is found under 5.
        s.writeText(0, 0, QStringLiteral("Descrição"));
        s.writeNumber(1, 0, 1234.5);
        s.writeNumber(1, 1, -7);
        s.writeDateTime(1, 2, QDateTime(QDate(2024, 2, 29), QTime(0, 0)));
        s.writeDateTime(1, 3, QDateTime(QDate(2024, 2, 29), QTime(18, 0)));
        s.setColumnWidth(4, 21.5);
        book.save();
        EXPECT_TRUE(book.saved());
    }
    // The scope above has closed the workbook, so what is read is the finished file.
    EXPECT_EQ(xlsxtest::sheetNames(file),
              (QStringList{QStringLiteral("Relatório"), QStringLiteral("Sheet2")}));
    const xlsxtest::Sheet s = xlsxtest::readSheet(file);
    ASSERT_TRUE(s.at(1, 1));
    EXPECT_EQ(s.at(1, 1)->type, Cell::Type::Text);
    EXPECT_EQ(s.at(1, 1)->value, QStringLiteral("Descrição"));
    EXPECT_EQ(s.at(2, 1)->type, Cell::Type::Number);
    EXPECT_DOUBLE_EQ(s.at(2, 1)->number(), 1234.5);
    EXPECT_DOUBLE_EQ(s.at(2, 2)->number(), -7);
    // A value at midnight gets the date format and one with a time of day gets the longer format,
    // although both are stored as plain serial numbers.
    EXPECT_EQ(s.at(2, 3)->numFormat, QStringLiteral("dd/mm/yyyy"));
    EXPECT_EQ(s.at(2, 3)->dateTime(), QDateTime(QDate(2024, 2, 29), QTime(0, 0)));
    EXPECT_EQ(s.at(2, 4)->numFormat, QStringLiteral("dd/mm/yyyy hh:mm:ss"));
    EXPECT_EQ(s.at(2, 4)->dateTime(), QDateTime(QDate(2024, 2, 29), QTime(18, 0)));
    EXPECT_NEAR(s.widths.value(5), 21.5, 1.0); // the writer stores the width with its padding
    // One text, two numbers and two dates: setting a width must not create a cell.
    EXPECT_EQ(s.cells.size(), 5u);
    EXPECT_TRUE(xlsxtest::readSheet(file, 2).cells.empty());
    EXPECT_TRUE(others(QStringLiteral("typed.xlsx")).isEmpty());
}

TEST_F(OfficeTest, ValuesWithoutAnXlsxFormAreKeptReadable) {
    const QString file = path(QStringLiteral("odd.xlsx"));
    XlsxWorkbook book(file);
    XlsxSheet& s = book.addSheet();
    // The file format has no number for these two, so they arrive as the texts "nan" and "inf".
    s.writeNumber(0, 0, std::numeric_limits<double>::quiet_NaN());
    s.writeNumber(0, 1, std::numeric_limits<double>::infinity());
    // An empty text and an invalid date write no cell, so the reader returns null for both
    // positions.
    s.writeText(0, 2, QString());
    s.writeDateTime(0, 3, QDateTime());
    // This date lies before the serial numbers begin, so it is written as text, and with its time
    // even though that is midnight.
    s.writeDateTime(0, 4, QDateTime(QDate(1850, 5, 1), QTime(0, 0)));
    book.save();
    const xlsxtest::Sheet r = xlsxtest::readSheet(file);
    EXPECT_EQ(r.at(1, 1)->type, Cell::Type::Text);
    EXPECT_EQ(r.at(1, 1)->value, QStringLiteral("nan"));
    EXPECT_EQ(r.at(1, 2)->value, QStringLiteral("inf"));
    EXPECT_EQ(r.at(1, 3), nullptr);
    EXPECT_EQ(r.at(1, 4), nullptr);
    ASSERT_TRUE(r.at(1, 5));
    EXPECT_EQ(r.at(1, 5)->value, QStringLiteral("01/05/1850 00:00:00"));
}

// A spreadsheet cell holds 32,767 characters: a longer text is cut with a mark instead of failing the file.
TEST_F(OfficeTest, ATextLongerThanACellHoldsIsCutWithAMark) {
    // The limit counts UTF-16 units, as QString does, so this one character takes two places and a
    // cut can fall between its halves.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x90\x84"); // two UTF-16 units
    // The mark counts towards the limit: 32768 letters become 32766 and the mark, 32767 in total.
    // In the last row the 32766th unit is the first half of the emoji, so the cut moves back to
    // 32765 and the result is one unit short of the limit.
    const struct {
        QString text;
        QString kept;
    } cases[] = {
        {QString(32767, u'a'), QString(32767, u'a')},
        {QString(32768, u'a'), QString(32766, u'a') + QChar(0x2026)},
        {QString(40000, u'b'), QString(32766, u'b') + QChar(0x2026)},
        // never the half of a character
        {QString(32765, u'c') + emoji + QString(10, u'c'), QString(32765, u'c') + QChar(0x2026)},
    };
    const QString file = path(QStringLiteral("long.xlsx"));
    {
        XlsxWorkbook book(file);
        XlsxSheet& sheet = book.addSheet(QStringLiteral("Textos"));
        for (int i = 0; i < int(std::size(cases)); ++i)
            sheet.writeText(i, 0, cases[i].text);
        book.save();
    }
    // Looks in the shared strings directly, so the check relies on neither the order of the list
    // nor the cells that refer to it.
    const QStringList strings = xlsxtest::sharedStrings(file);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_TRUE(strings.contains(cases[i].kept)) << "case " << i;
}

TEST_F(OfficeTest, RefusedSheetNamesRaiseWithTheWritersMessage) {
    // In turn: a forbidden slash, forbidden brackets, a name already taken by the sheet added
    // below, and a name of 34 characters where a sheet allows 31.
    const struct {
        const char* name;
    } cases[] = {{"a/b"}, {"x[1]"}, {"Relatório"}, {"0123456789012345678901234567890123"}};
    for (const auto& c : cases) {
        XlsxWorkbook book(path(QStringLiteral("names.xlsx")));
        book.addSheet(QStringLiteral("Relatório"));
        const QString name = QString::fromUtf8(c.name);
        // For the repeated name the test asks just for the exception and leaves its wording open.
        if (name == QStringLiteral("Relatório")) {
            EXPECT_THROW(book.addSheet(name), XlsxError) << c.name;
            continue;
        }
        try {
            book.addSheet(name);
            ADD_FAILURE() << "accepted " << c.name;
        } catch (const XlsxError& e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Invalid sheet name \"") + name)) << e.what();
            // The opening words and the quote take 20 characters, so this demands at least 5 more
            // after the name: a closing quote and a separator alone are not enough.
            EXPECT_GT(e.message().size(), name.size() + 24) << "no reason given: " << e.what();
        }
    }
    // None of these workbooks was saved, so the path must still be free.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("names.xlsx"))));
}

TEST_F(OfficeTest, CellsBeyondTheSheetRaise) {
    XlsxWorkbook book(path(QStringLiteral("limits.xlsx")));
    XlsxSheet& s = book.addSheet();
    // The last cell of the largest sheet, 1048576 rows by 16384 columns, counted from 0.
    EXPECT_NO_THROW(s.writeNumber(1048575, 16383, 1));
    try {
        s.writeNumber(1048576, 0, 1);
        ADD_FAILURE() << "row 1048577 accepted";
    } catch (const XlsxError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("out of range"))) << e.what();
    }
    EXPECT_THROW(s.writeText(0, 16384, QStringLiteral("x")), XlsxError);
    // a text longer than a cell holds is cut, not refused (below)
    EXPECT_NO_THROW(s.writeText(0, 0, QString(32768, QLatin1Char('x'))));
}

TEST_F(OfficeTest, AnUnwritablePathRaisesAndLeavesNothingBehind) {
    QFile plain(path(QStringLiteral("plain.txt")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // Two ways for the folder to be unusable: it does not exist, or a plain file stands in its
    // place.
    const QString targets[] = {path(QStringLiteral("missing/dir/out.xlsx")),
                               path(QStringLiteral("plain.txt/out.xlsx"))};
    for (const QString& target : targets) {
        // Creating the workbook and filling it stand outside the try, because a bad path has to
        // show up in save() and not earlier.
        XlsxWorkbook book(target);
        book.addSheet().writeNumber(0, 0, 1);
        try {
            book.save();
            ADD_FAILURE() << "saved to " << target.toStdString();
        } catch (const XlsxError& e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Cannot write \"") + target)) << e.what();
        }
        EXPECT_THROW(book.addSheet(), XlsxError); // a failed save ends the workbook too
    }
    EXPECT_EQ(others(QStringLiteral("plain.txt")), QStringList());
}

TEST_F(OfficeTest, AFailedReplaceKeepsWhatWasThere) {
    // A directory in the way makes the final step fail after the new file was complete.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("taken.xlsx")));
    XlsxWorkbook book(path(QStringLiteral("taken.xlsx")));
    book.addSheet().writeNumber(0, 0, 1);
    EXPECT_THROW(book.save(), XlsxError);
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("taken.xlsx"))).isDir());
    // The directory in the way is not a file, so it is not listed, and an entry here would be a
    // left-over of the failed save.
    EXPECT_TRUE(others(QString()).isEmpty());
}

TEST_F(OfficeTest, AnUnsavedWorkbookTouchesNothing) {
    const QString file = path(QStringLiteral("keep.xlsx"));
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old content");
    old.close();
    {
        // Destroyed without save(): the older file must keep its content and no temporary may
        // remain.
        XlsxWorkbook book(file);
        book.addSheet().writeText(0, 0, QStringLiteral("new"));
    }
    QFile check(file);
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), QByteArray("old content"));
    EXPECT_TRUE(others(QStringLiteral("keep.xlsx")).isEmpty());
}

TEST_F(OfficeTest, SaveReplacesAnExistingFile) {
    const QString file = path(QStringLiteral("again.xlsx"));
    // The first round creates the file and the second replaces it, so reading back 2 shows that
    // the later content won.
    for (int round = 1; round <= 2; ++round) {
        XlsxWorkbook book(file);
        book.addSheet().writeNumber(0, 0, round);
        book.save();
    }
    EXPECT_DOUBLE_EQ(xlsxtest::readSheet(file).at(1, 1)->number(), 2);
    EXPECT_TRUE(others(QStringLiteral("again.xlsx")).isEmpty());
}

TEST_F(OfficeTest, TypedTextReadsAsASpreadsheetReadsIt) {
    using K = CellText::Kind;
    // Read with the decimal comma set by the fixture, and with the day before the month:
    // 01/02/2024 is 1 February. Something that looks like a date but names no real day, such as
    // 32/01/2024, falls back to text and raises nothing.
    const struct {
        const char* text;
        K kind;
        double number;
        QDateTime when;
    } cases[] = {
        {"12,5", K::Number, 12.5, {}},
        {"  7 ", K::Number, 7, {}},
        {"-0,25", K::Number, -0.25, {}},
        {"1E3", K::Number, 1000, {}},
        {"1.234", K::Text, 0, {}}, // thousands separators are not read
        {"12.5", K::Text, 0, {}},  // the other decimal mark neither
        {"31/12/2024", K::DateTime, 0, QDateTime(QDate(2024, 12, 31), QTime(0, 0))},
        {"01/02/2024 10:30", K::DateTime, 0, QDateTime(QDate(2024, 2, 1), QTime(10, 30))},
        {"32/01/2024", K::Text, 0, {}},
        {"abc", K::Text, 0, {}},
        {"", K::Text, 0, {}},
        {"   ", K::Text, 0, {}},
    };
    for (const auto& c : cases) {
        const CellText r = readCellText(QString::fromUtf8(c.text));
        EXPECT_EQ(r.kind, c.kind) << c.text;
        if (c.kind == K::Number) {
            EXPECT_DOUBLE_EQ(r.number, c.number) << c.text;
        }
        if (c.kind == K::DateTime) {
            EXPECT_EQ(r.dateTime, c.when) << c.text;
        }
        // The typed text is kept as it was for each kind, spaces included: "  7 " reads as the
        // number 7 and still returns its four characters.
        EXPECT_EQ(r.text, QString::fromUtf8(c.text));
    }
}

TEST_F(OfficeTest, SpreadsheetAppFillsAndSavesAWorkbook) {
    SpreadsheetApp app;
    EXPECT_EQ(app.workbookCount(), 0);
    SpreadsheetWorkbook& book = app.addWorkbook(SpreadsheetApp::kWorksheetTemplate);
    EXPECT_EQ(app.workbookCount(), 1);
    EXPECT_EQ(book.worksheetCount(), 1);
    // Workbooks and worksheets count from 1, so with one of each the index 2 is already out of
    // range.
    EXPECT_THROW(book.worksheet(2), XlsxError);
    EXPECT_THROW(app.workbook(2), XlsxError);
    SpreadsheetWorksheet& ws = app.workbook(1).worksheet(1);
    EXPECT_DOUBLE_EQ(ws.columnWidth(3), SpreadsheetWorksheet::kDefaultColumnWidth);
    ws.setColumnWidth(2, 20);
    EXPECT_DOUBLE_EQ(ws.columnWidth(2), 20);
    // setCellText interprets its text as if typed, so "3,5" becomes the number 3.5 and the second
    // cell a date. setCell below takes a value that already has its type.
    ws.setCellText(1, 1, QStringLiteral("3,5"));
    ws.setCellText(1, 2, QStringLiteral("05/06/2023"));
    ws.setCellText(1, 3, QStringLiteral("caixa"));
    ws.setCell(2, 1, qint64(42));
    ws.setCell(2, 2, QStringLiteral("texto"));
    // A null value leaves the cell empty: the count checked below is three cells in row 1 and two
    // in row 2, and the file has nothing at (2, 3).
    ws.setCell(2, 3, QVariant());
    EXPECT_EQ(ws.cell(1, 1), QVariant(3.5));
    EXPECT_EQ(ws.cell(1, 2), QVariant(QDateTime(QDate(2023, 6, 5), QTime(0, 0))));
    EXPECT_EQ(ws.cell(1, 3), QVariant(QStringLiteral("caixa")));
    EXPECT_EQ(ws.cellCount(), 5);
    // Row 0 and column 16385 lie just outside the range, which runs from 1 to 16384 for columns.
    EXPECT_THROW(ws.setCell(0, 1, 1), XlsxError);
    EXPECT_THROW(ws.setCell(1, 16385, 1), XlsxError);

    const QString file = path(QStringLiteral("auto.xlsx"));
    book.saveAs(file);
    EXPECT_EQ(book.fullName(), file);
    const xlsxtest::Sheet s = xlsxtest::readSheet(file);
    EXPECT_EQ(s.name, QStringLiteral("Sheet1"));
    EXPECT_DOUBLE_EQ(s.at(1, 1)->number(), 3.5);
    EXPECT_EQ(s.at(1, 2)->dateTime(), QDateTime(QDate(2023, 6, 5), QTime(0, 0)));
    EXPECT_EQ(s.at(1, 3)->value, QStringLiteral("caixa"));
    EXPECT_DOUBLE_EQ(s.at(2, 1)->number(), 42);
    EXPECT_EQ(s.at(2, 2)->type, Cell::Type::Text);
    EXPECT_EQ(s.at(2, 3), nullptr);
    EXPECT_NEAR(s.widths.value(2), 20, 1.0);
    // A width is written just for the column that was given one; the default is not spelled out in
    // the file.
    EXPECT_FALSE(s.widths.contains(1));

    // Quitting drops the open workbooks and is final: adding another one afterwards raises.
    app.quit();
    EXPECT_EQ(app.workbookCount(), 0);
    EXPECT_THROW(app.addWorkbook(), XlsxError);
}

TEST(OfficeFileUrl, TurnsPathsIntoUrls) {
    // Backslashes turn into slashes, a drive letter gets a slash in front, and the server of a
    // network path becomes the host. A relative path is rooted, not resolved against the current
    // folder. The percent sign, '#' and '?' must be encoded, since a URL would read them as an
    // escape, a fragment and a query.
    const struct {
        const char* path;
        const char* url;
    } cases[] = {
        {"C:\\Relatorios\\estoque.xlsx", "file:///C:/Relatorios/estoque.xlsx"},
        {"C:/Relatorios/estoque.xlsx", "file:///C:/Relatorios/estoque.xlsx"},
        {"/tmp/estoque.xlsx", "file:///tmp/estoque.xlsx"},
        {"\\\\servidor\\pasta\\a.xlsx", "file://servidor/pasta/a.xlsx"},
        {"relatorios\\a.xlsx", "file:///relatorios/a.xlsx"},
        {"/tmp/Estoque 100% #1?.xlsx", "file:///tmp/Estoque%20100%25%20%231%3F.xlsx"},
        {"/tmp/-x.xlsx", "file:///tmp/-x.xlsx"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(officeFileUrl(QString::fromUtf8(c.path)), QString::fromUtf8(c.url)) << c.path;
}

TEST(OpenForUser, TriesTheDesktopThenLibreOffice) {
    // The desktop comes first, and when it accepts the file no program is started. Otherwise
    // soffice is preferred to libreoffice. In the fourth row the program is found but fails to
    // start, which counts as Nothing even though the attempt is recorded; in the last one there is
    // nothing to try.
    const struct {
        bool desktop;
        const char* found; // programs on PATH, comma-separated
        bool starts;
        OpenedWith expected;
        const char* started;
    } cases[] = {
        {true, "soffice", true, OpenedWith::Desktop, ""},
        {false, "soffice,libreoffice", true, OpenedWith::LibreOffice, "/usr/bin/soffice"},
        {false, "libreoffice", true, OpenedWith::LibreOffice, "/usr/bin/libreoffice"},
        {false, "soffice", false, OpenedWith::Nothing, "/usr/bin/soffice"},
        {false, "", true, OpenedWith::Nothing, ""},
    };
    for (const auto& c : cases) {
        auto service = std::make_shared<ui::testing::RecordingDialogService>();
        service->openAnswer = c.desktop;
        ui::ScopedDialogService scoped(service);
        const QStringList found = QString::fromUtf8(c.found).split(QLatin1Char(','), Qt::SkipEmptyParts);
        QStringList started;
        QStringList arguments;
        // Both replacements capture locals of this round by reference, so resetProgramLauncher has
        // to run before the round ends.
        programLauncher().findExecutable = [&](const QString& name) {
            return found.contains(name) ? QStringLiteral("/usr/bin/") + name : QString();
        };
        programLauncher().startDetached = [&](const QString& program, const QStringList& args) {
            started << program;
            arguments = args;
            return c.starts;
        };
        EXPECT_EQ(openForUser(QStringLiteral("C:\\x\\a.xlsx")), c.expected) << c.found;
        // The desktop is asked in every case, and with the path as it was given, not with a URL.
        EXPECT_EQ(service->openedFiles, std::vector<QString>{QStringLiteral("C:\\x\\a.xlsx")});
        // value(0) yields an empty string when nothing was started, which matches the rows with no
        // program.
        EXPECT_EQ(started.value(0), QString::fromUtf8(c.started)) << c.found;
        if (!started.isEmpty()) {
            // LibreOffice receives the file as a URL.
            EXPECT_EQ(arguments, QStringList{QStringLiteral("file:///C:/x/a.xlsx")});
        }
        resetProgramLauncher();
    }
}

} // namespace

int main(int argc, char** argv) {
    // Test discovery runs the binary outside CTest's environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt picks its platform plugin while this object is constructed, so the variable has to be set
    // before it; a value chosen by the caller is kept. The object lives until the tests have run.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
