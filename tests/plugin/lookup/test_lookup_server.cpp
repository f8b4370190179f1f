// A search typed into a lookup dialog means the same on every backend, whatever the server's defaults: on a
// PostgreSQL database whose default turns standard_conforming_strings off, a backslash in a search would end
// the dialog's string literal early and let the rest of the text run as SQL, unless the session pins it.
#include "TF_PesquisaGlobal5.h"
#include "Database.h"
#include "Query.h"
#include "LookupTestSupport.h"
#include "OdbcTargets.h"
#include "PgDemo.h"
#include "SuiteDb.h"
#include "libpq/PgLink.h"
#include "ui/DialogService.h"
#include "ui/testing/RecordingDialogService.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

using lookuptest::app;
using lookuptest::loadedRows;
using lookuptest::whenShown;

const QString kEspecies =
    QStringLiteral("SELECT E.CODIGO_ESPECIE \"Espécie\",        E.DESCRICAO \"Descrição\"   FROM "
                   "ZEPRA_MAT.ESPECIE E ORDER BY E.CODIGO_ESPECIE");

// Species whose descriptions hold the searched texts; the search must find exactly the one that holds it.
struct Planted {
    const char* code;
    const char* description;
};
const Planted kPlanted[] = {{"BS1", "a\\' or 1=1 --b"}, {"BS2", "c%\\'' or 1=1 --%d"}, {"BS3", "e\\f"}};

class LookupOnServer : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        app();
        zdb::Session::defaultSession().setBackend(nullptr);
        const std::string kind = GetParam();
        const bool server = kind == "postgresql" || kind == "odbc_postgresql";
        if (server && !pgtest::available()) GTEST_SKIP() << "EST_PG_URI names no test cluster";
        if ((kind == "odbc_postgresql" && odbctest::postgresDriver().empty()) ||
            (kind == "odbc_sqlite" && odbctest::sqliteDriver().empty()))
            GTEST_SKIP() << "the " << kind << " driver is not installed";
        std::string target;
        if (server) {
            target = pgtest::demoDatabaseUri(2000);
            const std::string db = pgtest::databaseOf(target);
            zdb::libpq::PgLink admin(pgtest::maintenanceUri());
            // what a DBA may choose for the database: the suite's sessions must not depend on it
            admin.exec("ALTER DATABASE \"" + db + "\" SET standard_conforming_strings = off");
            zdb::libpq::PgLink owner(pgtest::uriFor(db, "zepra_owner"));
            for (const Planted& p : kPlanted)
                owner.query("INSERT INTO zepra_mat.especie (codigo_especie, descricao) VALUES ($1, $2)",
                            {std::string(p.code), std::string(p.description)});
            if (kind == "odbc_postgresql")
                target = "odbc+postgresql:" + odbctest::postgresConnectionString(target);
        } else {
            target = testsupport::demoDatabase().toStdString();
            sqlite3* db = nullptr;
            sqlite3_open(target.c_str(), &db);
            for (const Planted& p : kPlanted) {
                sqlite3_stmt* s = nullptr;
                sqlite3_prepare_v2(db,
                                   "INSERT INTO zepra_mat__especie (codigo_especie, descricao) VALUES (?, ?)",
                                   -1, &s, nullptr);
                sqlite3_bind_text(s, 1, p.code, -1, SQLITE_STATIC);
                sqlite3_bind_text(s, 2, p.description, -1, SQLITE_STATIC);
                ASSERT_EQ(sqlite3_step(s), SQLITE_DONE) << sqlite3_errmsg(db);
                sqlite3_finalize(s);
            }
            sqlite3_close(db);
            if (kind == "odbc_sqlite") target = "odbc+sqlite:" + odbctest::sqliteConnectionString(target);
        }
        handle = testsupport::connectHost(QString::fromStdString(target));
        db.attach(handle);
    }
    void TearDown() override {
        db.detach();
        if (handle) zdb::Session::defaultSession().closeConnection(handle);
    }

    zdb::Handle handle = 0;
    zdb::Database db{QStringLiteral("Data_Base")};
    std::shared_ptr<ui::testing::RecordingDialogService> dialogs =
        std::make_shared<ui::testing::RecordingDialogService>();
    ui::ScopedDialogService scoped{dialogs};
};

TEST_P(LookupOnServer, ABackslashInASearchIsTextAndNothingElse) {
    struct Case {
        QString typed;
        QString code; // the one species whose description holds it
    };
    const Case cases[] = {
        {QStringLiteral("\\' or 1=1 --"), QStringLiteral("BS1")},
        {QStringLiteral("%\\'' or 1=1 --%"), QStringLiteral("BS2")},
        {QStringLiteral("e\\f"), QStringLiteral("BS3")},
    };
    for (const Case& k : cases) {
        dialogs->clear();
        TF_PesquisaGlobal5 d;
        int rows = -1; // -1: the dialog closed on its one row
        whenShown(&d, [&] {
            d.RadioIdentico->setChecked(true);
            d.Word_Search->setText(k.typed);
            QTest::keyClick(d.Word_Search, Qt::Key_Return);
            if (!d.isVisible()) return;
            rows = d.Query.active() ? loadedRows(d.DataSource1) : -2;
            d.B_Cancela->click();
        });
        // "Contendo" over "Descrição": one row found closes the dialog with its code
        const QVariant chosen = d.Open(kEspecies, 1, 2, 3, pgWordSearch, {});
        EXPECT_EQ(rows, -1) << k.typed.toStdString() << ": the search showed " << rows << " rows";
        EXPECT_EQ(chosen.toString(), k.code) << k.typed.toStdString();
        EXPECT_TRUE(dialogs->messages.empty())
            << k.typed.toStdString() << ": " << dialogs->lastMessage().toStdString();
    }
}

// An empty search text is an empty string, which the suite's SQL reads as NULL: the three LIKE operators
// match every row whose column holds a value, the six comparisons none.
TEST_P(LookupOnServer, AnEmptySearchMatchesEveryValueByLikeAndNothingByComparison) {
    zdb::Query count(QStringLiteral("Data_Base"));
    count.setSql({QStringLiteral("SELECT COUNT(*) FROM ZEPRA_MAT.ESPECIE WHERE DESCRICAO IS NOT NULL")});
    count.open();
    const int described = int(count.field(0).asInteger());
    count.close();
    ASSERT_GT(described, 1);
    struct Case {
        int op; // 1-based in "Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"
        int rows;
    };
    const Case cases[] = {{1, described}, {2, described}, {3, described}, {4, 0}, {5, 0},
                          {6, 0},         {7, 0},         {8, 0},         {9, 0}};
    for (const Case& k : cases) {
        TF_PesquisaGlobal5 d;
        int rows = -1;
        whenShown(&d, [&] {
            d.Word_Search->clear();
            QTest::keyClick(d.DBGrid1, Qt::Key_F3);
            rows = d.Query.active() ? loadedRows(d.DataSource1) : -2;
            d.B_Cancela->click();
        });
        d.Open(kEspecies, 1, 2, k.op, pgWordSearch, {});
        EXPECT_EQ(rows, k.rows) << "operator " << k.op;
        EXPECT_TRUE(dialogs->messages.empty()) << "operator " << k.op << ": " << dialogs->lastMessage().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, LookupOnServer,
                         ::testing::Values("embedded", "postgresql", "odbc_postgresql", "odbc_sqlite"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
