// Hostile texts in the search box of every lookup dialog, on the demo suite database through the embedded
// backend and its Oracle dialect. The movement species table is given one row per hostile text (and one
// with the text inside a longer one), so a search must find exactly the rows whose description really
// holds the text, counted here without the dialog. Whatever is typed, the dialog stays usable, its working
// statement keeps its shape, and no table changes.
#include "TF_PesquisaGlobal.h"
#include "TF_PesquisaGlobal2.h"
#include "TF_PesquisaGlobal5.h"
#include "TF_PesquisaGlobal5Report.h"
#include "TF_PesquisaMultiplaSelecao5.h"
#include "Database.h"
#include "HostileValues.h"
#include "LookupSql.h"
#include "LookupTestSupport.h"
#include "SuiteDb.h"
#include "ui/DialogService.h"
#include "ui/testing/RecordingDialogService.h"

#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

using lookuptest::app;
using lookuptest::loadedRows;
using lookuptest::whenShown;

using testsupport::Hostile;

// The common table, and two texts aimed at the lookups' own statements.
const std::vector<Hostile>& hostileValues() {
    static const std::vector<Hostile> values = [] {
        std::vector<Hostile> v = testsupport::hostileValues();
        v.push_back({"statement end", QStringLiteral("'); DELETE zepra_mat.especie; --")});
        v.push_back({"marker", QStringLiteral("/* Clausula ORDER BY */")});
        return v;
    }();
    return values;
}

// An SQL literal for plain SQLite that may carry NUL characters.
QString sqliteLiteral(const QString& v) {
    QStringList parts;
    for (const QString& p : v.split(QChar(0))) {
        QString q = p;
        q.replace(u'\'', QStringLiteral("''"));
        parts << u'\'' + q + u'\'';
    }
    return parts.join(QStringLiteral("||char(0)||"));
}

class Plain {
public:
    explicit Plain(const QString& file) { sqlite3_open_v2(file.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, nullptr); }
    ~Plain() { sqlite3_close(db_); }
    void exec(const QString& sql) {
        char* err = nullptr;
        if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
            const std::string m = err ? err : "error";
            sqlite3_free(err);
            throw std::runtime_error(m);
        }
    }
    // Every text of COLUMN in TABLE, NULs included.
    QStringList texts(const QString& sql) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &st, nullptr);
        QStringList out;
        while (sqlite3_step(st) == SQLITE_ROW) {
            const auto* p = static_cast<const char*>(sqlite3_column_blob(st, 0));
            out << (p ? QString::fromUtf8(p, sqlite3_column_bytes(st, 0)) : QString());
        }
        sqlite3_finalize(st);
        return out;
    }
    // A digest of every table's rows.
    QByteArray checksum() {
        QCryptographicHash h(QCryptographicHash::Sha256);
        for (const QString& t : texts(QStringLiteral("select name from sqlite_master where type='table' order by name"))) {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db_, QStringLiteral("select * from \"%1\"").arg(t).toUtf8().constData(), -1, &st, nullptr);
            h.addData(t.toUtf8());
            while (sqlite3_step(st) == SQLITE_ROW)
                for (int c = 0; c < sqlite3_column_count(st); ++c) {
                    const auto* p = static_cast<const char*>(sqlite3_column_blob(st, c));
                    h.addData(QByteArray(p ? p : "", sqlite3_column_bytes(st, c)) + '\x1f');
                }
            sqlite3_finalize(st);
        }
        return h.result();
    }

private:
    sqlite3* db_ = nullptr;
};

// A plain search every dialog must still answer after a hostile one; two species hold it.
const QString kBenign = QStringLiteral("PRODU");

const QString kEspecies = QStringLiteral("SELECT E.CODIGO_ESPECIE \"Espécie\",        E.DESCRICAO \"Descrição\"   FROM "
                                         "ZEPRA_MAT.ESPECIE E ORDER BY E.CODIGO_ESPECIE");

// What a search over the dialog's grid gives.
struct Found {
    int rows = -1;         // rows in the grid while the dialog stayed open; -1: it closed with one row
    QString chosen;        // the code returned when it closed
    int benignRows = -1;   // rows of a plain search made afterwards in the same dialog
    QStringList statement; // the working statement right after the hostile search
};

class LookupHostile : public ::testing::Test {
protected:
    void SetUp() override {
        app();
        zdb::Session::defaultSession().setBackend(nullptr);
        file = testsupport::demoDatabase();
        Plain p(file);
        int i = 0;
        for (const Hostile& h : hostileValues()) {
            p.exec(QStringLiteral("insert into zepra_mat__especie values ('H%1', %2)").arg(++i).arg(sqliteLiteral(h.value)));
            p.exec(QStringLiteral("insert into zepra_mat__especie values ('W%1', 'a' || %2 || 'b')").arg(i).arg(sqliteLiteral(h.value)));
        }
        handle = testsupport::connectHost(file);
        db.attach(handle);
    }
    void TearDown() override {
        db.detach();
        zdb::Session::defaultSession().closeConnection(handle);
    }

    // Descriptions of the species table holding NEEDLE, counted here.
    int holding(const QString& needle) {
        Plain p(file);
        int n = 0;
        for (const QString& d : p.texts(QStringLiteral("select descricao from zepra_mat__especie where descricao is not null")))
            if (d.contains(needle)) ++n;
        return n;
    }
    int allRows() {
        Plain p(file);
        return int(p.texts(QStringLiteral("select codigo_especie from zepra_mat__especie")).size());
    }
    QString codeOf(const QString& description) {
        Plain p(file);
        const QStringList c = p.texts(QStringLiteral("select codigo_especie from zepra_mat__especie where descricao=%1")
                                          .arg(sqliteLiteral(description)));
        return c.size() == 1 ? c[0] : QString();
    }

    // Checks one search: Contendo, as typed, over "Descrição"; NEEDLE is what the rows must hold.
    void expectFound(const Found& f, const QString& needle, bool closesOnOne, const std::string& where) {
        const int want = holding(needle);
        if (needle.contains(QChar(0))) {
            // The server refuses a NUL character: the search ends in its error and finds nothing.
            EXPECT_EQ(f.rows, -2) << where;
            ASSERT_EQ(dialogs->messages.size(), 1u) << where;
            EXPECT_TRUE(dialogs->messages[0].text.startsWith(QLatin1String("ORA-"))) << where;
            EXPECT_EQ(f.benignRows, holding(kBenign)) << where << ": the dialog is not usable afterwards";
            return;
        }
        if (closesOnOne && want == 1) {
            EXPECT_EQ(f.rows, -1) << where << ": one row should close the dialog";
            return;
        }
        EXPECT_EQ(f.rows, want) << where;
        EXPECT_EQ(f.benignRows, holding(kBenign)) << where << ": the dialog is not usable afterwards";
        EXPECT_TRUE(dialogs->messages.empty()) << where << ": " << dialogs->lastMessage().toStdString();
    }

    // The working statement of the wrapping dialogs after one search: the caller's statement untouched,
    // one condition line between the two markers, nothing else.
    void expectShape(const QStringList& s, const QString& head, const std::string& where) {
        ASSERT_GE(s.size(), 6) << where;
        EXPECT_EQ(s[0].trimmed(), head) << where;
        EXPECT_EQ(s[1], kEspecies) << where;
        EXPECT_EQ(s[3], lookup::kWhereMarker) << where;
        EXPECT_TRUE(s[4].startsWith(QStringLiteral("WHERE \"Descrição\" LIKE '%"))) << where << " " << s[4].left(80).toStdString();
        EXPECT_EQ(s[5], lookup::kOrderByMarker) << where;
        EXPECT_LE(s.size(), 7) << where;
    }

    QString file;
    zdb::Handle handle = 0;
    zdb::Database db{QStringLiteral("Data_Base")};
    std::shared_ptr<ui::testing::RecordingDialogService> dialogs = std::make_shared<ui::testing::RecordingDialogService>();
    ui::ScopedDialogService scoped{dialogs};
};

TEST_F(LookupHostile, SingleChoiceDialog) {
    Plain plain(file);
    const QByteArray before = plain.checksum();
    for (const Hostile& h : hostileValues()) {
        dialogs->clear();
        TF_PesquisaGlobal5 d;
        Found f;
        whenShown(&d, [&] {
            d.RadioIdentico->setChecked(true);
            d.Word_Search->setText(h.value);
            QTest::keyClick(d.Word_Search, Qt::Key_Return);
            if (!d.isVisible()) return;
            f.statement = d.Query.sql();
            f.rows = d.Query.active() ? loadedRows(d.DataSource1) : -2;
            d.Word_Search->setText(kBenign);
            QTest::keyClick(d.Word_Search, Qt::Key_Return);
            if (d.isVisible()) f.benignRows = d.Query.active() ? loadedRows(d.DataSource1) : -2;
            d.B_Cancela->click();
        });
        const QVariant r = d.Open(kEspecies, 1, 2, 3, pgWordSearch, {});
        expectFound(f, h.value.trimmed(), true, h.name);
        if (f.rows == -1) EXPECT_EQ(r.toString(), codeOf(h.value.trimmed())) << h.name;
        else expectShape(f.statement, QStringLiteral("SELECT * FROM ("), h.name);
        EXPECT_FALSE(d.Query.active()) << h.name;
    }
    EXPECT_EQ(plain.checksum(), before);
}

TEST_F(LookupHostile, MultiSelectionDialog) {
    Plain plain(file);
    const QByteArray before = plain.checksum();
    for (const Hostile& h : hostileValues()) {
        dialogs->clear();
        TF_PesquisaMultiplaSelecao5 d(nullptr);
        Found f;
        whenShown(&d, [&] {
            d.RadioIdentico->setChecked(true);
            d.Word_Search->setText(h.value);
            QTest::keyClick(d.Word_Search, Qt::Key_Return);
            if (!d.isVisible()) return;
            f.statement = d.QueryConsulta.sql();
            f.rows = d.QueryConsulta.active() ? loadedRows(d.DataSource1) : -2;
            d.Word_Search->setText(kBenign);
            QTest::keyClick(d.Word_Search, Qt::Key_Return);
            if (d.isVisible()) f.benignRows = d.QueryConsulta.active() ? loadedRows(d.DataSource1) : -2;
            d.B_Cancela->click();
        });
        const std::optional<QStringList> r = d.Open(kEspecies, 1, 2, 3, pgWordSearchMultiplaSelecao, {});
        expectFound(f, h.value.trimmed(), true, h.name);
        if (f.rows == -1) EXPECT_TRUE(r.has_value()) << h.name << ": one row accepts the dialog";
        else {
            expectShape(f.statement, QStringLiteral("SELECT * FROM ("), h.name);
            EXPECT_FALSE(r.has_value()) << h.name;
        }
    }
    EXPECT_EQ(plain.checksum(), before);
}

TEST_F(LookupHostile, CheckMarkDialog) {
    Plain plain(file);
    const QByteArray before = plain.checksum();
    for (const Hostile& h : hostileValues()) {
        dialogs->clear();
        TF_PesquisaGlobal5Report d;
        d.Word_Search->clear(); // the search at show time then lists every row
        Found f;
        whenShown(&d, [&] {
            d.RadioIdentico->setChecked(true);
            d.Word_Search->setText(h.value);
            QTest::keyClick(d.Word_Search, Qt::Key_Return);
            if (!d.isVisible()) return;
            f.statement = d.Query.sql();
            f.rows = d.Query.active() ? loadedRows(d.DataSource1) : -2;
            d.Word_Search->setText(kBenign);
            QTest::keyClick(d.Word_Search, Qt::Key_Return);
            if (d.isVisible()) f.benignRows = d.Query.active() ? loadedRows(d.DataSource1) : -2;
            d.B_Cancela->click();
        });
        d.parametrosPesquisa.Sql = kEspecies;
        const std::optional<QStringList> r = d.Open();
        expectFound(f, h.value.trimmed(), true, h.name);
        if (f.rows == -1) {
            ASSERT_TRUE(r.has_value()) << h.name;
            ASSERT_FALSE(r->isEmpty()) << h.name;
            EXPECT_EQ(r->first(), codeOf(h.value.trimmed())) << h.name;
        } else {
            expectShape(f.statement, QStringLiteral("SELECT T.*  FROM ("), h.name);
        }
    }
    EXPECT_EQ(plain.checksum(), before);
}

TEST_F(LookupHostile, OlderDialogWithOperators) {
    Plain plain(file);
    const QByteArray before = plain.checksum();
    for (const Hostile& h : hostileValues()) {
        dialogs->clear();
        TF_PesquisaGlobal2 d;
        Found f;
        whenShown(&d, [&] {
            d.RadioIdentico->setChecked(true);
            d.Word_Search->setText(h.value);
            d.B_Pesquisa->click();
            f.statement = d.Query.sql();
            f.rows = d.Query.active() ? loadedRows(d.DataSource1) : -2;
            d.Word_Search->setText(kBenign);
            d.B_Pesquisa->click();
            f.benignRows = d.Query.active() ? loadedRows(d.DataSource1) : -2;
            d.B_Cancela->click();
        });
        d.Open(kEspecies, 1, 2, 1, C_PesquisaGlobal2::pgWordSearch);
        expectFound(f, h.value.trimmed(), false, h.name);
        expectShape(f.statement, QStringLiteral("SELECT * FROM ("), h.name);
    }
    EXPECT_EQ(plain.checksum(), before);
}

// The oldest dialog binds the search text to the caller's parameter: upper-cased (a to z only), trimmed of
// blanks and control characters, between percent signs.
QString parameterText(const QString& typed) {
    QString t = lookup::asciiUpper(typed);
    int b = 0, e = int(t.size());
    while (b < e && (t[b].isSpace() || t[b].category() == QChar::Other_Control)) ++b;
    while (e > b && (t[e - 1].isSpace() || t[e - 1].category() == QChar::Other_Control)) --e;
    return t.mid(b, e - b);
}

TEST_F(LookupHostile, OldestDialogWithItsParameter) {
    Plain plain(file);
    const QByteArray before = plain.checksum();
    const QString statement = QStringLiteral("select codigo_especie, descricao from zepra_mat.especie "
                                             "where descricao like :WordSearch order by codigo_especie");
    for (const Hostile& h : hostileValues()) {
        dialogs->clear();
        TF_PesquisaGlobal d;
        d.WordSearch = true;
        d.ResultField = 1;
        d.Query.setSql({statement});
        Found f;
        whenShown(&d, [&] {
            d.Word_Search->setText(h.value);
            d.B_Pesquisa->click();
            f.statement = d.Query.sql();
            f.rows = d.Query.active() ? loadedRows(d.DataSource1) : -2;
            d.Word_Search->setText(kBenign);
            d.B_Pesquisa->click();
            f.benignRows = d.Query.active() ? loadedRows(d.DataSource1) : -2;
            d.B_Cancela->click();
        });
        d.Open();
        const std::string where = h.name;
        if (h.value.contains(QChar(0))) {
            EXPECT_EQ(f.rows, -2) << where;
            ASSERT_FALSE(dialogs->messages.empty()) << where;
            EXPECT_TRUE(dialogs->messages[0].text.startsWith(QLatin1String("ORA-"))) << where;
        } else {
            EXPECT_EQ(f.rows, holding(parameterText(h.value))) << where;
            EXPECT_TRUE(dialogs->messages.empty()) << where << ": " << dialogs->lastMessage().toStdString();
        }
        EXPECT_EQ(f.benignRows, holding(kBenign)) << where;
        EXPECT_EQ(f.statement, QStringList{statement}) << where << ": the caller's statement changed";
    }
    EXPECT_EQ(plain.checksum(), before);
}

} // namespace
