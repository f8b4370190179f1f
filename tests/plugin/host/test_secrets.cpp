// The role password and the connection password never leave in anything a failing run produces: the
// messages shown, the error dialog's texts and what its copy action puts on the clipboard, the host
// interface's error texts, the files an export writes, and the batch program's output and files.
#include "TestDirs.h"
#include "DbError.h"
#include "FaultInjection.h"
#include "Installation.h"
#include "LibraryLifecycle.h"
#include "LibraryObjects.h"
#include "SharedRoutines.h"
#include "TDataModule_Library.h"
#include "TF_Erro.h"
#include "TF_REstoqueFisicoValorizadoTellari.h"
#include "TForm.h"
#include "export/ExportOperations.h"
#include "suitedb/demo/DemoGenerator.h"
#include "ui/Guard.h"
#include "ui/testing/RecordingDialogService.h"
#include "zdb.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <set>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

namespace {

// The database's role password (well formed, as the library accepts one) and the connection's password.
const QString kRole = QStringLiteral("S3cr3tRolePw29");
const QString kConn = QStringLiteral("S3cr3t-Conn-Pw");

void plainExec(const QString& file, const QString& sql) {
    sqlite3* db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

class Secrets : public ::testing::Test {
protected:
    void SetUp() override {
        qputenv("EST026_PASSWORD", kConn.toUtf8());
        qputenv("ZEPRA_ROLE_PASSWORD", kRole.toUtf8());
        dialogs = std::make_shared<ui::testing::RecordingDialogService>();
        scoped = std::make_unique<ui::ScopedDialogService>(dialogs);
        est026::LibraryStartUp();
        ASSERT_TRUE(folder.isValid());
        path = folder.filePath(QStringLiteral("suite.db"));
        suitedb::DemoOptions o;
        o.boxes = 300;
        suitedb::createDemoDatabase(path.toStdString(), o, kRole.toStdString());
    }
    void TearDown() override {
        zdb::faults::failNthOperation(0);
        if (form) form->Free();
        est026::LibExit();
        est026::LibraryUnload();
        if (handle) zdb_disconnect(handle);
        scoped.reset();
        qunsetenv("EST026_PASSWORD");
        qunsetenv("ZEPRA_ROLE_PASSWORD");
    }

    // A host's connection through the C interface, set up as the suite's hosts do it.
    zdb_handle connectHost(const QString& role) {
        const QByteArray params =
            QStringLiteral("SERVER NAME=%1\nUSER NAME=ZEPRA_DEMO\nPASSWORD=%2\n").arg(path, kConn).toUtf8();
        const zdb_handle h = zdb_connect(params.constData());
        if (!h) {
            seen << QString::fromUtf8(zdb_last_error());
            return 0;
        }
        const QByteArray setRole = ("SET ROLE ZEPRA_USER IDENTIFIED BY " + role).toUtf8();
        if (zdb_execute(h, setRole.constData(), 0, nullptr) != 0 ||
            zdb_execute(h, "BEGIN ZEPRA.SET_NLS_PARAMETERS; END;", 0, nullptr) != 0) {
            seen << QString::fromUtf8(zdb_last_error());
            zdb_disconnect(h);
            return 0;
        }
        const char* one[] = {"1"};
        zdb_execute(h, "BEGIN ZEPRA.PKG_ZEPRA.SET_EMPRESA(:empresa); END;", 1, one);
        return h;
    }

    // Every text the run produced so far: messages and their captions, the clipboard, collected texts.
    QStringList everything() const {
        QStringList all = seen;
        for (const auto& m : dialogs->messages) all << m.text << m.caption;
        all << dialogs->clipboard;
        return all;
    }

    void expectNoSecret(const QStringList& texts, const std::string& where) {
        for (const QString& t : texts)
            for (const QString& secret : secrets)
                EXPECT_FALSE(t.contains(secret, Qt::CaseInsensitive)) << where << ": " << t.left(300).toStdString();
    }

    void expectNoSecretInFiles(const QString& dir, const std::string& where) {
        QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
        int files = 0;
        while (it.hasNext()) {
            const QString f = it.next();
            if (f.endsWith(QLatin1String(".db"))) continue; // the database keeps only the role's digest
            ++files;
            QFile file(f);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << f.toStdString();
            QStringList texts{QString::fromLatin1(file.readAll())};
            // Compressed formats are read as their text; a reader that cannot run fails the check, since
            // searching the compressed bytes would find nothing either way.
            const auto readWith = [&](const QString& program, const QStringList& args) {
                QProcess p;
                p.start(program, args);
                const bool ran = p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
                EXPECT_TRUE(ran) << where << ": " << program.toStdString() << " could not read " << f.toStdString()
                                 << ": " << p.errorString().toStdString();
                if (ran) texts << QString::fromUtf8(p.readAllStandardOutput());
            };
            if (f.endsWith(QLatin1String(".pdf"))) readWith(QStringLiteral("pdftotext"), {f, QStringLiteral("-")});
            if (f.endsWith(QLatin1String(".xlsx"))) readWith(QStringLiteral("unzip"), {QStringLiteral("-p"), f});
            expectNoSecret(texts, where + " in " + QFileInfo(f).fileName().toStdString());
        }
        EXPECT_GT(files, 0) << where << ": no file was written";
    }

    struct ErrorDialogSeen {
        bool shown = false;
        QString memo, tecnica;
    };
    // Once the error dialog shows: keeps its texts, copies them to the clipboard, and closes it.
    void answerErrorDialog(ErrorDialogSeen& seenHere) {
        auto* poll = new QTimer(qApp);
        poll->setInterval(1);
        QObject::connect(poll, &QTimer::timeout, qApp, [&seenHere, poll] {
            if (!F_Erro || !F_Erro->isVisible()) return;
            poll->stop();
            poll->deleteLater();
            seenHere.shown = true;
            seenHere.memo = F_Erro->Memo1->toPlainText();
            seenHere.tecnica = F_Erro->sMensagemTecnica;
            F_Erro->Copiarinformaestcnicas1Click();
            F_Erro->SpeedButton1Click();
        });
        poll->start();
    }

    QTemporaryDir folder;
    QString path;
    zdb_handle handle = 0;
    QStringList seen;
    QStringList secrets{kRole, kConn};
    TF_REstoqueFisicoValorizadoTellari* form = nullptr;
    std::shared_ptr<ui::testing::RecordingDialogService> dialogs;
    std::unique_ptr<ui::ScopedDialogService> scoped;
};

TEST_F(Secrets, TheLibrarysOwnConnectionWithAWrongRolePassword) {
    zdb::ParamList& p = DataModule_Library->Database1.params();
    ASSERT_EQ(p.value(QStringLiteral("PASSWORD")), kConn) << "the connection password travels with the parameters";
    p.setValue(QStringLiteral("SERVER NAME"), path);
    p.setValue(QStringLiteral("USER NAME"), QStringLiteral("ZEPRA_DEMO"));
    // A wrong password that holds the right one, and one the library refuses to put into a statement.
    const QStringList wrong{kRole + QStringLiteral("X"), QStringLiteral("S3cr3t-Role-Pw"),
                            QStringLiteral("S3cr3t'Role Pw")};
    for (const QString& w : wrong) {
        secrets << w;
        qputenv("ZEPRA_ROLE_PASSWORD", w.toUtf8());
        dialogs->clear();
        try {
            EmpresaAtual();
            ADD_FAILURE() << w.toStdString() << " connected";
        } catch (const zdb::DbError& e) {
            seen << e.message();
        }
        EXPECT_FALSE(DataModule_Library->Database1.connected()) << w.toStdString();
        // The same failure inside a handler reaches the user as a message.
        ui::guard([] { EmpresaAtual(); });
        ASSERT_EQ(dialogs->messages.size(), 1u) << w.toStdString();
        expectNoSecret(everything(), "role " + w.toStdString());
    }
}

TEST_F(Secrets, TheHostInterfaceErrors) {
    // A server that does not exist, then wrong role passwords on a good one.
    const QByteArray missing = QStringLiteral("SERVER NAME=%1\nUSER NAME=ZEPRA_DEMO\nPASSWORD=%2\n")
                                   .arg(folder.filePath(QStringLiteral("nowhere.db")), kConn)
                                   .toUtf8();
    EXPECT_EQ(zdb_connect(missing.constData()), 0);
    seen << QString::fromUtf8(zdb_last_error());
    for (const QString& w : {kRole + QStringLiteral("X"), QStringLiteral("x") + kRole + QStringLiteral("'"),
                             QStringLiteral("\"") + kRole + QStringLiteral(" x\""), kRole + QStringLiteral("';--")}) {
        secrets << w;
        EXPECT_EQ(connectHost(w), 0) << w.toStdString();
    }
    ASSERT_EQ(seen.size(), 5);
    for (const QString& s : seen) EXPECT_FALSE(s.isEmpty());
    expectNoSecret(everything(), "host interface");
}

TEST_F(Secrets, AFailingRunThroughTheErrorDialogItsClipboardAndTheExports) {
    handle = connectHost(kRole);
    ASSERT_NE(handle, 0) << seen.join('|').toStdString();
    est026::DBSync(handle); // the error dialog becomes the exception handler
    form = TForm::Create<TF_REstoqueFisicoValorizadoTellari>();
    form->ppReport_Linha.setPrintDialog([](QPrinter&, report::PrintRange&) { return false; });
    form->show();

    struct Failure {
        const char* name;
        std::function<void()> arm;
    };
    const std::vector<Failure> failures{
        {"failing statement", [] { zdb::faults::failNthOperation(3); }},
        {"missing table", [this] { plainExec(path, QStringLiteral("alter table zepra_mat__camara rename to camara_fora")); }},
    };
    for (const Failure& f : failures) {
        dialogs->clear();
        ErrorDialogSeen e;
        answerErrorDialog(e);
        f.arm();
        QTest::mouseClick(form->B_Imprime, Qt::LeftButton);
        QApplication::processEvents();
        zdb::faults::failNthOperation(0);
        EXPECT_TRUE(e.shown) << f.name << ": the failure did not reach the error dialog";
        EXPECT_FALSE(e.tecnica.isEmpty()) << f.name;
        EXPECT_TRUE(dialogs->clipboard.contains(e.tecnica)) << f.name;
        seen << e.memo << e.tecnica;
        expectNoSecret(everything(), f.name);
    }
    plainExec(path, QStringLiteral("alter table camara_fora rename to zepra_mat__camara"));

    // Exports after the failures: one that cannot be written, then a run that works and its files.
    dialogs->clear();
    const QString out = folder.filePath(QStringLiteral("out"));
    QDir().mkpath(out);
    ErrorDialogSeen unwritable;
    answerErrorDialog(unwritable);
    ui::guard([this] { exportacao::exportar_pdf(form->ppReport_Linha, QStringLiteral("/proc/no/such/dir/r.pdf")); });
    QApplication::processEvents();
    EXPECT_TRUE(unwritable.shown || !dialogs->messages.empty()) << "an unwritable PDF went unreported";
    seen << unwritable.memo << unwritable.tecnica;
    form->PreparaConsulta();
    ASSERT_TRUE(form->Q_Linha.active());
    exportacao::exportar_excel2(form->Q_Linha, out + QStringLiteral("/estoque.xlsx"));
    exportacao::exportar_pdf(form->ppReport_Linha, out + QStringLiteral("/estoque.pdf"));
    seen << F_Erro->Memo1->toPlainText() << F_Erro->sMensagemTecnica;
    expectNoSecret(everything(), "exports");
    expectNoSecretInFiles(out, "exports");
}

// Without its readers a compressed file cannot be searched: the check fails rather than passing on bytes
// that would never show a secret.
TEST_F(Secrets, AFileThatCannotBeReadAsTextFailsTheCheck) {
    QTemporaryDir dir;
    for (const char* name : {"/r.pdf", "/r.xlsx"}) {
        QFile f(dir.path() + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("compressed bytes");
    }
    // The readers that reported a file they could not read.
    const auto unread = [&](const char* where) {
        ::testing::TestPartResultArray failures;
        {
            ::testing::ScopedFakeTestPartResultReporter capture(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
            expectNoSecretInFiles(dir.path(), where);
        }
        std::set<std::string> readers;
        for (int i = 0; i < failures.size(); ++i)
            for (const char* reader : {"pdftotext", "unzip"})
                if (std::string(failures.GetTestPartResult(i).message()).find(std::string(reader) + " could not read") !=
                    std::string::npos)
                    readers.insert(reader);
        return readers;
    };
    const std::set<std::string> both{"pdftotext", "unzip"};
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(dir.path()));
    const auto missing = unread("no readers");
    qputenv("PATH", path);
    EXPECT_EQ(missing, both);
    // Readers that run but cannot make sense of the files fail them too.
    EXPECT_EQ(unread("damaged files"), both);
}

TEST_F(Secrets, TheBatchProgramFailingToConnectAndFailingToRun) {
    const QString program = testdirs::binDir() + "/est026-batch";
    ASSERT_TRUE(QFileInfo::exists(program));
    struct Case {
        const char* name;
        QString role;
        bool breakTable;
    };
    const std::vector<Case> cases{{"wrong role password", kRole + QStringLiteral("X"), false},
                                  {"refused role password", QStringLiteral("S3cr3t-Role-Pw"), false},
                                  {"failing statement", kRole, true}};
    for (const Case& c : cases) {
        secrets << c.role;
        if (c.breakTable) plainExec(path, QStringLiteral("drop view zepra__v_posicao_etiqueta"));
        const QString out = folder.filePath(QString::fromLatin1(c.name));
        QDir().mkpath(out);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("ZEPRA_ROLE_PASSWORD"), c.role);
        env.insert(QStringLiteral("EST026_PASSWORD"), kConn);
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(out);
        p.start(program, {QStringLiteral("--db"), path, QStringLiteral("--out"), out + QStringLiteral("/e.pdf"),
                          QStringLiteral("--out"), out + QStringLiteral("/e.csv")});
        ASSERT_TRUE(p.waitForFinished(120000)) << c.name;
        EXPECT_NE(p.exitCode(), 0) << c.name;
        const QString stderrText = QString::fromUtf8(p.readAllStandardError());
        EXPECT_FALSE(stderrText.trimmed().isEmpty()) << c.name << ": the failure was not said";
        expectNoSecret({stderrText, QString::fromUtf8(p.readAllStandardOutput())}, c.name);
        QDirIterator it(out, QDir::Files);
        while (it.hasNext()) {
            QFile f(it.next());
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            expectNoSecret({QString::fromLatin1(f.readAll())}, std::string(c.name) + " file");
        }
    }
}

// Files that hold a password are their owner's only: the settings the build puts beside the programs and the
// suite file `suitedb create` makes (it keeps the role's digest). A settings file that others may read is
// warned of, as libpq warns of its password file, and still read.
TEST_F(Secrets, FilesThatHoldSecretsAreTheirOwnersOnly) {
    const auto modeOf = [](const QString& file) {
        struct stat st {};
        EXPECT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0) << file.toStdString();
        return st.st_mode & 0777;
    };
    EXPECT_EQ(modeOf(testdirs::libDir() + "/est026.conf"), 0600u);
    EXPECT_EQ(modeOf(testdirs::binDir() + "/suitedb.conf"), 0600u);
    EXPECT_EQ(modeOf(path), 0600u) << "the suite file made in SetUp";

    testsupport::Installation plant;
    plant.install({QStringLiteral("suitedb"), QStringLiteral("est026-batch")});
    ASSERT_FALSE(HasFatalFailure());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* v : {"EST026_PASSWORD", "ZEPRA_ROLE_PASSWORD", "EST026_USER_NAME", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(QLatin1String(v));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const auto run = [&](const QString& program, const QStringList& args) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(program, args);
        EXPECT_TRUE(p.waitForFinished(120000)) << program.toStdString();
        const QString err = QString::fromUtf8(p.readAllStandardError());
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        EXPECT_EQ(p.exitCode(), 0) << program.toStdString() << ": " << err.toStdString();
        expectNoSecret({out, err}, program.toStdString());
        return err;
    };
    const struct {
        const char* name;
        QFileDevice::Permissions mode;
        bool warned;
    } cases[] = {
        {"owner only", QFileDevice::ReadOwner | QFileDevice::WriteOwner, false},
        {"group", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup, true},
        {"everyone", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther,
         true},
    };
    int n = 0;
    for (const auto& c : cases) {
        const QString made = folder.filePath(QStringLiteral("made-%1.db").arg(++n));
        plant.writeFile(QStringLiteral("bin/suitedb.conf"), ("role_password=" + kRole + "\n").toUtf8(), c.mode);
        const QString created =
            run(plant.program(QStringLiteral("suitedb")), {QStringLiteral("create"), made, QStringLiteral("--boxes"), "50"});
        EXPECT_EQ(created.contains(QLatin1String("WARNING: settings file \"") + plant.bin() + QLatin1String("/suitedb.conf\"")),
                  c.warned)
            << c.name << ": " << created.toStdString();
        EXPECT_EQ(modeOf(made), 0600u) << c.name;

        plant.writeFile(QStringLiteral("lib/est026.conf"),
                        ("user_name=ZEPRA_DEMO\npassword=" + kConn + "\nrole_password=" + kRole + "\n").toUtf8(), c.mode);
        const QString ran = run(plant.program(QStringLiteral("est026-batch")),
                                {QStringLiteral("--db"), made, QStringLiteral("--out"), made + QStringLiteral(".csv")});
        EXPECT_EQ(ran.contains(QLatin1String("WARNING: settings file \"") + plant.lib() + QLatin1String("/est026.conf\"")),
                  c.warned)
            << c.name << ": " << ran.toStdString();
    }
}

// A connection string libpq cannot read is no server that did not answer: it gets its own message, and
// libpq's reason, which quotes the very token it could not read, comes without the password; the same from
// the batch program and from both commands of the suitedb tool. A string that reads (the password's '?' is
// libpq's to take) reaches the port, which refuses, and the password stays out of that message too.
TEST_F(Secrets, AConnectionStringThatCannotBeReadGetsItsOwnMessageWithoutThePassword) {
    const struct {
        const char* server;
        const char* secret;
        bool readable;
    } cases[] = {
        {"postgresql://zepra_demo:50%offSECRET@127.0.0.1:1/zepra", "offSECRET", false},
        {"host=127.0.0.1 port=1 dbname=zepra password=se cretTAIL", "cretTAIL", false},
        {"host=127.0.0.1 port=1 dbname=zepra password=se cret=TAIL", "cret", false},
        {"postgresql://zepra_q:de?moSECRET@127.0.0.1:1/zepra", "moSECRET", true},
    };
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("10"));
    for (const auto& c : cases) {
        const QString server = QString::fromUtf8(c.server), secret = QString::fromUtf8(c.secret);
        const struct {
            const char* program;
            QStringList args;
        } runs[] = {
            {"est026-batch", {QStringLiteral("--db"), server, QStringLiteral("--out"), folder.filePath(QStringLiteral("x.csv"))}},
            {"suitedb", {QStringLiteral("query"), server, QStringLiteral("select 1 x from dual")}},
            {"suitedb", {QStringLiteral("create"), server, QStringLiteral("--boxes"), QStringLiteral("10")}},
        };
        for (const auto& r : runs) {
            const std::string where = std::string(r.program) + " " + r.args.first().toStdString() + " " + c.server;
            QProcess p;
            p.setProcessEnvironment(env);
            p.start(testdirs::binDir() + "/" + QLatin1String(r.program), r.args);
            ASSERT_TRUE(p.waitForFinished(60000)) << where;
            const QString err = QString::fromUtf8(p.readAllStandardError());
            const QString out = QString::fromUtf8(p.readAllStandardOutput());
            EXPECT_EQ(p.exitCode(), 1) << where << ": " << err.toStdString();
            EXPECT_FALSE((out + err).contains(secret)) << where << ": " << (out + err).toStdString();
            EXPECT_EQ(err.contains(QLatin1String("the connection string cannot be read")), !c.readable)
                << where << ": " << err.toStdString();
            if (!c.readable) {
                EXPECT_FALSE(err.contains(QLatin1String("no listener"))) << where << ": " << err.toStdString();
            }
        }
    }
}

} // namespace
