// Re-sorting a grid's query by a clicked column title.
#include <QApplication>
#include <QHeaderView>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "Database.h"
#include "DbError.h"
#include "FakeBackend.h"
#include "OrderByClause.h"
#include "Query.h"
#include "Session.h"
#include "TF_Consult_Form5.h"
#include "grid/DataGrid.h"
#include "grid/GridColumn.h"
#include "grid/QueryModel.h"

namespace {

// These must match the marker lines that ReplaceOrderBy writes, letter for letter, because the
// expected lists are built from them.
const QString W = QStringLiteral("/* Clausula WHERE */");
const QString O = QStringLiteral("/* Clausula ORDER BY */");

// Lines up to the last marker stay, and what follows it is replaced by one new clause. A marker
// with spaces around it still counts and is written back without them. The field name is quoted,
// so NOME "X" becomes "NOME ""X""".
TEST(ReplaceOrderBy, RewritesTheClauseAfterTheLastMarker)
{
    struct Case {
        const char* what;
        QStringList lines;
        QString field;
        QStringList expected;
    } cases[] = {
        {"no marker: both markers and the clause are appended",
         {"SELECT A, B", "FROM T"},
         "B",
         {"SELECT A, B", "FROM T", W, O, "ORDER BY \"B\""}},
        {"marker only on line 0 counts as none; the text stays whole",
         {O, "SELECT A FROM T"},
         "A",
         {O, "SELECT A FROM T", W, O, "ORDER BY \"A\""}},
        {"the old clause after the marker goes",
         {"SELECT A FROM T", W, "WHERE A > 1", O, "ORDER BY \"A\"", "  , 2"},
         "DESCRICAO",
         {"SELECT A FROM T", W, "WHERE A > 1", O, "ORDER BY \"DESCRICAO\""}},
        {"the last of two markers counts",
         {"SELECT A FROM T", O, "ORDER BY 1", "UNION SELECT A FROM U", "  " + O + " ", "ORDER BY 2"},
         "A",
         {"SELECT A FROM T", O, "ORDER BY 1", "UNION SELECT A FROM U", O, "ORDER BY \"A\""}},
        {"a double quote in the name is doubled",
         {"SELECT 1 FROM T"},
         "NOME \"X\"",
         {"SELECT 1 FROM T", W, O, "ORDER BY \"NOME \"\"X\"\"\""}},
        {"an empty text gets the markers too", {}, "A", {W, O, "ORDER BY \"A\""}},
    };
    for (const Case& c : cases) {
        // ReplaceOrderBy changes the list in place, so it works on a copy and the case table stays
        // as written.
        QStringList lines = c.lines;
        ReplaceOrderBy(lines, c.field);
        EXPECT_EQ(lines, c.expected) << c.what;
    }
}

// A consultation screen with a grid over a query, its title click wired as a descendant wires it.
class CliqueTituloTest : public ::testing::Test {
protected:
    // The fake backend is installed before the database and the query are used, so each statement
    // ends up in `server`, where the tests read it. The window has to be exposed at the end
    // because title clicks need a header that is already laid out.
    void SetUp() override
    {
        zdb::Session::defaultSession().setBackend(std::make_unique<FakeBackend>(server));
        db = std::make_unique<zdb::Database>(QStringLiteral("Data_Base"));
        db->params().setValue(QStringLiteral("SERVER NAME"), QStringLiteral("fake"));
        form.reset(TForm::Create<TF_Consult_Form5>());
        auto* layout = new QVBoxLayout(form->ClientArea);
        DBGrid1 = new grid::DataGrid(form->ClientArea);
        layout->addWidget(DBGrid1);
        source = new grid::QueryModel(DBGrid1);
        source->setQuery(&query);
        DBGrid1->setQueryModel(source);
        form->LigaCliqueTitulo(DBGrid1);
        query.setSql({"select ID, NAME", "from T"});
        // Opened through the model, not the query directly, so that the grid has its columns
        // before a title is clicked.
        source->openQuery();
        form->resize(400, 300);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    // The form goes first because its grid's model points to `query`. Members are destroyed in
    // reverse order, so without this reset `query` would be gone before the form that uses it.
    void TearDown() override
    {
        form.reset();
        db.reset();
    }
    // A user's click on the title of COLUMN.
    void clickTitle(int column)
    {
        // The header's viewport receives the mouse, and the middle of the section is clicked to
        // stay clear of the resize edges. A section starting at 100 and 80 wide is clicked at x =
        // 140.
        QHeaderView* h = DBGrid1->horizontalHeader();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2));
    }
    FakeServer server;
    std::unique_ptr<zdb::Database> db;
    std::unique_ptr<TF_Consult_Form5> form;
    zdb::Query query;
    grid::DataGrid* DBGrid1 = nullptr;
    grid::QueryModel* source = nullptr;
};

TEST_F(CliqueTituloTest, TwoTitleClicksLeaveExactlyOneOrderByForTheSecondColumn)
{
    // -1 stands for no override cursor, so the check fails if beforeOpen never runs or finds no
    // wait cursor.
    int cursorDuringOpen = -1;
    query.beforeOpen = [&](zdb::Query&) {
        const QCursor* c = QApplication::overrideCursor();
        cursorDuringOpen = c ? int(c->shape()) : -1;
    };
    clickTitle(0);
    EXPECT_EQ(cursorDuringOpen, int(Qt::WaitCursor));
    ASSERT_FALSE(server.sent.empty());
    EXPECT_TRUE(server.sent.back().sql.endsWith(O + "\nORDER BY \"ID\"")) << server.sent.back().sql.toStdString();
    // The first click added both markers and a clause for ID. This one finds the marker and
    // replaces only what follows it, so the WHERE marker is still there once.
    clickTitle(1);
    EXPECT_TRUE(query.active());
    const QString sent = server.sent.back().sql;
    EXPECT_EQ(sent.count("ORDER BY"), 2);  // the marker comment and the clause
    EXPECT_EQ(sent.count("ORDER BY \""), 1);
    EXPECT_TRUE(sent.endsWith(O + "\nORDER BY \"NAME\"")) << sent.toStdString();
    EXPECT_EQ(sent.count(W), 1);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The grid follows the query it re-opened.
    EXPECT_EQ(source->rowCount(), 3);
    EXPECT_EQ(source->data(source->index(0, 1)).toString(), QStringLiteral("row 1"));
}

TEST_F(CliqueTituloTest, AFailingOpenPropagatesWithTheCursorRestored)
{
    // The failure is used up by one open: nothing clears it here, and the later openQuery
    // succeeds.
    server.failWith = "ORA-00904: \"NAME\": invalid identifier";
    try {
        // Called directly, not by a mouse click, because an exception should not travel through
        // Qt's event dispatch on its way to the catch.
        form->CliqueTitulo(grid::GridColumn(DBGrid1, 1));
        FAIL() << "the error did not propagate";
    } catch (const zdb::DbError& e) {
        EXPECT_EQ(e.message(), QString("ORA-00904: \"NAME\": invalid identifier"));
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(query.active());
    // The text was rewritten before the open failed; once the grid shows rows again (its columns went with
    // the closed query), the next click replaces it again.
    source->openQuery();
    clickTitle(0);
    EXPECT_TRUE(query.active());
    // The clause for NAME left by the failed attempt has been replaced by the one for ID, not
    // added to.
    EXPECT_EQ(query.text().count("ORDER BY \""), 1);
    EXPECT_TRUE(query.text().endsWith("ORDER BY \"ID\""));
}

// Covers a grid with no model and a null grid. Both must return without an exception, send nothing
// to the server and leave no wait cursor behind.
TEST_F(CliqueTituloTest, AColumnWithoutAQueryHasNothingToSort)
{
    grid::DataGrid bare;
    const size_t sent = server.sent.size();
    EXPECT_NO_THROW(form->CliqueTitulo(grid::GridColumn(&bare, 0)));
    EXPECT_NO_THROW(form->CliqueTitulo(grid::GridColumn(nullptr, 0)));
    EXPECT_EQ(server.sent.size(), sent);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
