/*
 * Exercises the lookup dialogs as a user would, with key presses and mouse clicks, and checks the
 * SQL they build, the rows they show and the value or list they return. Open blocks until the
 * dialog closes, so a test first hands its actions to whenShown, lets them store what they see in
 * local variables, and asserts on those after Open returns. Those actions have to end with the
 * dialog closed, or the test would hang. LookupTest runs on eleven products in SqliteServer,
 * SuiteLookupTest on the suite's demo database; both change the default session and record
 * messages.
 */
#include "TF_PesquisaGlobal.h"
#include "TF_PesquisaGlobal2.h"
#include <QToolBar>
#include <QHeaderView>
#include "ScratchPath.h"
#include "grid/DataGrid.h"
#include "TF_PesquisaGlobal5.h"
#include "TF_PesquisaGlobal5Report.h"
#include "TF_PesquisaMultiplaSelecao5.h"
#include "TSpeedButton.h"
#include "Database.h"
#include "LookupSql.h"
#include "LookupTestSupport.h"
#include "ParamScanner.h"
#include "ValueFormat.h"
#include "SqliteServer.h"
#include "SuiteDb.h"
#include "ui/DialogService.h"
#include "ui/Guard.h"
#include "ui/testing/RecordingDialogService.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QTableView>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using lookuptest::app;
using lookuptest::loadedRows;
using lookuptest::whenShown;

// Types through key events, so the dialog reacts as it does to a user. Selecting everything first
// makes the new text replace the old one. An empty text presses no key and would leave the old
// text in place; a test that needs an empty box has to call clear().
void typeAndEnter(QLineEdit* edit, const QString& text) {
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// Column 1 is the code and column 2 the description, the numbers that the Open calls below pass.
// It has no where or order by, so tests can append their own.
const QString kProdutos = QStringLiteral("select codigo \"Código\", descricao \"Descrição\" from produto");

// The default session outlives a single test, so the backend is put in before each test and taken
// out after it. The backend refers to the server, which is a member of the fixture and dies with
// it; that makes the removal in TearDown necessary.
class LookupTest : public ::testing::Test {
protected:
    void SetUp() override {
        app();
        zdb::Session::defaultSession().setBackend(std::make_unique<SqliteBackend>(server));
        // Rows 1 to 3 differ only in letter case, rows 5 to 9 hold characters that mean something
        // in SQL, and row 10 has no description, so no LIKE on that column finds it. Rows 3, 8 and
        // 11 are inactive, which leaves eight active ones. The row counts and codes expected below
        // rest on this data.
        server.exec(QStringLiteral(
            "create table produto (codigo number, descricao varchar(40), ativo number);"
            "insert into produto values (1,'ABC',1),(2,'Abc',1),(3,'abc',0),(4,'BOI GORDO',1),(5,'x'' OR ''1''=''1',1),"
            "(6,'a:b',1),(7,'c--d',1),(8,'e/*f',0),(9,'g;h',1),(10,NULL,1),(11,'VACA',0);"));
    }
    void TearDown() override { zdb::Session::defaultSession().setBackend(nullptr); }

    SqliteServer server;
    zdb::Database db{QStringLiteral("Data_Base")};
    std::shared_ptr<ui::testing::RecordingDialogService> dialogs = std::make_shared<ui::testing::RecordingDialogService>();
    ui::ScopedDialogService scoped{dialogs};
};

// ---------------------------------------------------------------------------------------------------
TEST(Predicado, ConditionPerOperator) {
    // Predicado trims the text for Iniciado (' boi ' gives 'boi%'), doubles the quotes inside it
    // and quotes numbers too. The blank at the end of every result matters to SqliteStatement,
    // whose empty-literal pattern looks for it.
    struct Case {
        const char* op;
        const char* value;
        const char* expected;
    } cases[] = {
        {"Contendo", "boi", "LIKE '%boi%' "},   {"Iniciado", " boi ", "LIKE 'boi%' "},
        {"Finalizado", "boi", "LIKE '%boi' "}, {"=", "12", "= '12' "},
        {"<>", "o'neil", "<> 'o''neil' "},     {">=", "", ">= '' "},
        {"Contendo", "x' OR '1'='1", "LIKE '%x'' OR ''1''=''1%' "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lookup::Predicado(QString::fromUtf8(c.op), QString::fromUtf8(c.value)), QString::fromUtf8(c.expected))
            << c.op << " " << c.value;
}

TEST(Predicado, TypedTextNeverDeclaresAParameterOrLeavesTheLiteral) {
    const char* typed[] = {"a:b", "x' OR '1'='1", "--", "/*", ";", ":P_LINHA", "a::b", "'"};
    for (const char* t : typed) {
        // The shape a lookup statement has before a search: the caller's select wrapped in an
        // outer one, then a line marking where the condition goes and one marking where the order
        // goes.
        QStringList lines{QStringLiteral("SELECT * FROM ("), QStringLiteral("select 1 from dual"), QStringLiteral(")"),
                          lookup::kWhereMarker, lookup::kOrderByMarker};
        lookup::insertCondition(lines, QStringLiteral("NOME"), QStringLiteral("Contendo"), QString::fromUtf8(t),
                                lookup::CaseMode::AsTyped);
        // The scanner is what would take :P_LINHA for a parameter. An empty name list shows that
        // it saw the typed text as part of a literal, and the check after it that the whole
        // predicate came through unchanged.
        const zdb::ScannedSql scanned = zdb::scanParameters(lines.join(u'\n'));
        EXPECT_TRUE(scanned.names.isEmpty()) << t;
        EXPECT_TRUE(scanned.sql.contains(lookup::Predicado(QStringLiteral("Contendo"), QString::fromUtf8(t)))) << t;
    }
}

TEST(LookupSql, SearchReplacesTheConditionAndKeepsTheOrder) {
    QStringList lines{QStringLiteral("SELECT * FROM ("), QStringLiteral("x"), QStringLiteral(")"), lookup::kWhereMarker,
                      lookup::kOrderByMarker};
    lookup::replaceOrderBy(lines, QStringLiteral("Nome \"x\""));
    // The second insertion must remove the first one's line, so only the condition on B is left,
    // between the two markers, and the order set earlier survives both.
    lookup::insertCondition(lines, QStringLiteral("A"), QStringLiteral("="), QStringLiteral("1"), lookup::CaseMode::Upper);
    lookup::insertCondition(lines, QStringLiteral("B"), QStringLiteral("Iniciado"), QStringLiteral("éa"),
                            lookup::CaseMode::Upper);
    // Upper mode raises the a in the typed text but leaves é as it is, so éa becomes éA. Double
    // quotes inside a column title are doubled in the quoted name: Nome "x" is written "Nome
    // ""x""".
    const QStringList expected{QStringLiteral("SELECT * FROM ("), QStringLiteral("x"), QStringLiteral(")"),
                               lookup::kWhereMarker, QStringLiteral("WHERE Upper(\"B\") LIKE 'éA%' "),
                               lookup::kOrderByMarker, QStringLiteral("ORDER BY \"Nome \"\"x\"\"\"")};
    EXPECT_EQ(lines, expected);
}

// ---------------------------------------------------------------------------------------------------
TEST_F(LookupTest, OkOrEnterOnAnEmptyGridReturnsNull) {
    TF_PesquisaGlobal5 f;
    // The same dialog is opened twice, answered first with the button and then with Enter in the
    // grid, so the second round also shows that nothing is left over from the first.
    for (int viaEnter = 0; viaEnter < 2; ++viaEnter) {
        whenShown(&f, [&] {
            if (viaEnter) QTest::keyClick(f.DBGrid1, Qt::Key_Return);
            else f.B_OK->click();
        });
        // The arguments after the statement are the result column, the column searched and the
        // operator, each counted from 1, then the dialog style. No code exceeds 11, so the grid is
        // empty.
        const QVariant r = f.Open(kProdutos + QStringLiteral(" where codigo > 100"), 1, 2, 1, pgWordSearch, {});
        EXPECT_TRUE(r.isNull());
        EXPECT_FALSE(f.Query.active());
    }
}

TEST_F(LookupTest, OneRowSearchClosesWithThatRow) {
    TF_PesquisaGlobal5 f;
    // Iniciado with the default case mode looks for descriptions that begin with boi in either
    // case. Only row 4 does, and a search with a single hit accepts it, so no further key is
    // needed to close the dialog.
    whenShown(&f, [&] { typeAndEnter(f.Word_Search, QStringLiteral("boi")); });
    const QVariant r = f.Open(kProdutos, 1, 2, 1, pgWordSearch, {});
    EXPECT_EQ(r.toDouble(), 4.0);
}

TEST_F(LookupTest, SeveralRowsKeepTheDialogOpenOnTheFirst) {
    TF_PesquisaGlobal5 f;
    bool stillOpen = false;
    int current = -1, rows = 0;
    whenShown(&f, [&] {
        // Finds ABC, Abc and abc, since case is ignored by default; with more than one hit the
        // user has to choose.
        typeAndEnter(f.Word_Search, QStringLiteral("abc"));
        stillOpen = f.isVisible();
        current = f.DataSource1->currentRow();
        rows = loadedRows(f.DataSource1);
        EXPECT_EQ(f.focusWidget(), f.Word_Search); // stopped at several rows: the focus stays
        typeAndEnter(f.Word_Search, QStringLiteral("qqq"));
        EXPECT_EQ(f.focusWidget(), f.DBGrid1); // no row: the search ends in the grid
        QTest::keyClick(f.DBGrid1, Qt::Key_Escape);
    });
    EXPECT_TRUE(f.Open(kProdutos, 1, 2, 1, pgWordSearch, {}).isNull());
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(current, 0);
    EXPECT_EQ(rows, 3);
}

TEST_F(LookupTest, EmptySearchTextLikeOperatorsVersusComparisons) {
    struct Case {
        int op; // 1-based in "Iniciado", "Finalizado", "Contendo", "=", ...
        int rows;
    } cases[] = {{1, 10}, {2, 10}, {3, 10}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}};
    // An empty text makes patterns such as '%', which match the ten rows that have a description.
    // The comparisons get '', read as NULL, and a comparison with NULL is true for no row, hence 0
    // for operators 4 to 9.
    for (const auto& c : cases) {
        TF_PesquisaGlobal5 f;
        int rows = -1;
        whenShown(&f, [&] {
            f.Word_Search->clear();
            QTest::keyClick(f.DBGrid1, Qt::Key_F3);
            // -1 sets a statement that did not open apart from one that ran and found nothing.
            rows = f.DataSource1->query()->active() ? loadedRows(f.DataSource1) : -1;
            f.B_Cancela->click();
        });
        f.Open(kProdutos, 1, 2, c.op, pgWordSearch, {});
        EXPECT_EQ(rows, c.rows) << "operator " << c.op;
    }
}

TEST_F(LookupTest, CaseModes) {
    struct Case {
        const char* radio;
        const char* text;
        int rows;
    } cases[] = {{"RadioMaiuscula", "abc", 3}, {"RadioMinuscula", "ABC", 3}, {"RadioIdentico", "Abc", 1},
                 {"RadioIdentico", "aBC", 0}};
    // The first two modes compare with both sides in one case, so abc and ABC each find all three
    // spellings. RadioIdentico compares as typed: Abc finds row 2 alone and aBC finds none.
    for (const auto& c : cases) {
        TF_PesquisaGlobal5 f;
        int rows = -1;
        QVariant r;
        whenShown(&f, [&] {
            f.findChild<QRadioButton*>(QString::fromUtf8(c.radio))->setChecked(true);
            typeAndEnter(f.Word_Search, QString::fromUtf8(c.text));
            // A single hit has already closed the dialog here, so the row count is inferred from
            // that; cancelling is needed only while it is open.
            if (f.isVisible()) {
                rows = loadedRows(f.DataSource1);
                f.B_Cancela->click();
            } else {
                rows = 1;
            }
        });
        r = f.Open(kProdutos, 1, 2, 3, pgWordSearch, {});
        EXPECT_EQ(rows, c.rows) << c.radio << " " << c.text;
        EXPECT_EQ(r.isNull(), c.rows != 1) << c.radio;
    }
}

TEST_F(LookupTest, InjectionTextsFindOnlyTheRowThatHoldsThem) {
    struct Case {
        const char* text;
        double code;
    } cases[] = {{"x' OR '1'='1", 5}, {"a:b", 6}, {"--", 7}, {"/*", 8}, {";", 9}};
    // Each text occurs in exactly one description. Were a quote to end the literal early, the
    // condition would turn true for other rows or fail to parse; the dialog would then stay open,
    // be cancelled, and give 0 instead of the code.
    for (const auto& c : cases) {
        TF_PesquisaGlobal5 f;
        f.RadioIdentico->setChecked(true);
        whenShown(&f, [&] {
            typeAndEnter(f.Word_Search, QString::fromUtf8(c.text));
            if (f.isVisible()) f.B_Cancela->click();
        });
        EXPECT_EQ(f.Open(kProdutos, 1, 2, 3, pgWordSearch, {}).toDouble(), c.code) << c.text;
    }
}

TEST_F(LookupTest, SearchesAndSortsCombine) {
    TF_PesquisaGlobal5 f;
    QStringList firstCodes, afterSearchSort, afterSortSearch;
    auto codes = [&] {
        QStringList l;
        const int n = loadedRows(f.DataSource1);
        for (int r = 0; r < n; ++r) l << f.DataSource1->index(r, 0).data().toString();
        return l;
    };
    whenShown(&f, [&] {
        f.ComboBox2->setCurrentIndex(2); // Contendo
        // A search without hits comes first: if its condition stayed beside the next one, ab would
        // find nothing either.
        typeAndEnter(f.Word_Search, QStringLiteral("zzz"));
        typeAndEnter(f.Word_Search, QStringLiteral("ab")); // only this condition applies
        firstCodes = codes();
        // Clicks the middle of the Descrição title, well away from the section edges, where a
        // press would start resizing the column.
        QTest::mouseClick(f.DBGrid1->horizontalHeader()->viewport(), Qt::LeftButton, {},
                          QPoint(f.DBGrid1->horizontalHeader()->sectionViewportPosition(1) + f.DBGrid1->horizontalHeader()->sectionSize(1) / 2, 5));
        afterSearchSort = codes();
        f.ComboBox1->setCurrentIndex(1);
        typeAndEnter(f.Word_Search, QStringLiteral("a"));
        // The sort made by the title click outlasts the new search. Texts compare byte by byte,
        // capitals before small letters and ':' before 'b', so the order is ABC, Abc, VACA, a:b,
        // abc.
        afterSortSearch = codes();
        f.B_Cancela->click();
    });
    f.Open(kProdutos + QStringLiteral(" order by codigo desc"), 1, 2, 3, pgWordSearch, {});
    EXPECT_EQ(firstCodes, (QStringList{QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("1")}));
    EXPECT_EQ(afterSearchSort, (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    // "a" in upper case: ABC, Abc, abc, VACA, A:B; sorted by description.
    EXPECT_EQ(afterSortSearch, (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("11"),
                                            QStringLiteral("6"), QStringLiteral("3")}));
}

TEST_F(LookupTest, RowidHiddenInSingleChoiceVisibleInMultiSelection) {
    const QString sql = QStringLiteral("select codigo \"Código\", descricao \"Descrição\", codigo rowid from produto");
    TF_PesquisaGlobal5 f;
    bool hidden = false;
    QStringList items;
    whenShown(&f, [&] {
        // Column 2 is the third one, titled rowid. The single choice hides it and leaves it out of
        // the searchable fields as well.
        hidden = f.DBGrid1->isColumnHidden(2);
        for (int i = 0; i < f.ComboBox1->count(); ++i) items << f.ComboBox1->itemText(i);
        f.B_Cancela->click();
    });
    f.Open(sql, 1, 2, 1, pgWordSearch, {});
    EXPECT_TRUE(hidden);
    EXPECT_EQ(items, (QStringList{QStringLiteral("Código"), QStringLiteral("Descrição")}));

    TF_PesquisaMultiplaSelecao5 m;
    bool shownInMulti = false;
    whenShown(&m, [&] {
        shownInMulti = !m.DBGrid1->isColumnHidden(2) && m.DataSource1->columnCount() == 3;
        m.B_Cancela->click();
    });
    EXPECT_FALSE(m.Open(sql, 1, 2, 1, pgWordSearchMultiplaSelecao, {}).has_value());
    EXPECT_TRUE(shownInMulti);
}

TEST_F(LookupTest, SecondCallKeepsTheSearchTextSelectedAndShowsAllRows) {
    TF_PesquisaGlobal5 f;
    whenShown(&f, [&] {
        typeAndEnter(f.Word_Search, QStringLiteral("abc"));
        f.B_Cancela->click();
    });
    f.Open(kProdutos, 1, 2, 1, pgWordSearch, {});
    QString selected;
    int rows = 0;
    whenShown(&f, [&] {
        // On the next call the old text is back, but selected, so that typing replaces it. It is
        // not applied either: all 11 rows show, including the one without description that even an
        // empty search would drop.
        selected = f.Word_Search->selectedText();
        rows = loadedRows(f.DataSource1);
        f.B_Cancela->click();
    });
    f.Open(kProdutos, 1, 2, 1, pgWordSearch, {});
    EXPECT_EQ(selected, QStringLiteral("abc"));
    EXPECT_EQ(rows, 11);
}

TEST_F(LookupTest, FailedSearchKeepsTheDialogOpenAndOkGivesNull) {
    server.failOn = QStringLiteral("ZZFAIL");
    TF_PesquisaGlobal5 f;
    bool open = false, active = true;
    int rowsAfterRetry = 0;
    whenShown(&f, [&] {
        typeAndEnter(f.Word_Search, QStringLiteral("zzfail"));
        open = f.isVisible();
        active = f.Query.active();
        typeAndEnter(f.Word_Search, QStringLiteral("abc")); // the next search rebuilds and works
        rowsAfterRetry = loadedRows(f.DataSource1);
        // Failing once more just before OK leaves no current row, so OK has nothing to return.
        // This is also the second recorded message.
        typeAndEnter(f.Word_Search, QStringLiteral("zzfail"));
        f.B_OK->click();
    });
    EXPECT_TRUE(f.Open(kProdutos, 1, 2, 3, pgWordSearch, {}).isNull());
    EXPECT_TRUE(open);
    EXPECT_FALSE(active);
    EXPECT_EQ(rowsAfterRetry, 3);
    ASSERT_EQ(dialogs->messages.size(), 2u);
    EXPECT_TRUE(dialogs->messages[0].text.startsWith(QStringLiteral("ORA-01722")));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr); // the hourglass went away
}

TEST_F(LookupTest, ReportSearchFailingOnShowIsReportedAndTheDialogShows) {
    server.failOn = QStringLiteral("ZZFAIL");
    TF_PesquisaGlobal5Report f;
    // A text that is in the box before Open is searched for as the dialog appears, so the failure
    // comes up without any key.
    f.Word_Search->setText(QStringLiteral("zzfail"));
    f.parametrosPesquisa.Sql = kProdutos;
    bool shown = false;
    whenShown(&f, [&] {
        shown = f.isVisible();
        f.B_Cancela->click();
    });
    EXPECT_FALSE(f.Open().has_value());
    EXPECT_TRUE(shown);
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].icon, ui::MessageIcon::Error);
}

// ---------------------------------------------------------------------------------------------------
TEST_F(LookupTest, MultiSelectionMarksAndSearches) {
    TF_PesquisaMultiplaSelecao5 m;
    QList<int> beforeSearch, afterSearch;
    whenShown(&m, [&] {
        // Marks rows 1 and 3, counted from 0. The search replaces the rows these marks pointed at,
        // so they must not carry over to the new ones.
        m.DBGrid1->markRow(1);
        m.DBGrid1->markRow(3);
        beforeSearch = m.DBGrid1->markedRows();
        typeAndEnter(m.Word_Search, QStringLiteral("a"));
        afterSearch = m.DBGrid1->markedRows();
        // Takes the five hits for a: the three spellings of abc, a:b and VACA. The list holds the
        // result column of each, in grid order.
        m.B_SelecionarTudo->click();
        m.B_OK->click();
    });
    const auto list = m.Open(kProdutos, 1, 2, 3, pgWordSearchMultiplaSelecao, {});
    EXPECT_EQ(beforeSearch, (QList<int>{1, 3}));
    EXPECT_TRUE(afterSearch.isEmpty());
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(*list, (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("6"),
                                  QStringLiteral("11")}));
}

TEST_F(LookupTest, MultiSelectionClickDoubleClickAndNothingMarked) {
    TF_PesquisaMultiplaSelecao5 m;
    whenShown(&m, [&] {
        const QRect r = m.DBGrid1->visualRect(m.DataSource1->index(2, 1));
        QTest::mouseClick(m.DBGrid1->viewport(), Qt::LeftButton, {}, r.center());
        m.DataSource1->setCurrentRow(0); // the cursor elsewhere: the marked row is still the answer
        m.B_OK->click();
    });
    auto list = m.Open(kProdutos, 1, 2, 3, pgWordSearchMultiplaSelecao, {});
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(*list, QStringList{QStringLiteral("3")});

    TF_PesquisaMultiplaSelecao5 m2;
    whenShown(&m2, [&] {
        // With no mark left, OK still counts as an answer: the list exists and is empty, which
        // callers can tell from a cancelled dialog.
        m2.DBGrid1->clearMarks();
        m2.B_OK->click();
    });
    list = m2.Open(kProdutos, 2, 2, 3, pgWordSearchMultiplaSelecao, {});
    ASSERT_TRUE(list.has_value());
    EXPECT_TRUE(list->isEmpty());

    TF_PesquisaMultiplaSelecao5 m3;
    // One hit accepts by itself here as well. The result column is now 2, so the list holds the
    // description.
    whenShown(&m3, [&] { typeAndEnter(m3.Word_Search, QStringLiteral("vaca")); });
    list = m3.Open(kProdutos, 2, 2, 3, pgWordSearchMultiplaSelecao, {});
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(*list, QStringList{QStringLiteral("VACA")});

    // A double-click marks the clicked row and accepts: the list holds that row's value.
    TF_PesquisaMultiplaSelecao5 m4;
    bool closedByTheDoubleClick = false;
    whenShown(&m4, [&] {
        const QRect r = m4.DBGrid1->visualRect(m4.DataSource1->index(3, 1));
        QTest::mouseClick(m4.DBGrid1->viewport(), Qt::LeftButton, {}, r.center());
        // A user's double-click arrives as a click followed by a double-click event, so both are
        // sent.
        QTest::mouseDClick(m4.DBGrid1->viewport(), Qt::LeftButton, {}, r.center());
        closedByTheDoubleClick = !m4.isVisible();
        // Needed only if the double-click did not accept; without it Open would never return and
        // the test would hang instead of failing.
        if (m4.isVisible()) m4.B_Cancela->click();
    });
    list = m4.Open(kProdutos, 2, 2, 3, pgWordSearchMultiplaSelecao, {});
    EXPECT_TRUE(closedByTheDoubleClick);
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(*list, QStringList{QStringLiteral("BOI GORDO")});
}

// "&Localizar" is enabled exactly when the search box holds a text, in every dialog that has it; the older
// dialogs' "&Pesquisar" stays enabled whatever the text.
TEST_F(LookupTest, TheSearchButtonFollowsTheSearchText) {
    struct Seen {
        bool typed, cleared, blank;
    };
    // Starts from an empty box and then uses keys: a letter, Backspace, a blank. The blank counts
    // as text, so the newer dialogs expect true, false, true; TF_PesquisaGlobal2 expects true
    // throughout.
    auto watch = [](QLineEdit* box, QToolButton* button) {
        Seen s{};
        box->clear();
        QTest::keyClicks(box, QStringLiteral("a"));
        s.typed = button->isEnabled();
        QTest::keyClick(box, Qt::Key_Backspace);
        s.cleared = button->isEnabled();
        QTest::keyClicks(box, QStringLiteral(" "));
        s.blank = button->isEnabled();
        return s;
    };
    struct Case {
        const char* dialog;
        Seen expected;
        Seen seen;
    };
    std::vector<Case> cases;
    {
        TF_PesquisaGlobal5 f;
        f.Word_Search->setText(QStringLiteral("boi x"));
        whenShown(&f, [&] {
            cases.push_back({"TF_PesquisaGlobal5", {true, false, true}, watch(f.Word_Search, f.B_Localiza)});
            f.B_Cancela->click();
        });
        f.Open(kProdutos, 1, 2, 1, pgWordSearch, {});
    }
    {
        TF_PesquisaMultiplaSelecao5 m;
        whenShown(&m, [&] {
            cases.push_back({"TF_PesquisaMultiplaSelecao5", {true, false, true}, watch(m.Word_Search, m.B_Localiza)});
            m.B_Cancela->click();
        });
        m.Open(kProdutos, 1, 2, 1, pgWordSearchMultiplaSelecao, {});
    }
    {
        TF_PesquisaGlobal5Report r;
        // An empty text lets the search on show find ten rows; a text with one hit would close the
        // dialog before it could be watched.
        r.Word_Search->clear();
        r.parametrosPesquisa.Sql = kProdutos;
        whenShown(&r, [&] {
            cases.push_back({"TF_PesquisaGlobal5Report", {true, false, true}, watch(r.Word_Search, r.B_Localiza)});
            r.B_Cancela->click();
        });
        r.Open();
    }
    {
        TF_PesquisaGlobal2 g;
        whenShown(&g, [&] {
            cases.push_back({"TF_PesquisaGlobal2", {true, true, true}, watch(g.Word_Search, g.B_Pesquisa)});
            g.B_Cancela->click();
        });
        g.Open(kProdutos, 1, 2, 1, C_PesquisaGlobal2::pgWordSearch);
    }
    ASSERT_EQ(cases.size(), 4u);
    for (const Case& c : cases) {
        EXPECT_EQ(c.seen.typed, c.expected.typed) << c.dialog << ": after typing a letter";
        EXPECT_EQ(c.seen.cleared, c.expected.cleared) << c.dialog << ": after erasing it";
        EXPECT_EQ(c.seen.blank, c.expected.blank) << c.dialog << ": with a blank";
    }
}

// ---------------------------------------------------------------------------------------------------
const QString kSel = QStringLiteral("select '0' sel, codigo \"Código\", descricao \"Descrição\" from produto where codigo <= 10");

// The windows as they stand on screen, read from their widgets; each is saved for a person to look at.
TEST_F(LookupTest, WindowsMeasureAsTheirLooksSay) {
    // What each window is expected to look like, with sizes in pixels. Seen keeps this beside what
    // was measured, and most checks run after all the dialogs are closed.
    struct Look {
        const char* dialog;
        QSize client;
        int buttonWidth;
        int panelHeight;
        bool caseModesInColumn;
    };
    struct Seen {
        Look look{};
        QSize client;
        QRect band;
        std::vector<std::pair<QString, QSize>> buttons;
        bool picturesAboveCaptions = true;
        QRect panel;
        std::vector<QRect> modes; // in Panel1's coordinates
        QRect search;             // Word_Search, in Panel1's coordinates
        QColor formBackground;
    };
    std::vector<Seen> seen;
    auto measure = [&](lookup::LookupDialog& d, const Look& look, std::initializer_list<QToolButton*> buttons) {
        Seen m;
        m.look = look;
        m.client = d.size();
        // Widget positions are relative to the parent, so they are mapped to the dialog, or to
        // Panel1 further down, before being compared.
        m.band = QRect(d.Panel_ToolBar->mapTo(&d, QPoint(0, 0)), d.Panel_ToolBar->size());
        for (QToolButton* b : buttons) {
            m.buttons.emplace_back(b->objectName(), b->size());
            auto* speed = qobject_cast<TSpeedButton*>(b);
            // Stays true only while each button is a TSpeedButton with a picture whose glyph ends
            // above the caption and whose caption ends inside the button.
            m.picturesAboveCaptions = m.picturesAboveCaptions && speed && !speed->icon().isNull() &&
                                      speed->GlyphRect().bottom() < speed->CaptionRect().top() &&
                                      speed->CaptionRect().bottom() < speed->height();
        }
        m.panel = QRect(d.Panel1->mapTo(&d, QPoint(0, 0)), d.Panel1->size());
        // Only visible mode buttons are recorded. A dialog that does not show all three skips the
        // layout checks at the end.
        for (QWidget* r : {d.RadioMaiuscula, d.RadioMinuscula, d.RadioIdentico})
            if (r->isVisible()) m.modes.push_back(QRect(r->mapTo(d.Panel1, QPoint(0, 0)), r->size()));
        m.search = QRect(d.Word_Search->mapTo(d.Panel1, QPoint(0, 0)), d.Word_Search->size());
        // A pixel at the right edge of the window, one below the top of Panel1, gives the
        // background colour as painted; only the multi-selection dialog's is checked.
        m.formBackground = d.grab().toImage().pixelColor(d.width() - 1, m.panel.top() + 1);
        d.grab().save(ScratchPath(QStringLiteral("lookup_%1.png").arg(QString::fromUtf8(look.dialog))));
        seen.push_back(m);
    };
    {
        TF_PesquisaGlobal5 f;
        whenShown(&f, [&] {
            measure(f, {"TF_PesquisaGlobal5", {540, 438}, 65, 54, false}, {f.B_OK, f.B_Cancela, f.B_Localiza});
            f.B_Cancela->click();
        });
        f.Open(kProdutos, 1, 2, 1, pgWordSearch, {});
    }
    QColor multiBackground;
    {
        TF_PesquisaMultiplaSelecao5 m;
        whenShown(&m, [&] {
            measure(m, {"TF_PesquisaMultiplaSelecao5", {506, 360}, 65, 54, false}, {m.B_OK, m.B_Cancela, m.B_Localiza});
            EXPECT_EQ(m.B_SelecionarTudo->size(), QSize(120, 26));
            multiBackground = seen.back().formBackground;
            m.B_Cancela->click();
        });
        m.Open(kProdutos, 1, 2, 1, pgWordSearchMultiplaSelecao, {});
    }
    int bottomBand = 0;
    QRect ativo;
    {
        TF_PesquisaGlobal5Report r;
        r.Word_Search->clear();
        r.parametrosPesquisa.Sql = QStringLiteral("select '0' sel, codigo \"Código\", descricao \"Descrição\", ativo from produto");
        // Turns on the check marks and with them the bottom band, whose height is read below; the
        // ativo column brings in the panel with the two situation boxes.
        r.parametrosPesquisa.utilizaMultiplasSelecao = true;
        whenShown(&r, [&] {
            measure(r, {"TF_PesquisaGlobal5Report", {526, 380}, 70, 57, true}, {r.B_OK, r.B_Cancela, r.B_Localiza});
            bottomBand = r.pnlMultiplasSelecao->height();
            ativo = QRect(r.pnlAtivo->mapTo(r.Panel1, QPoint(0, 0)), r.pnlAtivo->size());
            r.B_Cancela->click();
        });
        r.Open();
    }
    {
        TF_PesquisaGlobal2 g;
        whenShown(&g, [&] {
            measure(g, {"TF_PesquisaGlobal2", {705, 440}, 76, 51, false}, {g.B_OK, g.B_Cancela});
            g.B_Cancela->click();
        });
        g.Open(kProdutos, 1, 2, 1, C_PesquisaGlobal2::pgWordSearch);
    }
    {
        TF_PesquisaGlobal g;
        g.WordSearch = true;
        g.ResultField = 1;
        // This dialog takes its statement ready-made, with the search text as the parameter
        // :WordSearch instead of a condition added by the dialog.
        g.Query.setSql({QStringLiteral("select codigo, descricao from produto where descricao like :WordSearch")});
        whenShown(&g, [&] {
            measure(g, {"TF_PesquisaGlobal", {426, 336}, 65, 62, false}, {g.B_OK, g.B_Cancela});
            EXPECT_EQ(g.Word_Search->width(), 311);
            g.B_Cancela->click();
        });
        g.Open();
    }
    ASSERT_EQ(seen.size(), 5u);
    for (const Seen& m : seen) {
        SCOPED_TRACE(m.look.dialog);
        EXPECT_EQ(m.client, m.look.client);
        EXPECT_EQ(m.band, QRect(0, 0, m.look.client.width(), 37));
        for (const auto& [name, size] : m.buttons)
            EXPECT_EQ(size, QSize(m.look.buttonWidth, 26)) << name.toStdString();
        EXPECT_TRUE(m.picturesAboveCaptions);
        EXPECT_EQ(m.panel.top(), 37);
        EXPECT_EQ(m.panel.height(), m.look.panelHeight);
        for (const QRect& r : m.modes) EXPECT_TRUE(QRect(QPoint(0, 0), m.panel.size()).contains(r)) << "a case mode outside its panel";
        EXPECT_TRUE(QRect(QPoint(0, 0), m.panel.size()).contains(m.search));
        if (m.modes.size() != 3) continue;
        if (m.look.caseModesInColumn) {
            for (const QRect& r : m.modes) {
                EXPECT_EQ(r.left(), m.modes[0].left()) << "the case modes stand in a column";
                EXPECT_GT(r.left(), m.search.right()) << "the case modes stand at the right of the search fields";
            }
            EXPECT_LE(m.modes[0].bottom(), m.modes[1].top());
            EXPECT_LE(m.modes[1].bottom(), m.modes[2].top());
        } else {
            for (const QRect& r : m.modes) EXPECT_EQ(r.top(), m.modes[0].top()) << "the case modes stand in a row";
            EXPECT_GT(m.modes[0].top(), m.search.bottom());
        }
    }
    EXPECT_EQ(multiBackground, QColor(Qt::white)) << "the multi-selection dialog is white";
    EXPECT_EQ(bottomBand, 25);
    // Index 2 is the report dialog, the third one measured; reordering the blocks above would
    // break these three checks.
    EXPECT_GE(ativo.top(), seen[2].search.bottom()) << "Ativos and Inativos stand under the search fields";
    EXPECT_LT(ativo.right(), seen[2].modes[0].left());
    EXPECT_LE(ativo.bottom(), seen[2].panel.height());
}

TEST_F(LookupTest, CheckMarksReturnTickedRowsInRowOrder) {
    TF_PesquisaGlobal5Report f;
    f.parametrosPesquisa.Sql = kSel;
    f.parametrosPesquisa.utilizaMultiplasSelecao = true;
    f.Word_Search->clear();
    whenShown(&f, [&] {
        QTableView* v = f.cxGrid1DBTableView1->grid();
        // Clicked out of order, yet the list must follow the grid. Rows 2, 4 and 7 counted from 0
        // hold the codes 3, 5 and 8.
        for (int row : {7, 2, 4}) {
            const QRect r = v->visualRect(f.DataSource1->index(row, 0));
            QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, r.center());
        }
        f.B_OK->click();
    });
    const auto list = f.Open();
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(*list, (QStringList{QStringLiteral("3"), QStringLiteral("5"), QStringLiteral("8")}));
    EXPECT_TRUE(f.parametrosPesquisa.Sql.isEmpty()); // back to the defaults
    // Ticks live in the local cache only: nothing but SELECTs went out, and the table is as it was.
    for (const QString& s : server.sent) EXPECT_TRUE(s.trimmed().startsWith(QStringLiteral("SELECT"), Qt::CaseInsensitive)) << s.toStdString();
}

TEST_F(LookupTest, CheckMarkSearchWithOneRowReturnsEveryField) {
    TF_PesquisaGlobal5Report f;
    f.Word_Search->setText(QStringLiteral("boi"));
    f.parametrosPesquisa.Sql = kSel;
    f.parametrosPesquisa.utilizaMultiplasSelecao = true;
    // No actions are queued, since the dialog closes itself. With a single hit no tick is needed,
    // and the list holds that row's fields, the unticked '0' included, instead of one value per
    // ticked row.
    const auto list = f.Open(); // the search on show finds one row and accepts
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(*list, (QStringList{QStringLiteral("0"), QStringLiteral("4"), QStringLiteral("BOI GORDO")}));
}

TEST_F(LookupTest, ActiveFilterMessageAndColouring) {
    TF_PesquisaGlobal5Report f;
    f.Word_Search->clear();
    f.parametrosPesquisa.Sql = QStringLiteral("select codigo \"Código\", descricao \"Descrição\", ativo from produto");
    int activeRows = 0, bothRows = 0, rowsAfterMessage = 0;
    QColor inactiveColour, activeColour, selectedText, selectedBackground, paintedBackground, otherRowPainted;
    whenShown(&f, [&] {
        // Eight rows are active, but the search on show uses an empty text and drops row 10, which
        // has no description: 7. With the inactive rows 3, 8 and 11 added the count is 10.
        activeRows = loadedRows(f.DataSource1);
        f.chkInativos->setChecked(true);
        bothRows = loadedRows(f.DataSource1);
        // The last row is made current because neither code 3 nor code 4 is there; the selection's
        // own colours would hide the ones the flag gives.
        const int selected = bothRows - 1;
        f.DataSource1->setCurrentRow(selected);
        for (int r = 0; r < bothRows; ++r) {
            // The code is the statement's first column but stands at 1 here, behind the check
            // column.
            const QString code = f.DataSource1->index(r, 1).data().toString();
            if (r == selected) continue;
            if (code == QLatin1String("3")) inactiveColour = f.cxGrid1DBTableView1->cellColors(r, 2).text;
            if (code == QLatin1String("4")) activeColour = f.cxGrid1DBTableView1->cellColors(r, 2).text;
        }
        selectedText = f.cxGrid1DBTableView1->cellColors(selected, 2).text;
        selectedBackground = f.cxGrid1DBTableView1->cellColors(selected, 2).background;
        // As painted: a corner of the selected row's cell, away from its text, and one of another row.
        QTableView* v = f.cxGrid1DBTableView1->grid();
        // Grabbed after the current row was set, so the picture shows what is really painted and
        // not just what cellColors answers.
        const QImage shot = v->viewport()->grab().toImage();
        const QRect cell = v->visualRect(f.DataSource1->index(selected, 2));
        paintedBackground = shot.pixelColor(cell.right() - 2, cell.bottom() - 1);
        const QRect other = v->visualRect(f.DataSource1->index(1, 2));
        otherRowPainted = shot.pixelColor(other.right() - 2, other.bottom() - 1);
        // Unticking Ativos leaves the three inactive rows. Unticking Inativos as well would leave
        // no situation to show, so the dialog gives the message and keeps the rows it had.
        f.chkAtivos->setChecked(false);
        f.chkInativos->setChecked(false);
        rowsAfterMessage = loadedRows(f.DataSource1);
        f.B_Cancela->click();
    });
    EXPECT_FALSE(f.Open().has_value());
    EXPECT_EQ(activeRows, 7);
    EXPECT_EQ(bothRows, 10);
    EXPECT_EQ(inactiveColour, QColor(Qt::red));
    EXPECT_EQ(activeColour, QColor(Qt::black));
    EXPECT_EQ(selectedText, QColor(Qt::white));
    // The value has red in its lowest byte: 0x0A is 10, 0x24 is 36 for green and 0x6A is 106 for
    // blue.
    EXPECT_EQ(selectedBackground, QColor(10, 36, 106)); // the colour value 0x6A240A
    EXPECT_EQ(paintedBackground, QColor(10, 36, 106)) << "the selected row is not painted in its colour";
    EXPECT_NE(otherRowPainted, QColor(10, 36, 106));
    ASSERT_FALSE(dialogs->messages.empty());
    EXPECT_EQ(dialogs->lastMessage(), QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
    EXPECT_EQ(dialogs->messages.back().icon, ui::MessageIcon::Information);
    EXPECT_EQ(rowsAfterMessage, 3); // only the inactive box was on: its rows stay
}

// The dialog is shared: a call that left only "Inativos" ticked must not filter the next call.
TEST_F(LookupTest, EveryCallStartsWithActiveRowsOnly) {
    TF_PesquisaGlobal5Report f;
    f.Word_Search->clear();
    const QString sql = QStringLiteral("select codigo \"Código\", descricao \"Descrição\", ativo from produto");
    f.parametrosPesquisa.Sql = sql;
    whenShown(&f, [&] {
        f.chkInativos->setChecked(true);
        f.chkAtivos->setChecked(false);
        f.B_Cancela->click();
    });
    EXPECT_FALSE(f.Open().has_value());
    // Open puts the parameters back to their defaults when it ends, so the statement has to be set
    // for each call.
    f.parametrosPesquisa.Sql = sql;
    bool ativos = false, inativos = true;
    int rows = -1;
    whenShown(&f, [&] {
        ativos = f.chkAtivos->isChecked();
        inativos = f.chkInativos->isChecked();
        rows = loadedRows(f.DataSource1);
        f.B_Cancela->click();
    });
    EXPECT_FALSE(f.Open().has_value());
    EXPECT_TRUE(ativos);
    EXPECT_FALSE(inativos);
    EXPECT_EQ(rows, 7) << "the search on show filtered with the previous call's boxes";
}

TEST_F(LookupTest, CheckMarksWithOneRowReturnEveryFieldWhateverTheResultField) {
    struct Case {
        QVariant resultField;
        bool returnsTheRow; // a non-integer still fails where it is read: on several rows
        const char* sql;
    } cases[] = {
        {QStringLiteral("abc"), true, "select '0' sel, codigo \"Código\", descricao \"Descrição\" from produto where codigo = 4"},
        {QVariant(), true, "select '0' sel, codigo \"Código\", descricao \"Descrição\" from produto where codigo = 4"},
        {QStringLiteral("abc"), false, "select '1' sel, codigo \"Código\", descricao \"Descrição\" from produto where codigo <= 2"},
    };
    // The first two statements yield one row, whose fields are returned without reading the result
    // field, so abc or a null does no harm. The third yields two rows with sel already '1': they
    // count as ticked, the field is read for the first of them, and abc is no column number.
    for (const Case& c : cases) {
        TF_PesquisaGlobal5Report f;
        f.Word_Search->clear();
        f.parametrosPesquisa.Sql = QString::fromUtf8(c.sql);
        f.parametrosPesquisa.utilizaMultiplasSelecao = true;
        f.parametrosPesquisa.ResultField = c.resultField;
        whenShown(&f, [&] { f.B_OK->click(); });
        const auto list = f.Open();
        if (c.returnsTheRow) {
            ASSERT_TRUE(list.has_value()) << c.resultField.toString().toStdString();
            EXPECT_EQ(*list, (QStringList{QStringLiteral("0"), QStringLiteral("4"), QStringLiteral("BOI GORDO")}));
        } else {
            // Failing part-way still hands back the list made so far: empty here.
            EXPECT_TRUE(!list.has_value() || list->isEmpty()) << c.resultField.toString().toStdString();
        }
    }
}

TEST_F(LookupTest, ReportSingleChoiceReturnsEveryFieldAndFailuresReturnNothing) {
    TF_PesquisaGlobal5Report f;
    f.Word_Search->clear();
    f.parametrosPesquisa.Sql = QStringLiteral("select codigo \"Código\", descricao \"Descrição\", ativo from produto order by codigo");
    // Accepts the first row, code 1. In single choice the list holds the statement's three columns
    // in order, without the check column.
    whenShown(&f, [&] { f.B_OK->click(); });
    auto list = f.Open();
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(*list, (QStringList{QStringLiteral("1"), QStringLiteral("ABC"), QStringLiteral("1")}));

    // Neither failing call needs an action to close a dialog: Open returns on its own, first for a
    // statement that cannot be prepared, then for a DefaultField that is no number.
    f.parametrosPesquisa.Sql = QStringLiteral("select nothing from nowhere");
    EXPECT_FALSE(f.Open().has_value());
    f.parametrosPesquisa.Sql = kSel;
    f.parametrosPesquisa.DefaultField = QStringLiteral("x");
    EXPECT_FALSE(f.Open().has_value());
    EXPECT_EQ(f.parametrosPesquisa.DefaultField.toInt(), 2);
}


TEST_F(LookupTest, BottomButtonsTickUntickInvertAndDoubleClickAccepts) {
    TF_PesquisaGlobal5Report f;
    f.Word_Search->clear();
    struct Case {
        const char* buttons; // pressed in order: a = all, n = none, i = invert
        QStringList expected;
    } cases[] = {
        // The search on show ("Contendo" an empty text) leaves out row 10, whose description is null.
        {"a", {"1", "2", "3", "4", "5", "6", "7", "8", "9"}},
        {"an", {}},
        {"i", {"1", "2", "3", "4", "5", "6", "7", "8", "9"}},
        {"ai", {}},
    };
    for (const auto& c : cases) {
        f.parametrosPesquisa.Sql = kSel;
        f.parametrosPesquisa.utilizaMultiplasSelecao = true;
        bool bandShown = false;
        whenShown(&f, [&] {
            bandShown = !f.pnlMultiplasSelecao->isHidden();
            // Row 4 is neither the first nor the last, so a cursor that the buttons move and do
            // not put back would be noticed.
            f.DataSource1->setCurrentRow(4);
            // Each letter presses one button: ai ticks all nine rows and then inverts them to
            // none, which gives an empty list and not a missing one.
            for (const char* b = c.buttons; *b; ++b)
                (*b == 'a' ? f.b_SelecionarTodos : *b == 'n' ? f.b_DesmarcarTodos : f.b_InverterSelecao)->click();
            EXPECT_EQ(f.DataSource1->currentRow(), 4) << c.buttons; // the cursor comes back
            f.B_OK->click();
        });
        const auto list = f.Open();
        ASSERT_TRUE(list.has_value()) << c.buttons;
        EXPECT_EQ(*list, c.expected) << c.buttons;
        EXPECT_TRUE(bandShown);
    }
    // A double-click ticks the current row and accepts.
    f.parametrosPesquisa.Sql = kSel;
    f.parametrosPesquisa.utilizaMultiplasSelecao = true;
    f.parametrosPesquisa.ResultField = 2;
    whenShown(&f, [&] {
        QTableView* v = f.cxGrid1DBTableView1->grid();
        // Column 2 is the description, not the check column, so the first click only moves the
        // cursor and the tick comes from the double-click.
        const QRect r = v->visualRect(f.DataSource1->index(3, 2));
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, r.center());
    });
    const auto list = f.Open();
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(*list, QStringList{QStringLiteral("BOI GORDO")});
}

TEST_F(LookupTest, ActiveFlagDetectedInsideALongerWordAndCheckColumnHiddenInSingleChoice) {
    TF_PesquisaGlobal5Report f;
    f.Word_Search->clear();
    // The condition tests a constant and holds for all rows; it only adds a word that contains
    // ATIVO to the statement.
    f.parametrosPesquisa.Sql =
        QStringLiteral("select codigo \"Código\", descricao \"Descrição\", ativo from produto where 'INATIVO' is not null");
    bool filterShown = false, checkHidden = false, flagHidden = false;
    QStringList items;
    whenShown(&f, [&] {
        filterShown = !f.pnlAtivo->isHidden();
        checkHidden = f.cxGrid1DBTableView1->grid()->isColumnHidden(0);
        // The grid's columns are check mark, code, description and active flag. Single choice
        // hides the first; the flag is hidden too and is missing from the searchable fields,
        // though the filter works with it.
        flagHidden = f.cxGrid1DBTableView1->grid()->isColumnHidden(3);
        for (int i = 0; i < f.ComboBox1->count(); ++i) items << f.ComboBox1->itemText(i);
        f.B_Cancela->click();
    });
    EXPECT_FALSE(f.Open().has_value());
    EXPECT_TRUE(filterShown);
    EXPECT_TRUE(checkHidden);
    EXPECT_TRUE(flagHidden);
    EXPECT_EQ(items, (QStringList{QStringLiteral("Código"), QStringLiteral("Descrição")}));
    // The next call starts from the defaults: no active flag unless the statement names one.
    f.parametrosPesquisa.Sql = kProdutos;
    whenShown(&f, [&] {
        filterShown = !f.pnlAtivo->isHidden();
        f.B_Cancela->click();
    });
    f.Open();
    EXPECT_FALSE(filterShown);
}

TEST_F(LookupTest, GlobalWithoutWordSearchHidesThePanelAndF3) {
    TF_PesquisaGlobal f;
    f.WordSearch = false;
    f.Query.setSql({QStringLiteral("select codigo, descricao from produto order by codigo")});
    bool panelHidden = false, f3Enabled = true;
    int rows = 0;
    whenShown(&f, [&] {
        panelHidden = f.Panel1->isHidden();
        f3Enabled = f.Pesquisar1->isEnabled();
        // F3 must not start a search here: all 11 rows are still there afterwards, also the one
        // without description.
        QTest::keyClick(f.DBGrid1, Qt::Key_F3);
        rows = loadedRows(f.DataSource1);
        // Moves from the first row to the second, code 2; the result column was not set and the
        // first column is returned.
        QTest::keyClick(f.DBGrid1, Qt::Key_Down);
        QTest::keyClick(f.DBGrid1, Qt::Key_Return);
    });
    EXPECT_EQ(f.Open().toDouble(), 2.0);
    EXPECT_TRUE(panelHidden);
    EXPECT_FALSE(f3Enabled);
    EXPECT_EQ(rows, 11);
}

TEST_F(LookupTest, SingleStyleHasNoSearchAndF3DoesNothing) {
    TF_PesquisaGlobal5 f;
    bool panelHidden = false;
    int sentBefore = 0, sentAfter = 0;
    whenShown(&f, [&] {
        panelHidden = f.Panel1->isHidden() && f.B_Localiza->isHidden();
        sentBefore = static_cast<int>(server.sent.size());
        QTest::keyClick(f.DBGrid1, Qt::Key_F3);
        sentAfter = static_cast<int>(server.sent.size());
        // Ctrl+End goes to the last row, code 11 by the added order; result column 2 gives its
        // description.
        QTest::keyClick(f.DBGrid1, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(f.DBGrid1, Qt::Key_Return);
    });
    const QVariant r = f.Open(kProdutos + QStringLiteral(" order by codigo"), 2, 2, 1, pgSingle, {});
    EXPECT_TRUE(panelHidden);
    EXPECT_EQ(sentBefore, sentAfter);
    EXPECT_EQ(r.toString(), QStringLiteral("VACA"));
}

// ---------------------------------------------------------------------------------------------------
TEST_F(LookupTest, Global2OperatorOrderAndSearchNeverCloses) {
    TF_PesquisaGlobal2 f;
    QString op;
    bool open = false;
    whenShown(&f, [&] {
        // Operator 1 is Contendo in this dialog, while TF_PesquisaGlobal5 has Iniciado there, so
        // the same number means different things in the two.
        op = f.ComboBox2->currentText();
        typeAndEnter(f.Word_Search, QStringLiteral("boi"));
        open = f.isVisible() && loadedRows(f.DataSource1) == 1;
        // A single hit does not accept here as it does in TF_PesquisaGlobal5, so Enter in the grid
        // is what returns the row.
        QTest::keyClick(f.DBGrid1, Qt::Key_Return);
    });
    const QVariant r = f.Open(kProdutos, 1, 2, 1, C_PesquisaGlobal2::pgWordSearch);
    EXPECT_EQ(op, QStringLiteral("Contendo"));
    EXPECT_TRUE(open);
    EXPECT_EQ(r.toDouble(), 4.0);
}

// The action of the tool band just before B_Tabela's is a separator.
bool SeparatorBeforeTabela(const lookup::LookupDialog& f) {
    const QList<QAction*> actions = f.ToolBar2->actions();
    // Starts at 1 because the separator sought is the action before; if B_Tabela is first or not
    // in the band the answer is false.
    for (qsizetype i = 1; i < actions.size(); ++i)
        if (f.ToolBar2->widgetForAction(actions[i]) == f.B_Tabela) return actions[i - 1]->isSeparator();
    return false;
}

TEST_F(LookupTest, OlderDialogsSearchOnEnterAnywhereInTheirSearchPanel) {
    struct Outcome {
        QString control;
        bool searched, open, gridFocused;
    };
    // Enter on each control: a search runs, the dialog stays, the grid takes the focus.
    auto pressEnterOn = [&](QDialog& f, QWidget* grid, const QList<QWidget*>& controls) {
        QList<Outcome> out;
        for (QWidget* w : controls) {
            w->setFocus();
            // The list of sent statements grows when a search goes out, so comparing its size
            // before and after the key tells whether one did. Each control is focused first, since
            // the previous search left the focus in the grid.
            const auto before = server.sent.size();
            QTest::keyClick(w, Qt::Key_Return);
            out << Outcome{w->objectName(), server.sent.size() > before, f.isVisible(), QApplication::focusWidget() == grid};
        }
        return out;
    };
    QList<Outcome> outcomes;
    TF_PesquisaGlobal2 g2;
    whenShown(&g2, [&] {
        outcomes = pressEnterOn(g2, g2.DBGrid1,
                                {g2.ComboBox1, g2.ComboBox2, g2.RadioMaiuscula, g2.RadioMinuscula, g2.RadioIdentico});
        g2.B_Cancela->click();
    });
    EXPECT_TRUE(g2.Open(kProdutos, 1, 2, 1, C_PesquisaGlobal2::pgWordSearch).isNull());
    EXPECT_TRUE(SeparatorBeforeTabela(g2));

    TF_PesquisaGlobal g;
    g.WordSearch = true;
    g.ResultField = 1;
    g.Query.setSql({QStringLiteral("select codigo, descricao from produto where descricao like :WordSearch")});
    whenShown(&g, [&] {
        outcomes += pressEnterOn(g, g.DBGrid1, {g.RadioConteudo, g.RadioIniciado, g.RadioFinalizado});
        g.B_Cancela->click();
    });
    EXPECT_TRUE(g.Open().isNull());
    EXPECT_TRUE(SeparatorBeforeTabela(g));

    ASSERT_EQ(outcomes.size(), 8);
    for (const Outcome& o : outcomes) {
        EXPECT_TRUE(o.searched) << o.control.toStdString();
        EXPECT_TRUE(o.open) << o.control.toStdString();
        EXPECT_TRUE(o.gridFocused) << o.control.toStdString();
    }
}

// Esc closes TF_PesquisaGlobal2 from anywhere; TF_PesquisaGlobal has keys in its grid only, so Esc in its
// search box leaves it open, and Esc in its grid closes it.
TEST_F(LookupTest, EscClosesTheOlderDialogsWhereTheirMenusHaveIt) {
    struct Outcome {
        const char* where;
        bool openAfterEsc;
        bool expectedOpen;
    };
    std::vector<Outcome> outcomes;
    TF_PesquisaGlobal2 g2;
    whenShown(&g2, [&] {
        QTest::keyClick(g2.Word_Search, Qt::Key_Escape);
        outcomes.push_back({"TF_PesquisaGlobal2 search box", g2.isVisible(), false});
        if (g2.isVisible()) g2.B_Cancela->click();
    });
    EXPECT_TRUE(g2.Open(kProdutos, 1, 2, 1, C_PesquisaGlobal2::pgWordSearch).isNull());

    TF_PesquisaGlobal g;
    g.WordSearch = true;
    g.ResultField = 1;
    g.Query.setSql({QStringLiteral("select codigo, descricao from produto where descricao like :WordSearch")});
    whenShown(&g, [&] {
        QTest::keyClick(g.Word_Search, Qt::Key_Escape);
        outcomes.push_back({"TF_PesquisaGlobal search box", g.isVisible(), true});
        // The keys that should leave the dialog open come first; the one in the grid closes it and
        // has to be last.
        g.RadioIniciado->setFocus();
        QTest::keyClick(g.RadioIniciado, Qt::Key_Escape);
        outcomes.push_back({"TF_PesquisaGlobal mode button", g.isVisible(), true});
        QTest::keyClick(g.DBGrid1, Qt::Key_Escape);
        outcomes.push_back({"TF_PesquisaGlobal grid", g.isVisible(), false});
        if (g.isVisible()) g.B_Cancela->click();
    });
    EXPECT_TRUE(g.Open().isNull());
    ASSERT_EQ(outcomes.size(), 4u);
    for (const Outcome& o : outcomes) EXPECT_EQ(o.openAfterEsc, o.expectedOpen) << o.where;
}

TEST_F(LookupTest, GlobalTitleClicksToggleAndBadFilterRestores) {
    TF_PesquisaGlobal f;
    f.WordSearch = true;
    f.ResultField = 2;
    f.Query.setSql({QStringLiteral("select codigo, descricao from produto"),
                    QStringLiteral("where upper(descricao) like :WordSearch")});
    QStringList firsts;
    QString restoredText;
    whenShown(&f, [&] {
        for (int i = 0; i < 3; ++i) {
            // Sorting the same column again reverses it: first code 1, then 11, then 1.
            OrdenaGridPorColuna(f.DBGrid1, 0);
            firsts << f.DataSource1->index(0, 0).data().toString();
        }
        OrdenaGridPorColuna(f.DBGrid1, 1);
        const int n = loadedRows(f.DataSource1);
        // First and last code in order of description. Capitals sort first, so ABC leads, and the
        // lower-case x of row 5 comes last. The row without description is not there, because the
        // LIKE is not true for it.
        firsts << f.DataSource1->index(0, 0).data().toString() + u'/' + f.DataSource1->index(n - 1, 0).data().toString();
        f.B_Cancela->click();
    });
    EXPECT_TRUE(f.Open().isNull());
    EXPECT_EQ(firsts, (QStringList{QStringLiteral("1"), QStringLiteral("11"), QStringLiteral("1"), QStringLiteral("1/5")}));

    // "where" inside a longer word splits the statement there; the broken rewrite is undone.
    TF_PesquisaGlobal g;
    g.WordSearch = false;
    g.Query.setSql({QStringLiteral("select codigo nowhere_x, descricao from produto")});
    bool aborted = false;
    whenShown(&g, [&] {
        // The failed sort abandons the call after its message; guard stops that here and answers
        // false, so the test can go on and read the statement.
        aborted = !ui::guard([&] { OrdenaGridPorColuna(g.DBGrid1, 0); });
        restoredText = g.Query.text();
        g.B_Cancela->click();
    });
    g.Open();
    EXPECT_TRUE(aborted);
    ASSERT_FALSE(dialogs->messages.empty());
    EXPECT_EQ(dialogs->lastMessage(), QStringLiteral("Erro no filtro!"));
    EXPECT_EQ(dialogs->messages.back().icon, ui::MessageIcon::Error);
    EXPECT_EQ(restoredText, QStringLiteral("select codigo nowhere_x, descricao from produto"));
}

TEST_F(LookupTest, GlobalResultsAfterOkAndCancel) {
    TF_PesquisaGlobal f;
    f.WordSearch = true;
    f.ResultField = 1;
    f.Query.setSql({QStringLiteral("select codigo, descricao from produto where descricao like :WordSearch order by codigo")});
    whenShown(&f, [&] {
        typeAndEnter(f.Word_Search, QStringLiteral("vaca"));
        // The typed vaca has found VACA, and Enter in the grid accepts it.
        QTest::keyClick(f.DBGrid1, Qt::Key_Return);
    });
    EXPECT_EQ(f.Open().toDouble(), 11.0);
    EXPECT_EQ(f.GetResults(2).toString(), QStringLiteral("VACA"));
    whenShown(&f, [&] { f.B_Cancela->click(); });
    EXPECT_TRUE(f.Open().isNull());
    // A cancelled call returns null but leaves the results of the last accepted one, so a caller
    // must look at what Open returned before reading them.
    EXPECT_EQ(f.GetResults(1).toDouble(), 11.0);
}

// ---------------------------------------------------------------------------------------------------
// On the suite's demo database through the embedded backend and its Oracle dialect.
const QString kLinhas = QStringLiteral(
    "SELECT /*PRG# 8303*/ * from( select codigo_linha \"Código\",        descricao  \"Linha\"   from zepra_ven.linha  "
    "union all select '0' \"Código\",        ' <Todas>' \"Linha\"   from dual ) order by \"Linha\"  ");

class SuiteLookupTest : public ::testing::Test {
protected:
    void SetUp() override {
        app();
        // The test sets no backend of its own, so the session works with the embedded one;
        // connectHost then opens the demo database and gives the handle that the database object
        // is attached to.
        zdb::Session::defaultSession().setBackend(nullptr);
        handle = testsupport::connectHost(testsupport::demoDatabase());
        db.attach(handle);
    }
    void TearDown() override {
        // Detached first, so that the database object does not hold a handle that is already
        // closed.
        db.detach();
        zdb::Session::defaultSession().closeConnection(handle);
    }
    zdb::Handle handle = 0;
    zdb::Database db{QStringLiteral("Data_Base")};
    std::shared_ptr<ui::testing::RecordingDialogService> dialogs = std::make_shared<ui::testing::RecordingDialogService>();
    ui::ScopedDialogService scoped{dialogs};
};

TEST_F(SuiteLookupTest, ColumnsTakeTheWidthTheirValuesNeedAndStayResizable) {
    const QString kProdutosDaLinha = QStringLiteral(
        "select * from (select p.codigo_produto \"Código Produto\", p.descricao \"Descrição\" from zepra_ven.produto p "
        "union all select '0', '<Todos>' from dual) t order by \"Código Produto\"");
    struct Case {
        const char* statement;
        QString sql;
    } cases[] = {{"lines", kLinhas}, {"products", kProdutosDaLinha}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        TF_PesquisaGlobal5 f;
        f.resize(705, 440);
        QStringList cut;
        bool resizable = true;
        whenShown(&f, [&] {
            grid::DataGrid* g = f.DBGrid1;
            QHeaderView* h = g->horizontalHeader();
            const QFontMetrics fm(g->font());
            // Collects the texts that do not fit their column, over the visible columns and at
            // most the first 50 rows. Rows are loaded to the end first, so the width compared with
            // is the one after loading.
            const auto cutTexts = [&] {
                QStringList texts;
                for (int col = 0; col < f.DataSource1->columnCount(); ++col) {
                    if (g->isColumnHidden(col)) continue;
                    const int rows = std::min(loadedRows(f.DataSource1), 50);
                    for (int r = 0; r < rows; ++r) {
                        const QString text = f.DataSource1->index(r, col).data().toString();
                        // The cell's text fits between the cell's margins.
                        if (fm.horizontalAdvance(text) + 6 > h->sectionSize(col)) texts << text;
                    }
                }
                return texts;
            };
            // The columns are fitted once the rows have come in; what is still cut then is checked below.
            static_cast<void>(
                QTest::qWaitFor([&] { return loadedRows(f.DataSource1) > 1 && cutTexts().isEmpty(); }, 3000));
            // Asked again after the wait, which gives up after 3 seconds and whose result is
            // dropped. Requiring more than one row there keeps an empty grid, where nothing is
            // cut, from passing as fitted.
            cut = cutTexts();
            // Interactive is the mode in which the user can drag a column's edge; a mode such as
            // ResizeToContents would take that away.
            for (int col = 0; col < f.DataSource1->columnCount(); ++col)
                resizable = resizable && (g->isColumnHidden(col) || h->sectionResizeMode(col) == QHeaderView::Interactive);
            f.grab().save(ScratchPath(QStringLiteral("lookup_%1.png").arg(QLatin1String(c.statement))));
            f.B_Cancela->click();
        });
        f.Open(c.sql, 1, 2, 1, pgWordSearch, {});
        EXPECT_TRUE(cut.isEmpty()) << cut.join(" | ").toStdString();
        EXPECT_TRUE(resizable);
    }
}

TEST_F(SuiteLookupTest, TypedTextsStayLiteralsOnTheServer) {
    const char* typed[] = {"x' OR '1'='1", "a:b", "--", "/*", ";", ":P_LINHA", "'); DELETE zepra_ven.linha; --"};
    // Each text should be looked for as it stands. The last one is shaped to delete the table the
    // dialog reads if its quote closed the literal.
    for (const char* t : typed) {
        TF_PesquisaGlobal5 f;
        f.RadioIdentico->setChecked(true);
        int rows = -1;
        whenShown(&f, [&] {
            typeAndEnter(f.Word_Search, QString::fromUtf8(t));
            // -1 would mean that the statement did not run, 0 that it ran and found no line.
            rows = f.Query.active() ? loadedRows(f.DataSource1) : -1;
            f.B_Cancela->click();
        });
        f.Open(kLinhas, 1, 2, 3, pgWordSearch, {});
        EXPECT_EQ(rows, 0) << t; // no line holds these texts, and the statement ran
        EXPECT_TRUE(dialogs->messages.empty()) << t << " " << dialogs->lastMessage().toStdString();
    }
    // The lines are all still there.
    zdb::Query q;
    q.setSql({QStringLiteral("select count(*) n from zepra_ven.linha")});
    q.open();
    EXPECT_GT(q.field(0).asInteger(), 0);
}

TEST_F(SuiteLookupTest, ExactSearchOnAnExistingLineReturnsItsCode) {
    zdb::Query q;
    // Takes a line that exists in the demo data, whatever it is called, so the test does not
    // depend on names.
    q.setSql({QStringLiteral("select codigo_linha, descricao from zepra_ven.linha order by codigo_linha")});
    q.open();
    ASSERT_FALSE(q.isEmpty());
    const QString code = q.field(0).asString();
    const QString name = q.field(1).asString();
    q.close();
    TF_PesquisaGlobal5 f;
    f.RadioIdentico->setChecked(true);
    whenShown(&f, [&] {
        f.ComboBox2->setCurrentIndex(3); // "="
        typeAndEnter(f.Word_Search, name);
        // More than one line of that name, or none, would leave the dialog open; cancelling then
        // gives null and the comparison fails.
        if (f.isVisible()) f.B_Cancela->click();
    });
    const QVariant r = f.Open(kLinhas, 1, 2, 1, pgWordSearch, {});
    EXPECT_EQ(zdb::variantToText(r), code);
}

} // namespace
