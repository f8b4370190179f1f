// Re-sorting a grid's query by a clicked column title.
#include <QApplication>
#include <gtest/gtest.h>

#include "Database.h"
#include "DbError.h"
#include "FakeBackend.h"
#include "OrderByClause.h"
#include "Query.h"
#include "Session.h"
#include "TF_Consult_Form5.h"

namespace {

const QString W = QStringLiteral("/* Clausula WHERE */");
const QString O = QStringLiteral("/* Clausula ORDER BY */");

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
        QStringList lines = c.lines;
        ReplaceOrderBy(lines, c.field);
        EXPECT_EQ(lines, c.expected) << c.what;
    }
}

class CliqueTituloTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        zdb::Session::defaultSession().setBackend(std::make_unique<FakeBackend>(server));
        db = std::make_unique<zdb::Database>(QStringLiteral("Data_Base"));
        db->params().setValue(QStringLiteral("SERVER NAME"), QStringLiteral("fake"));
        form.reset(TForm::Create<TF_Consult_Form5>());
    }
    void TearDown() override
    {
        form.reset();
        db.reset();
    }
    FakeServer server;
    std::unique_ptr<zdb::Database> db;
    std::unique_ptr<TF_Consult_Form5> form;
};

TEST_F(CliqueTituloTest, TwoClicksLeaveExactlyOneOrderByForTheSecondColumn)
{
    zdb::Query q;
    q.setSql({"select ID, NAME", "from T"});
    q.open();
    int cursorDuringOpen = -1;
    q.beforeOpen = [&](zdb::Query&) {
        const QCursor* c = QApplication::overrideCursor();
        cursorDuringOpen = c ? int(c->shape()) : -1;
    };
    form->CliqueTitulo(q, "ID");
    EXPECT_EQ(cursorDuringOpen, int(Qt::WaitCursor));
    form->CliqueTitulo(q, "NAME");
    EXPECT_TRUE(q.active());
    ASSERT_FALSE(server.sent.empty());
    const QString sent = server.sent.back().sql;
    EXPECT_EQ(sent.count("ORDER BY"), 2);  // the marker comment and the clause
    EXPECT_EQ(sent.count("ORDER BY \""), 1);
    EXPECT_TRUE(sent.endsWith(O + "\nORDER BY \"NAME\"")) << sent.toStdString();
    EXPECT_EQ(sent.count(W), 1);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(CliqueTituloTest, AFailingOpenPropagatesWithTheCursorRestored)
{
    zdb::Query q;
    q.setSql({"select ID, NAME", "from T"});
    server.failWith = "ORA-00904: \"NAMEX\": invalid identifier";
    try {
        form->CliqueTitulo(q, "NAMEX");
        FAIL() << "the error did not propagate";
    } catch (const zdb::DbError& e) {
        EXPECT_EQ(e.message(), QString("ORA-00904: \"NAMEX\": invalid identifier"));
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(q.active());
    // The text was rewritten before the open failed; the next click replaces it again.
    form->CliqueTitulo(q, "ID");
    EXPECT_TRUE(q.active());
    EXPECT_EQ(q.text().count("ORDER BY \""), 1);
}

}  // namespace
