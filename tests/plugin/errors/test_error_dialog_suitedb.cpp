// The error dialog on the embedded suite database: the real message function and the real
// accounting package, through the dialect adapter.
#include "Database.h"
#include "Query.h"
#include "Session.h"
#include "TF_Erro.h"
#include "suitedb/demo/DemoGenerator.h"
#include "ui/Errors.h"
#include "ui/testing/RecordingDialogService.h"

#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

int count(const QString& table) {
    zdb::Query q;
    q.setSql({QStringLiteral("select count(*) n from ") + table});
    q.open();
    return static_cast<int>(q.fieldByName(QStringLiteral("n")).asInteger());
}

class ErroSuiteDbTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("suite.db"));
        suitedb::DemoOptions options;
        options.boxes = 50;
        suitedb::createDemoDatabase(file.toStdString(), options, "role-password-for-tests");
        zdb::Session::defaultSession().setBackend(zdb::makeDefaultBackend());
        db = std::make_unique<zdb::Database>(QStringLiteral("Data_Base"));
        db->params().setValue(QStringLiteral("SERVER NAME"), file);
        db->params().setValue(QStringLiteral("USER NAME"), QStringLiteral("ZEPRA_DEMO"));
        dialogs = std::make_shared<ui::testing::RecordingDialogService>();
        scoped = std::make_unique<ui::ScopedDialogService>(dialogs);
    }
    void TearDown() override {
        TF_Erro::setListagemFactory({});
        db.reset();
    }

    QTemporaryDir dir;
    std::unique_ptr<zdb::Database> db;
    std::shared_ptr<ui::testing::RecordingDialogService> dialogs;
    std::unique_ptr<ui::ScopedDialogService> scoped;
};

TEST_F(ErroSuiteDbTest, TheDatabaseFunctionWritesWhatTheUserReads) {
    TF_Erro dialog;
    QString shown;
    QTimer::singleShot(0, &dialog, [&] {
        shown = dialog.Memo1->toPlainText();
        QTest::keyClick(dialog.Memo1, Qt::Key_Return);
    });
    dialog.Translate(ui::Error(QStringLiteral("ORA-01722: invalid number")));
    EXPECT_EQ(shown,
              QStringLiteral("Número inválido: um valor informado não pôde ser convertido em número."));
    EXPECT_EQ(dialog.sMensagemTecnica, QStringLiteral("ORA-01722: invalid number"));
}

// A listing over the real inconsistency table, as the listing form's query reads it.
struct TableListagem : TF_Erro::Listagem {
    int* shownRows;
    explicit TableListagem(int* shown) : shownRows(shown) {}
    int reopenAndCount() override {
        q.close();
        q.setSql({QStringLiteral("select i.*,"),
                  QStringLiteral("       substr(i.descricao_erro, 1, 250) descricao"),
                  QStringLiteral("  from zepra_fis.inconsistencia_contabilizacao i"),
                  QStringLiteral("order by i.data,"), QStringLiteral("         i.especie"),
                  QStringLiteral(" ")});
        q.open();
        return q.recordCount();
    }
    void showModal() override { *shownRows = q.recordCount(); }
    zdb::Query q;
};

TEST_F(ErroSuiteDbTest, TheAccountingPathRecordsListsAndClears) {
    const int pending = count(QStringLiteral("zepra_fis.erro_contabilizacao"));
    ASSERT_GT(pending, 0) << "the demo plant carries accounting errors";
    int shownRows = -1;
    TF_Erro::setListagemFactory([&] { return std::make_unique<TableListagem>(&shownRows); });
    TF_Erro dialog;
    dialog.Translate(ui::Error(QStringLiteral("ORA-20010: CTB_ONLINE lançamento sem conta")));
    EXPECT_EQ(shownRows, pending);
    EXPECT_EQ(count(QStringLiteral("zepra_fis.inconsistencia_contabilizacao")), 0);
    EXPECT_FALSE(dialog.isVisible());

    // Nothing pending now: the listing is not shown the second time.
    shownRows = -1;
    dialog.Translate(ui::Error(QStringLiteral("CTB_ONLINE")));
    EXPECT_EQ(shownRows, -1);
    EXPECT_TRUE(dialogs->messages.empty());
}

} // namespace
