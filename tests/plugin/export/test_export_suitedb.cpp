// The spreadsheet export of a query on the embedded suite database: Oracle NUMBER and DATE
// columns arrive as numbers and date-times in the file.
#include "Database.h"
#include "Query.h"
#include "Session.h"
#include "XlsxReader.h"
#include "export/ExportOperations.h"
#include "suitedb/demo/DemoGenerator.h"
#include "ui/testing/RecordingDialogService.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The demo database is built on disk, queried through zdb and exported, then the file is read
// back. Expected values come from the same open query, so the test does not depend on particular
// demo records.
TEST(ExportSuiteDb, Excel2WritesAServerQueryTypedByItsColumns) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString dbFile = dir.filePath(QStringLiteral("suite.db"));
    suitedb::DemoOptions options;
    options.boxes = 50;
    suitedb::createDemoDatabase(dbFile.toStdString(), options, "role-password-for-tests");
    zdb::Session::defaultSession().setBackend(nullptr);
    zdb::Database db(QStringLiteral("Data_Base"));
    db.params().setValue(QStringLiteral("SERVER NAME"), dbFile);
    db.params().setValue(QStringLiteral("USER NAME"), QStringLiteral("ZEPRA_DEMO"));
    auto dialogs = std::make_shared<ui::testing::RecordingDialogService>();
    // Declines the offer to open the spreadsheet, the question checked after the export.
    dialogs->messageAnswers = {ui::MessageButton::No};
    ui::ScopedDialogService scoped(dialogs);

    zdb::Query q;
    q.setSql({QStringLiteral("select e.codigo_empresa, e.data, e.especie"),
              QStringLiteral("  from zepra_fis.erro_contabilizacao e"), QStringLiteral(" order by e.data")});
    q.open();
    // What the query holds, read through the engine, to compare the file with.
    std::vector<std::tuple<double, QDateTime, QString>> expected;
    // This loop leaves the query at its end, so the export must return to the first record itself
    // for the row count below to match.
    for (q.first(); !q.eof(); q.next())
        expected.emplace_back(q.field(0).asFloat(), q.field(1).asDateTime(), q.field(2).displayText());
    // With no records the cell loop at the end would run zero times and prove nothing.
    ASSERT_FALSE(expected.empty());
    // The engine must report these types first, or the cell checks would not show that types carry
    // over.
    ASSERT_EQ(q.field(0).dataType(), zdb::FieldType::Float);
    ASSERT_EQ(q.field(1).dataType(), zdb::FieldType::DateTime);

    const QString file = dir.filePath(QStringLiteral("erros.xlsx"));
    exportacao::exportar_excel2(q, file);
    ASSERT_EQ(dialogs->lastMessage(),
              QStringLiteral("Exportação concluída! \r\nDeseja visualizar a planilha?"));

    const xlsxtest::Sheet s = xlsxtest::readSheet(file);
    EXPECT_EQ(s.at(1, 1)->value, QStringLiteral("CODIGO_EMPRESA"));
    EXPECT_EQ(s.at(1, 2)->value, QStringLiteral("DATA"));
    // Row 1 holds the titles, so 3 records would end at row 4.
    EXPECT_EQ(s.maxRow(), static_cast<int>(expected.size()) + 1);
    for (size_t i = 0; i < expected.size(); ++i) {
        // Sheet rows count from 1 and the titles take the first, so record 0 is in row 2.
        const int row = static_cast<int>(i) + 2;
        EXPECT_EQ(s.at(row, 1)->type, xlsxtest::Cell::Type::Number);
        EXPECT_DOUBLE_EQ(s.at(row, 1)->number(), std::get<0>(expected[i]));
        // A spreadsheet stores a date as a plain number; only the number format marks it as a
        // date.
        EXPECT_FALSE(s.at(row, 2)->numFormat.isEmpty());
        EXPECT_EQ(s.at(row, 2)->dateTime(), std::get<1>(expected[i]));
        EXPECT_EQ(s.at(row, 3)->value, std::get<2>(expected[i]));
    }
}

} // namespace
