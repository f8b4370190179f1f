/*
 * Drives the spreadsheet and PDF exports over a scripted database and checks the written files,
 * the dialogs and the programs started. The base fixture puts a ScriptBackend over its own server
 * into the default session; open() gives that server a table and returns a query on it. A test
 * then exports into a temporary folder and reads the result back through xlsxtest or as raw bytes.
 * Dialogs are recorded and answered from a list, so no window waits for a user. Backend, format
 * settings, program launcher and export dialog are global state, which is why they are set up
 * around each test.
 */
#include "Database.h"
#include "Query.h"
#include "ScriptBackend.h"
#include "Session.h"
#include "SmallFilesystem.h"
#include "XlsxReader.h"
#include "export/ExportOperations.h"
#include "office/FileOpener.h"
#include "report/Label.h"
#include "report/Report.h"
#include "ui/DesktopOpener.h"
#include "ui/Errors.h"
#include "ui/FormatSettings.h"
#include "ui/testing/RecordingDialogService.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include "TF_Print_Form5.h"
#include <gtest/gtest.h>
#include <sys/stat.h>

// Readable failure output for texts.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

using namespace exportacao;
using ui::MessageButton;
using ui::MessageIcon;
using xlsxtest::Cell;
using zdb::FieldType;

namespace {

// The expected texts are compared whole, so the space before each \r\n and the spelling are part
// of what is checked.
const QString kQuestion = QStringLiteral("Exportação concluída! \r\nDeseja visualizar a planilha?");
const QString kOverwrite =
    QStringLiteral("O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?");
const QString kSuccess = QStringLiteral("Relatório exportado com sucesso");
// exportar_excel2 ends in this text when the data cannot be read (closed query, failed fetch); a
// file that cannot be written gets a text with its path and the system's reason instead.
const QString kError = QStringLiteral(
    "Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: Office ou OpenOffice.");
// Comes as a second message, after a Yes to kQuestion, when neither the desktop nor an office
// program took the file.
const QString kNoOffice =
    QStringLiteral("Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\r\nVerifique se algum destes "
                   "softwares estão instalado!");

// The parameter n is the minutes; seconds stay zero, so dt(2024, 3, 15, 14, 30) is 14:30:00 on 15
// March.
QDateTime dt(int y, int m, int d, int h = 0, int n = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, n));
}

class ExportTest : public ::testing::Test {
protected:
    // A failed ASSERT here ends the set-up and GoogleTest skips the test body, so no test runs
    // without its folder.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ui::resetFormatSettings();
        // With a comma for decimals and a dot for thousands, the text "12,5" reads as a number and
        // "12.5" does not; the tests of exportar_excel depend on this pair.
        ui::formatSettings().decimalSeparator = QLatin1Char(',');
        ui::formatSettings().thousandSeparator = QLatin1Char('.');
        // The backend, its connections and its statements hold a reference to server, not a copy,
        // so a test may change answer or failAtRow after the query is open and the running
        // statement sees it.
        zdb::Session::defaultSession().setBackend(std::make_unique<ScriptBackend>(server));
        db = std::make_unique<zdb::Database>(QStringLiteral("Data_Base"));
        db->params().setValue(QStringLiteral("SERVER NAME"), QStringLiteral("script"));
        dialogs = std::make_shared<ui::testing::RecordingDialogService>();
        // The desktop declines to open files by default, which sends the exporter on to look for
        // an office program.
        dialogs->openAnswer = false;
        scoped = std::make_unique<ui::ScopedDialogService>(dialogs);
        // No office suite on this machine unless a test says so.
        office::programLauncher().findExecutable = [](const QString&) { return QString(); };
        // Records the command line as "program arg arg" and reports success without starting a
        // process. The lambda keeps this, so the launcher has to be reset before the fixture goes
        // away.
        office::programLauncher().startDetached = [this](const QString& program, const QStringList& args) {
            started << program + QLatin1Char(' ') + args.join(QLatin1Char(' '));
            return true;
        };
    }
    // Releases the query before the database it was opened on, then puts the global hooks back:
    // the launcher's functions would otherwise refer to a destroyed fixture, and a dialog set by
    // one test would still be there for the next.
    void TearDown() override {
        query.reset();
        db.reset();
        scoped.reset();
        office::resetProgramLauncher();
        exportacao::setExportDialog({});
        ui::resetFormatSettings();
    }

    // Opens a query over `table`.
    zdb::Query& open(const ScriptServer::Table& table) {
        // The table is captured by value, so callers may pass a temporary. The answer ignores the
        // SQL, which makes the statement text below immaterial.
        server.answer = [table](const QString&, const std::vector<zdb::BoundValue>&) { return table; };
        // Replaces the query of an earlier call, so a reference returned by open() is valid until
        // the next open() or TearDown.
        query = std::make_unique<zdb::Query>();
        query->setSql({QStringLiteral("select * from estoque")});
        query->open();
        return *query;
    }

    // One row of each kind of field, and a second row with missing values.
    static ScriptServer::Table typedTable() {
        // The values are picked to show conversion losses: "007" would lose its zeros as a number,
        // 1234.567 has decimals and a thousand, "Câmara 2" is not ASCII. In the second row PESO,
        // DATA_PRODUCAO and FOTO are null.
        return {
            {QStringLiteral("CODIGO"), QStringLiteral("PESO"), QStringLiteral("DATA_PRODUCAO"),
             QStringLiteral("LOTE"), QStringLiteral("FOTO")},
            {FieldType::Integer, FieldType::Float, FieldType::DateTime, FieldType::String, FieldType::Blob},
            {{qint64(101), 1234.567, dt(2024, 3, 15, 14, 30), QStringLiteral("007"), QByteArray("img")},
             {qint64(-2), QVariant(), QVariant(), QStringLiteral("Câmara 2"), QVariant()}}};
    }

    // A table of `fields` fields named F1.. with `rows` rows: numbers, dates and texts in turn.
    static ScriptServer::Table wideTable(int fields, int rows) {
        // Column c has type c % 3: Float, DateTime, String. Each value tells its place: row 2,
        // column 3 holds 2 * 10 + 3 + 0.5 = 23.5, and row 2, column 5 holds "t2_5".
        ScriptServer::Table t;
        for (int c = 0; c < fields; ++c) {
            t.columns << QStringLiteral("F%1").arg(c + 1);
            t.types.push_back(c % 3 == 0   ? FieldType::Float
                              : c % 3 == 1 ? FieldType::DateTime
                                           : FieldType::String);
        }
        for (int r = 0; r < rows; ++r) {
            std::vector<QVariant> row;
            for (int c = 0; c < fields; ++c)
                row.push_back(c % 3 == 0   ? QVariant(r * 10.0 + c + 0.5)
                              : c % 3 == 1 ? QVariant(dt(2024, 1, 1 + r))
                                           : QVariant(QStringLiteral("t%1_%2").arg(r).arg(c)));
            t.rows.push_back(row);
        }
        return t;
    }

    QString path(const QString& name) const { return dir.filePath(name); }
    // ASSERT_TRUE returns from the enclosing function, which therefore has to be void; it leaves
    // this helper, not the test that called it.
    static void writeFile(const QString& file, const QByteArray& content) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // A file that is missing or cannot be opened gives an empty array, so a comparison with
    // expected content fails instead of crashing.
    static QByteArray readFile(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Gives the texts in the order shown. Comparing the whole list also proves that no further
    // message appeared.
    QStringList messageTexts() const {
        QStringList l;
        for (const auto& m : dialogs->messages)
            l << m.text;
        return l;
    }

    QTemporaryDir dir;
    // Shared by reference with the backend and the statements under it, and declared before db and
    // query so that it is destroyed after them.
    ScriptServer server;
    std::unique_ptr<zdb::Database> db;
    std::unique_ptr<zdb::Query> query;
    std::shared_ptr<ui::testing::RecordingDialogService> dialogs;
    std::unique_ptr<ui::ScopedDialogService> scoped;
    // Command lines caught by the launcher set in SetUp; a test looping over cases clears it
    // between them.
    QStringList started;
};

TEST_F(ExportTest, Excel2WritesHeaderAndCellsTypedByField) {
    zdb::Query& q = open(typedTable());
    // Fields count from 0 and sheet columns from 1, so this label belongs in column 2. It must
    // replace the name PESO in the header, while the other fields show their column names.
    q.field(1).setDisplayLabel(QStringLiteral("Peso (kg)"));
    // Answers the closing question with No, so the file is written and no opener is asked for.
    dialogs->messageAnswers = {MessageButton::No};
    const QString file = path(QStringLiteral("estoque.xlsx"));
    exportar_excel2(q, file);

    // The workbook carries a second sheet, which is checked below to be empty.
    EXPECT_EQ(xlsxtest::sheetNames(file),
              (QStringList{QStringLiteral("Relatório"), QStringLiteral("Sheet2")}));
    const xlsxtest::Sheet s = xlsxtest::readSheet(file);
    const QStringList header{QStringLiteral("CODIGO"), QStringLiteral("Peso (kg)"),
                             QStringLiteral("DATA_PRODUCAO"), QStringLiteral("LOTE"), QStringLiteral("FOTO")};
    for (int c = 1; c <= header.size(); ++c) {
        ASSERT_TRUE(s.at(1, c)) << c;
        EXPECT_EQ(s.at(1, c)->type, Cell::Type::Text);
        EXPECT_EQ(s.at(1, c)->value, header[c - 1]);
    }
    EXPECT_EQ(s.at(2, 1)->type, Cell::Type::Number);
    EXPECT_EQ(s.at(2, 1)->value, QStringLiteral("101"));
    EXPECT_EQ(s.at(2, 2)->type, Cell::Type::Number);
    EXPECT_DOUBLE_EQ(s.at(2, 2)->number(), 1234.567);
    // A spreadsheet stores a date as a number; the cell's number format is what makes it a date,
    // so both are checked along with the converted value.
    EXPECT_EQ(s.at(2, 3)->type, Cell::Type::Number);
    EXPECT_EQ(s.at(2, 3)->numFormat, QStringLiteral("dd/mm/yyyy hh:mm:ss"));
    EXPECT_EQ(s.at(2, 3)->dateTime(), dt(2024, 3, 15, 14, 30));
    // Here the field's type decides: a String field stays text even if it looks like a number.
    // exportar_excel goes by the text instead.
    EXPECT_EQ(s.at(2, 4)->type, Cell::Type::Text);
    EXPECT_EQ(s.at(2, 4)->value, QStringLiteral("007"));
    EXPECT_EQ(s.at(2, 5)->type, Cell::Type::Text);
    EXPECT_EQ(s.at(2, 5)->value, QStringLiteral("img"));
    EXPECT_EQ(s.at(3, 1)->value, QStringLiteral("-2"));
    // A null field leaves no cell at all, neither an empty text nor a zero, so looking it up gives
    // a null pointer.
    EXPECT_EQ(s.at(3, 2), nullptr);
    EXPECT_EQ(s.at(3, 3), nullptr);
    EXPECT_EQ(s.at(3, 4)->value, QStringLiteral("Câmara 2"));
    EXPECT_EQ(s.maxRow(), 3);
    EXPECT_TRUE(xlsxtest::readSheet(file, 2).cells.empty());
    // The export walks the caller's own query and leaves it at the end; a caller that goes on
    // using the query has to reposition it.
    EXPECT_TRUE(q.eof());

    ASSERT_EQ(dialogs->messages.size(), 1u);
    const ui::MessageRequest& m = dialogs->messages[0];
    EXPECT_EQ(m.text, kQuestion);
    EXPECT_EQ(m.caption, QStringLiteral(".:: Processo Concluído ::."));
    EXPECT_EQ(m.icon, MessageIcon::Question);
    EXPECT_EQ(m.buttons, MessageButton::Yes | MessageButton::No);
    EXPECT_TRUE(dialogs->openedFiles.empty());
}

TEST_F(ExportTest, Excel2OfAQueryWithoutRowsWritesTheHeaderOnlyAndStillAsks) {
    ScriptServer::Table t = typedTable();
    // Columns and types remain, so the query is open and has fields but no records.
    t.rows.clear();
    zdb::Query& q = open(t);
    dialogs->messageAnswers = {MessageButton::No};
    const QString file = path(QStringLiteral("vazio.xlsx"));
    exportar_excel2(q, file);
    const xlsxtest::Sheet s = xlsxtest::readSheet(file);
    EXPECT_EQ(s.maxRow(), 1);
    EXPECT_EQ(s.maxColumn(), 5);
    EXPECT_EQ(s.at(1, 3)->value, QStringLiteral("DATA_PRODUCAO"));
    EXPECT_EQ(messageTexts(), QStringList{kQuestion});
}

TEST_F(ExportTest, Excel2ReplacesAnExistingFileWithoutAsking) {
    const QString file = path(QStringLiteral("existe.xlsx"));
    writeFile(file, "not a spreadsheet");
    dialogs->messageAnswers = {MessageButton::No};
    exportar_excel2(open(typedTable()), file);
    EXPECT_EQ(xlsxtest::readSheet(file).at(2, 1)->value, QStringLiteral("101"));
    EXPECT_EQ(messageTexts(), QStringList{kQuestion}); // no overwrite question before it
    // One entry, hidden files included: the export leaves no temporary or backup copy beside the
    // result.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(ExportTest, Excel2YesOpensTheFileOrWarnsWhenNothingCan) {
    // The three stages in order: the desktop takes the file; it declines and a program found is
    // started; nothing is found and the warning follows the question.
    const struct {
        bool desktop;
        const char* program; // found on PATH
        QStringList messages;
        const char* started;
    } cases[] = {
        {true, "", {kQuestion}, ""},
        {false, "soffice", {kQuestion}, "/opt/office/soffice file:///"},
        {false, "", {kQuestion, kNoOffice}, ""},
    };
    for (const auto& c : cases) {
        dialogs->clear();
        started.clear();
        dialogs->openAnswer = c.desktop;
        const QString program = QString::fromUtf8(c.program);
        office::programLauncher().findExecutable = [program](const QString& name) {
            return name == program ? QStringLiteral("/opt/office/") + name : QString();
        };
        dialogs->messageAnswers = {MessageButton::Yes};
        const QString file = path(QStringLiteral("abrir.xlsx"));
        // Removes the previous case's result, so the content check below cannot pass on an old
        // file.
        QFile::remove(file);
        exportar_excel2(open(typedTable()), file);

        EXPECT_EQ(messageTexts(), c.messages) << c.program;
        // The desktop is asked first in all three cases, also where an office program ends up with
        // the file.
        EXPECT_EQ(dialogs->openedFiles, std::vector<QString>{file});
        EXPECT_EQ(started.value(0), QString::fromUtf8(c.started).isEmpty()
                                        ? QString()
                                        : QString::fromUtf8(c.started) + file.mid(1));
        // The file stays written whether or not anything could open it.
        EXPECT_EQ(xlsxtest::readSheet(file).at(2, 4)->value, QStringLiteral("007"));
        if (c.messages.size() == 2) {
            EXPECT_EQ(dialogs->messages[1].caption, QStringLiteral(".:: Advertência ::."));
            EXPECT_EQ(dialogs->messages[1].icon, MessageIcon::Warning);
            EXPECT_EQ(dialogs->messages[1].buttons, ui::MessageButtons(MessageButton::Ok));
        }
    }
}

// The desktop's own opener, as the window's dialog service runs it, on a machine whose opener fails (no
// program for the file: xdg-open says so on stderr and ends with 3) or succeeds.
class DesktopOpenerService : public ui::testing::RecordingDialogService {
public:
    // Keeps the base class's record but runs the real opener, so its exit code decides the answer
    // and openAnswer plays no part.
    bool openWithDesktop(const QString& path) override {
        openedFiles.push_back(path);
        return ui::openWithDesktopApplication(path);
    }
};

TEST_F(ExportTest, Excel2YesWarnsWhenTheDesktopsOpenerFails) {
    const struct {
        const char* opener; // the body of the xdg-open script on PATH
        QStringList messages;
    } cases[] = {
        {"echo \"xdg-open: no method available for opening '$1'\" >&2; exit 3", {kQuestion, kNoOffice}},
        {"[ -f \"${1#file://}\" ] && exit 0; exit 2", {kQuestion}},
    };
    const QByteArray searchPath = qgetenv("PATH");
    for (const auto& c : cases) {
        QTemporaryDir bin;
        QFile opener(bin.filePath(QStringLiteral("xdg-open")));
        ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
        opener.write(QByteArray("#!/bin/sh\n") + c.opener + "\n");
        // The script has to be closed before it is run: closing writes out the buffered text, and
        // Linux refuses to execute a file still open for writing.
        opener.close();
        opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // PATH is replaced, not extended, so a real xdg-open on the machine cannot be picked up.
        // The scripts need no PATH themselves: the shell is named in full and they use its
        // built-in commands.
        qputenv("PATH", bin.path().toUtf8());
        auto service = std::make_shared<DesktopOpenerService>();
        // For the rest of this case messages go to service and not to the fixture's dialogs, so
        // the checks read service.
        ui::ScopedDialogService scopedOpener(service);
        service->messageAnswers = {MessageButton::Yes};
        const QString file = path(QStringLiteral("abrir.xlsx"));
        QFile::remove(file);
        exportar_excel2(open(typedTable()), file);
        // Restored before the checks, so the next case and later tests find the usual programs.
        qputenv("PATH", searchPath);

        QStringList shown;
        for (const auto& m : service->messages) shown << m.text;
        EXPECT_EQ(shown, c.messages) << c.opener;
        EXPECT_EQ(service->openedFiles, std::vector<QString>{file});
        EXPECT_TRUE(started.isEmpty()) << started.join('|').toStdString(); // no office suite here
    }
}

// The print form keeps what opened the written spreadsheet in its automation variants, empty until then.
class PrintFormProbe : public TF_Print_Form5 {
public:
    using TF_Print_Form5::DocOpenOffice;
    using TF_Print_Form5::ExcelApp;
    using TF_Print_Form5::OpenDesktop;
    using TF_Print_Form5::OpenOffice;
};

TEST_F(ExportTest, ThePrintFormKeepsWhatOpenedTheSpreadsheet) {
    // At most one route fills the variants: the desktop sets ExcelApp, an office program sets the
    // other three, and with neither all four stay empty.
    const struct {
        bool desktop;
        const char* program; // found on PATH
        bool excelApp;       // ExcelApp holds the file the desktop's application opened
        bool office;         // OpenOffice/OpenDesktop the program, DocOpenOffice the document's URL
    } cases[] = {{true, "", true, false}, {false, "soffice", false, true}, {false, "", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        // A new form for each case, since the variants have to start empty to show what this
        // export put there.
        std::unique_ptr<PrintFormProbe> form(TForm::Create<PrintFormProbe>());
        EXPECT_FALSE(form->ExcelApp.isValid() || form->OpenOffice.isValid() || form->OpenDesktop.isValid() ||
                     form->DocOpenOffice.isValid());
        dialogs->clear();
        dialogs->openAnswer = c.desktop;
        const QString program = QString::fromUtf8(c.program);
        office::programLauncher().findExecutable = [program](const QString& name) {
            return name == program ? QStringLiteral("/opt/office/") + name : QString();
        };
        dialogs->messageAnswers = {MessageButton::Yes};
        const QString file = path(QStringLiteral("variantes.xlsx"));
        // This is the form's own method; the free function of the same name, used in the other
        // tests, has no form in which to keep the result.
        form->exportar_excel2(open(typedTable()), file);
        EXPECT_EQ(form->ExcelApp, c.excelApp ? QVariant(file) : QVariant());
        const QVariant soffice = c.office ? QVariant(QStringLiteral("/opt/office/soffice")) : QVariant();
        EXPECT_EQ(form->OpenOffice, soffice);
        EXPECT_EQ(form->OpenDesktop, soffice);
        EXPECT_EQ(form->DocOpenOffice, c.office ? QVariant(office::officeFileUrl(file)) : QVariant());
    }
}

TEST_F(ExportTest, AbrirPlanilhaGivesLibreOfficeAForwardSlashUrl) {
    // Only the name libreoffice is found, so the search has to go past any other program name it
    // tries.
    office::programLauncher().findExecutable = [](const QString& name) {
        return name == QStringLiteral("libreoffice") ? QStringLiteral("/usr/bin/libreoffice") : QString();
    };
    abrir_planilha(QStringLiteral("C:\\Relatorios\\Estoque\\est026.xlsx"));
    EXPECT_EQ(started,
              QStringList{QStringLiteral("/usr/bin/libreoffice file:///C:/Relatorios/Estoque/est026.xlsx")});
    EXPECT_TRUE(dialogs->messages.empty());
}

TEST_F(ExportTest, Excel2FailuresEndInTheOneMessage) {
    // An ordinary file whose name a case below uses as a folder; the system then answers "Not a
    // directory" instead of "No such file or directory".
    QFile plain(path(QStringLiteral("arquivo")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // A file that cannot be written is named with the system's reason: no office program has a part in it.
    const auto cannotWrite = [](const QString& file, const char* reason) {
        // Passing both values to one arg() call fills the places in a single pass, so a percent
        // sign in the path is not taken for a place marker.
        return QStringLiteral("Erro ao Gerar Arquivo! \r\nCannot write \"%1\": %2")
            .arg(file, QString::fromLatin1(reason));
    };
    const struct {
        const char* name;
        QString file;
        bool openQuery;
        QString says;
    } cases[] = {
        {"missing folder", path(QStringLiteral("nao/existe/x.xlsx")), true,
         cannotWrite(path(QStringLiteral("nao/existe/x.xlsx")), "No such file or directory")},
        {"file in the way", path(QStringLiteral("arquivo/x.xlsx")), true,
         cannotWrite(path(QStringLiteral("arquivo/x.xlsx")), "Not a directory")},
        {"closed query", path(QStringLiteral("fechada.xlsx")), false, kError},
    };
    for (const auto& c : cases) {
        dialogs->clear();
        zdb::Query& q = open(typedTable());
        // The query is opened and then closed, so this case differs from a working export in the
        // closed state alone.
        if (!c.openQuery) q.close();
        // exportar_excel2 shows its failure itself and returns normally; exportar_excel and
        // exportar_pdf raise theirs to the caller.
        EXPECT_NO_THROW(exportar_excel2(q, c.file)) << c.name;
        ASSERT_EQ(dialogs->messages.size(), 1u) << c.name;
        EXPECT_EQ(dialogs->messages[0].text, c.says);
        EXPECT_EQ(dialogs->messages[0].icon, MessageIcon::Information);
        EXPECT_EQ(dialogs->messages[0].buttons, ui::MessageButtons(MessageButton::Ok));
        EXPECT_FALSE(QFile::exists(c.file)) << c.name;
    }
}

TEST_F(ExportTest, Excel2AFetchFailureMidwayKeepsTheOldFile) {
    const QString file = path(QStringLiteral("antigo.xlsx"));
    writeFile(file, "old");
    zdb::Query& q = open(wideTable(4, 50));
    // Rows count from 0, so the fetch of the 21st raises the error. The value is read at each
    // fetch and therefore works on a query that is already open.
    server.failAtRow = 20;
    exportar_excel2(q, file);
    EXPECT_EQ(messageTexts(), QStringList{kError});
    // The old bytes survive because the existing file is not touched until the new one is
    // complete.
    EXPECT_EQ(readFile(file), QByteArray("old"));
}

// Adds a report with one label in its page header, enough content for a PDF. The report belongs to
// the derived fixture and is destroyed before the base members.
class PdfExportTest : public ExportTest {
protected:
    void SetUp() override {
        // The base set-up has to be called by name, because this override hides it; without it
        // there would be no recorded dialogs or temporary folder.
        ExportTest::SetUp();
        report.pageHeader().setHeight(20);
        report.pageHeader()
            .add<report::Label>(QStringLiteral("ppTitulo"), QStringLiteral("Estoque Físico Valorizado"))
            .setGeometry(10, 5, 120, 8);
    }
    report::Report report;
};

TEST_F(PdfExportTest, WritesThePdfReportsSuccessAndKeepsTheSettings) {
    const QString file = path(QStringLiteral("est026.pdf"));
    exportar_pdf(report, file);
    // A PDF file begins with this signature; a missing file reads as empty and fails the check
    // too.
    EXPECT_TRUE(readFile(file).startsWith("%PDF"));
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].text, kSuccess);
    EXPECT_EQ(dialogs->messages[0].icon, MessageIcon::Information);
    // The export sets the device, the file name and the print dialog switch on the caller's report
    // and leaves them so afterwards.
    EXPECT_EQ(report.DeviceType, QStringLiteral("PDFFile"));
    EXPECT_EQ(report.TextFileName, file);
    EXPECT_FALSE(report.ShowPrintDialog);
}

TEST_F(PdfExportTest, AnExistingFileIsReplacedOnlyOnYes) {
    const struct {
        MessageButton answer;
        bool replaced;
    } cases[] = {{MessageButton::No, false}, {MessageButton::Yes, true}};
    for (const auto& c : cases) {
        dialogs->clear();
        const QString file = path(QStringLiteral("existe.pdf"));
        // Each case starts from the old content, so the result of one answer does not leak into
        // the other.
        writeFile(file, "old");
        dialogs->messageAnswers = {c.answer};
        exportar_pdf(report, file);
        // Guards the index below: with no message at all the test stops here instead of reading
        // past the list.
        ASSERT_GE(dialogs->messages.size(), 1u);
        EXPECT_EQ(dialogs->messages[0].text, kOverwrite);
        EXPECT_EQ(dialogs->messages[0].icon, MessageIcon::Warning);
        EXPECT_EQ(dialogs->messages[0].buttons, MessageButton::Yes | MessageButton::No);
        if (c.replaced) {
            EXPECT_TRUE(readFile(file).startsWith("%PDF"));
            EXPECT_EQ(messageTexts(), (QStringList{kOverwrite, kSuccess}));
        } else {
            EXPECT_EQ(readFile(file), QByteArray("old"));
            EXPECT_EQ(messageTexts(), QStringList{kOverwrite});
        }
    }
}

TEST_F(PdfExportTest, AnUnwritablePathGoesToTheCaller) {
    // Unlike exportar_excel2, this export shows nothing for a path it cannot write; the caller
    // gets the exception and has to report it.
    EXPECT_ANY_THROW(exportar_pdf(report, path(QStringLiteral("nao/existe/x.pdf"))));
    EXPECT_TRUE(dialogs->messages.empty());
}

// The window's exports that write files, on a real small filesystem with little or no room: each says which
// file and why, never reports success, and leaves nothing (not a part of the file, not a hidden one).
TEST_F(PdfExportTest, EveryExportOnAFullDiskSaysWhereAndWhyAndLeavesNothing) {
    // Sixty labels of repeated text make the PDF larger than one page of the small filesystem, as
    // the size check further down requires.
    for (int i = 0; i < 60; ++i)
        report.pageHeader().add<report::Label>(QStringLiteral("l%1").arg(i),
                                               QStringLiteral("Linha %1 ").arg(i).repeated(8));
    const struct {
        const char* name;
        const char* file;
        std::function<void(const QString&)> run;
        bool messageShown; // exportar_excel2 shows its failure; the others raise it
    } exports[] = {
        {"exportar_excel2", "e.xlsx",
         [this](const QString& f) { exportar_excel2(open(wideTable(12, 800)), f); }, true},
        {"exportar_excel", "a.xlsx",
         [this](const QString& f) { exportar_excel(open(wideTable(12, 800)), f, 0); }, false},
        {"exportar_pdf", "r.pdf", [this](const QString& f) { exportar_pdf(report, f); }, false},
    };
    for (const auto& e : exports) {
        dialogs->clear();
        // A first run on the ordinary disk measures the finished file; the amounts of free space
        // tried below are derived from that size.
        e.run(path(QString::fromLatin1(e.file)));
        const qint64 size = QFileInfo(path(QString::fromLatin1(e.file))).size();
        // A file no larger than a page would leave no useful amount of space to run short of, so
        // the test stops rather than pass without checking.
        ASSERT_GT(size, testsupport::SmallFilesystem::kPage) << e.name;
        for (const qint64 free : testsupport::SmallFilesystem::freeBelow(size)) {
            testsupport::SmallFilesystem fs(free, size / testsupport::SmallFilesystem::kPage + 2);
            // Where the filesystem cannot be mounted, the reason is printed and the skip leaves
            // the whole test, not just this export.
            if (!fs.mounted()) {
                GTEST_SKIP() << fs.why().toStdString();
            }
            dialogs->clear();
            const QString file = fs.file(QString::fromLatin1(e.file));
            // Collects the failure's text from whichever way it came, exception or message, so the
            // checks on path and reason below serve both.
            QString said;
            try {
                e.run(file);
            } catch (const std::exception& x) {
                said = QString::fromUtf8(x.what());
            }
            if (e.messageShown) {
                // An export that shows its failure must not raise it as well; only after this
                // check is the variable reused for the shown text.
                EXPECT_TRUE(said.isEmpty()) << e.name << ": " << said.toStdString();
                said = messageTexts().join(u'|');
                EXPECT_EQ(dialogs->messages.size(), 1u) << e.name << ": " << said.toStdString();
            } else {
                EXPECT_TRUE(dialogs->messages.empty())
                    << e.name << ": " << messageTexts().join(u'|').toStdString();
            }
            EXPECT_TRUE(said.contains(file)) << e.name << " " << free << ": " << said.toStdString();
            EXPECT_TRUE(said.contains(QStringLiteral("No space left on device")))
                << e.name << ": " << said.toStdString();
            // Hidden entries are listed too, since a half-written temporary file may have a name
            // starting with a dot.
            EXPECT_EQ(QDir(fs.folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                      QStringList())
                << e.name << " with " << free << " bytes free";
        }
    }
}

// A written file has the mode the user's umask gives, as every other file the user makes.
TEST_F(PdfExportTest, ExportsKeepTheUmask) {
    // The mask belongs to the whole process, so it is put back right after the exports, before any
    // check can leave the test. A file created with 0666 under 077 ends up as 0600.
    const mode_t old = ::umask(077);
    exportar_excel2(open(typedTable()), path(QStringLiteral("u.xlsx")));
    exportar_excel(open(typedTable()), path(QStringLiteral("a.xlsx")), 0);
    exportar_pdf(report, path(QStringLiteral("u.pdf")));
    ::umask(old);
    for (const char* name : {"u.xlsx", "a.xlsx", "u.pdf"}) {
        struct stat st {};
        // A fatal check, because the mode in st means nothing if the file could not be examined.
        ASSERT_EQ(::stat(QFile::encodeName(path(QString::fromLatin1(name))).constData(), &st), 0) << name;
        EXPECT_EQ(st.st_mode & 0777, 0600u) << name << " has mode " << std::oct << (st.st_mode & 0777);
    }
}

TEST_F(ExportTest, ExcelWritesTheFirstColumnsTypedByTheirText) {
    zdb::Query& q = open(wideTable(10, 3));
    q.field(2).setDisplayLabel(QStringLiteral("DESCRICAO_DO_PRODUTO")); // 20 characters
    const QString file = path(QStringLiteral("auto.xlsx"));
    // Three of the ten fields are asked for: the count takes them from the first field on.
    exportar_excel(q, file, 3);

    const xlsxtest::Sheet s = xlsxtest::readSheet(file);
    // One sheet under the default name, where exportar_excel2 writes two and names the first.
    EXPECT_EQ(s.name, QStringLiteral("Sheet1"));
    EXPECT_EQ(xlsxtest::sheetNames(file).size(), 1);
    EXPECT_EQ(s.maxColumn(), 3);
    // Three records plus the header row. Record r therefore stands in row r + 2: record 1 is in
    // row 3 with 10.5 in its first column.
    EXPECT_EQ(s.maxRow(), 4);
    EXPECT_EQ(s.at(1, 1)->value, QStringLiteral("F1"));
    EXPECT_EQ(s.at(1, 3)->value, QStringLiteral("DESCRICAO_DO_PRODUTO"));
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(s.at(r + 2, 1)->type, Cell::Type::Number);
        EXPECT_DOUBLE_EQ(s.at(r + 2, 1)->number(), r * 10.0 + 0.5);
        EXPECT_EQ(s.at(r + 2, 2)->dateTime(), dt(2024, 1, 1 + r));
        EXPECT_EQ(s.at(r + 2, 3)->type, Cell::Type::Text);
        EXPECT_EQ(s.at(r + 2, 3)->value, QStringLiteral("t%1_2").arg(r));
    }
    // Label of 20 characters: 23. Date text "01/01/2024" (10) beats 8.43: 20. "0,5" fits the default.
    EXPECT_NEAR(s.widths.value(3), 23, 1.0);
    EXPECT_NEAR(s.widths.value(2), 20, 1.0);
    // No width is stored for a column whose content fits, so the reader has no entry for it.
    EXPECT_FALSE(s.widths.contains(1));
    EXPECT_EQ(messageTexts(), QStringList{kSuccess});
    EXPECT_TRUE(q.eof());
    // A null pointer means that no override cursor is left, so the wait cursor is gone once the
    // export ends.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(ExportTest, ExcelTypesTextFieldsByHowTheyRead) {
    ScriptServer::Table t{{QStringLiteral("TEXTO")}, {FieldType::String}, {}};
    // The values land in rows 2 to 6 in this order, and the null added after them in row 7. "12,5"
    // becomes the number 12.5 and "31/12/2024" a date, while "12.5" stays text because the dot is
    // the thousand separator.
    for (const char* v : {"12,5", "31/12/2024", "12.5", "abc", ""})
        t.rows.push_back({QString::fromUtf8(v)});
    t.rows.push_back({QVariant()});
    const QString file = path(QStringLiteral("textos.xlsx"));
    exportar_excel(open(t), file, 0);
    const xlsxtest::Sheet s = xlsxtest::readSheet(file);
    EXPECT_DOUBLE_EQ(s.at(2, 1)->number(), 12.5);
    EXPECT_EQ(s.at(3, 1)->dateTime(), dt(2024, 12, 31));
    EXPECT_EQ(s.at(4, 1)->type, Cell::Type::Text);
    EXPECT_EQ(s.at(4, 1)->value, QStringLiteral("12.5"));
    EXPECT_EQ(s.at(5, 1)->value, QStringLiteral("abc"));
    EXPECT_EQ(s.at(6, 1), nullptr);
    EXPECT_EQ(s.at(7, 1), nullptr);
}

TEST_F(ExportTest, ExcelWithZeroColumnsWritesEveryField) {
    // A count of 0 stands for every field, here all 10, and is not an empty selection.
    exportar_excel(open(wideTable(10, 2)), path(QStringLiteral("todas.xlsx")), 0);
    EXPECT_EQ(xlsxtest::readSheet(path(QStringLiteral("todas.xlsx"))).maxColumn(), 10);
}

TEST_F(ExportTest, ExcelWithoutRowsSavesAnEmptyWorkbookAndReportsSuccess) {
    const QString file = path(QStringLiteral("sem_linhas.xlsx"));
    exportar_excel(open(wideTable(10, 0)), file, 3);
    // Not even the header is written when there are no records, unlike exportar_excel2, which
    // writes its header row in that case.
    EXPECT_TRUE(xlsxtest::readSheet(file).cells.empty());
    EXPECT_EQ(messageTexts(), QStringList{kSuccess});
}

TEST_F(ExportTest, ExcelAsksBeforeReplacingAFile) {
    const QString file = path(QStringLiteral("existe.xlsx"));
    // No ends the export after the question, with the old bytes kept and no word of success; Yes
    // replaces the file and then reports it.
    const struct {
        MessageButton answer;
        QStringList messages;
    } cases[] = {{MessageButton::No, {kOverwrite}}, {MessageButton::Yes, {kOverwrite, kSuccess}}};
    for (const auto& c : cases) {
        dialogs->clear();
        writeFile(file, "old");
        dialogs->messageAnswers = {c.answer};
        exportar_excel(open(wideTable(3, 1)), file, 0);
        EXPECT_EQ(messageTexts(), c.messages);
        if (c.answer == MessageButton::No) {
            EXPECT_EQ(readFile(file), QByteArray("old"));
        } else {
            EXPECT_EQ(xlsxtest::readSheet(file).at(1, 1)->value, QStringLiteral("F1"));
        }
    }
}

TEST_F(ExportTest, ExcelFailuresGoToTheCallerWithTheCursorRestored) {
    const QString file = path(QStringLiteral("falha.xlsx"));
    zdb::Query& q = open(wideTable(3, 10));
    // Records 0 to 4 arrive and the fetch of record 5 raises the error, so the export fails after
    // it has begun to read.
    server.failAtRow = 5;
    // The database error reaches the caller with its own type and is not turned into a message
    // here.
    EXPECT_THROW(exportar_excel(q, file, 0), zdb::DbError);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(QFile::exists(file));

    // The second failure is the path's: failAtRow is still 5, but this table has one record, so
    // that row is never reached. The new open() also ends the query q refers to.
    EXPECT_THROW(exportar_excel(open(wideTable(3, 1)), path(QStringLiteral("nao/existe.xlsx")), 0),
                 std::exception);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(dialogs->messages.empty());
}

TEST_F(ExportTest, ExcelRefusesMoreColumnsThanFields) {
    // One more than the three fields, and one below the 0 that means all: the accepted range is 0
    // to the number of fields.
    for (int n : {4, -1}) {
        EXPECT_THROW(exportar_excel(open(wideTable(3, 1)), path(QStringLiteral("x.xlsx")), n), ui::Error)
            << n;
    }
    // The count is refused before a file comes into being, so nothing is left to clean up.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("x.xlsx"))));
    EXPECT_TRUE(dialogs->messages.empty());
}

TEST_F(ExportTest, ExportarRelatorioHandsItsValuesToTheDialog) {
    report::Report report;
    zdb::Query& q = open(wideTable(3, 1));
    // No dialog is installed at this point, and calling without one is an error for the caller,
    // not a silent return.
    EXPECT_THROW(exportar_relatorio(q, report, 2), ui::Error);
    zdb::Query* gotQuery = nullptr;
    report::Report* gotReport = nullptr;
    // Starts at a value the call does not pass, so a dialog that was never run cannot look like a
    // match.
    int gotColumns = -1;
    // The handler writes into this test's local variables; TearDown removes it, so it is not
    // called once they are gone.
    setExportDialog([&](zdb::Query& q2, report::Report& r2, int n) {
        gotQuery = &q2;
        gotReport = &r2;
        gotColumns = n;
    });
    exportar_relatorio(q, report, 2);
    // Comparing addresses shows that the dialog gets the caller's own query and report, not
    // copies.
    EXPECT_EQ(gotQuery, &q);
    EXPECT_EQ(gotReport, &report);
    EXPECT_EQ(gotColumns, 2);
}

} // namespace

// A main of its own, because widgets, cursors and dialogs need a QApplication that lives for the
// whole run. The platform is set before that object is built, since Qt chooses it in the
// constructor; offscreen needs no display, and a value already set is respected.
int main(int argc, char** argv) {
    // Test discovery runs the binary outside CTest's environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
