// Hostile passwords in every connection form, and every place a secret could surface: what est026-batch
// prints on stdout and stderr (stderr is the text the error window would show), the files it writes, the
// server name it stores in ZEPRA.ZEPRA_SESSION and every statement the server saw, read in the test server's
// own log with log_statement = all and log_min_error_statement = error; for a good and a refused connection.
// The plant user's password is changed per row as a DBA does it (ALTER ROLE with the verifier only), on one
// server for the whole table.
#include "BatchEnvironment.h"
#include "ConnectionStringQuoting.h"
#include "Installation.h"
#include "LibraryLifecycle.h"
#include "LibraryObjects.h"
#include "OdbcTargets.h"
#include "PgDemo.h"
#include "PgPlant.h"
#include "SharedRoutines.h"
#include "TDataModule_Library.h"
#include "libpq/PgLink.h"
#include "ui/Guard.h"
#include "ui/testing/RecordingDialogService.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <unistd.h>

namespace {


// Each holds what one form or another reads as its own syntax. Inner blanks only: a settings file's values
// lose their outer blanks, as the README says.
const char* const kHostile[] = {
    "pa?ss?word", "ab&cd&ef",       "ab;cd;ef",       "50%offSECRET",
    "us@er@pw",   "co:lo:n/sl/ash", "ha#sh#pw",       "se cret TAIL",
    "{br}ace}}{", "qu'o\"te\\s",    "sénhã€üSEGREDO", "a?b&c;d%e@f:g/h#i j{k}l'm\"n",
};
const QString kUser = QStringLiteral("zepra_hostile");

using testsupport::libpqQuoted;
using testsupport::odbcBraced;

struct Target {
    QString database; // the test database's name
    QString port;     // the cluster's 127.0.0.1 port, where passwords are asked for
};

// One way of giving the server and the password, as a user writes it.
struct Form {
    const char* name;
    std::function<QString(const Target&, const QString& pw)> db; // --db
    std::function<QString(const Target&)> stored;                // the SERVER NAME row of ZEPRA.ZEPRA_SESSION
    bool passwordInSettingsFile;
    bool passThrough; // plain odbc: the role's SET ROLE statement travels as written
};

std::vector<Form> forms() {
    return {
        {"settings_file",
         [](const Target& t, const QString&) {
             return QStringLiteral("postgresql://%1@127.0.0.1:%2/%3").arg(kUser, t.port, t.database);
         },
         [](const Target& t) {
             return QStringLiteral("postgresql://%1@127.0.0.1:%2/%3").arg(kUser, t.port, t.database);
         },
         true, false},
        {"uri",
         [](const Target& t, const QString& pw) {
             return QStringLiteral("postgresql://%1:%2@127.0.0.1:%3/%4")
                 .arg(kUser, QString::fromLatin1(QUrl::toPercentEncoding(pw)), t.port, t.database);
         },
         [](const Target& t) {
             return QStringLiteral("postgresql://%1@127.0.0.1:%2/%3").arg(kUser, t.port, t.database);
         },
         false, false},
        {"keywords",
         [](const Target& t, const QString& pw) {
             return QStringLiteral("host=127.0.0.1 port=%1 dbname=%2 user=%3 password=%4")
                 .arg(t.port, t.database, kUser, libpqQuoted(pw));
         },
         [](const Target& t) {
             return QStringLiteral("host=127.0.0.1 port=%1 dbname=%2 user=%3").arg(t.port, t.database, kUser);
         },
         false, false},
        {"odbc",
         [](const Target& t, const QString& pw) {
             return QStringLiteral("odbc:DRIVER=%1;Servername=127.0.0.1;Port=%2;Database=%3;UID=%4;PWD=%5")
                 .arg(QString::fromStdString(odbctest::postgresDriver()), t.port, t.database, kUser,
                      odbcBraced(pw));
         },
         [](const Target& t) {
             return QStringLiteral("odbc:DRIVER=%1;Servername=127.0.0.1;Port=%2;Database=%3;UID=%4")
                 .arg(QString::fromStdString(odbctest::postgresDriver()), t.port, t.database, kUser);
         },
         false, true},
        {"odbc_postgresql",
         [](const Target& t, const QString& pw) {
             return QStringLiteral(
                        "odbc+postgresql:DRIVER=%1;Servername=127.0.0.1;Port=%2;Database=%3;UID=%4;PWD=%5")
                 .arg(QString::fromStdString(odbctest::postgresDriver()), t.port, t.database, kUser,
                      odbcBraced(pw));
         },
         [](const Target& t) {
             return QStringLiteral(
                        "odbc+postgresql:DRIVER=%1;Servername=127.0.0.1;Port=%2;Database=%3;UID=%4")
                 .arg(QString::fromStdString(odbctest::postgresDriver()), t.port, t.database, kUser);
         },
         false, false},
    };
}

// The forms a secret may take in a text: as typed, and as each form writes it.
QStringList writtenForms(const QString& pw) {
    return {pw, QString::fromLatin1(QUrl::toPercentEncoding(pw)), libpqQuoted(pw).mid(1).chopped(1),
            odbcBraced(pw).mid(1).chopped(1)};
}

struct BatchRun {
    int status = -1;
    QString out, err;
    QStringList files; // the text of every file written
};

class HostilePasswords : public ::testing::TestWithParam<Form> {
protected:
    static void SetUpTestSuite() {
        if (!pgtest::available()) return;
        uri_ = pgtest::demoDatabaseUri(2000, "zepra_demo");
        admin_ = pgtest::adminUriFor(pgtest::databaseOf(uri_));
        pgtest::pinServerClock(admin_);
        const std::string db = pgtest::databaseOf(uri_);
        // a plant user as the README's DBA makes one
        pgtest::addPlantUser(db, kUser.toStdString());
        zdb::libpq::PgLink maintenance(pgtest::maintenanceUri());
        for (const char* setting :
             {"log_statement = 'all'", "log_min_error_statement = 'error'", "log_parameter_max_length = -1",
              "log_parameter_max_length_on_error = -1"})
            maintenance.exec("ALTER DATABASE \"" + db + "\" SET " + setting);
        // other tests share the cluster: its log lines name their database, so this table reads its own
        maintenance.exec("ALTER SYSTEM SET log_line_prefix = '%m [%p] db=%d '");
        maintenance.exec("SELECT pg_reload_conf()");
        for (int i = 0; i < 1000; ++i) {
            zdb::libpq::PgLink fresh(pgtest::maintenanceUri());
            if (*fresh.query("SELECT current_setting('log_line_prefix')")[0][0] == "%m [%p] db=%d ") break;
            QThread::msleep(10);
        }
        const auto dir = maintenance.query("SELECT current_setting('data_directory')");
        // scripts/pg-test-cluster.sh starts the server with its log beside the data folder
        logFile_ = QDir::cleanPath(QString::fromStdString(*dir[0][0]) + QStringLiteral("/../server.log"));
    }

    static void TearDownTestSuite() {
        if (!pgtest::available()) return;
        zdb::libpq::PgLink maintenance(pgtest::maintenanceUri());
        maintenance.exec("ALTER SYSTEM RESET log_line_prefix");
        maintenance.exec("SELECT pg_reload_conf()");
    }

    void SetUp() override {
        if (!pgtest::available()) GTEST_SKIP() << "no test cluster: EST_PG_URI is not set";
        if (GetParam().name[0] == 'o' && odbctest::postgresDriver().empty())
            GTEST_SKIP() << "psqlODBC is not installed";
        target_ = {QString::fromStdString(pgtest::databaseOf(uri_)), qEnvironmentVariable("EST_PG_TCP_PORT")};
        ASSERT_FALSE(target_.port.isEmpty()) << "EST_PG_TCP_PORT is not set";
        role_ = QString::fromStdString(pgtest::rolePassword());
        install_.install({QStringLiteral("est026-batch")});
        if (HasFatalFailure()) return;
        batch_ = install_.program(QStringLiteral("est026-batch"));
        maintenance_ = std::make_unique<zdb::libpq::PgLink>(pgtest::maintenanceUri());
        ASSERT_GT(logSize(), 0) << "no server log at " << logFile_.toStdString();
    }

    void writeSettings(const QString& password) {
        install_.writeFile(QStringLiteral("lib/est026.conf"),
                           QStringLiteral("user_name=%1\npassword=%2\nrole_password=%3\n")
                               .arg(kUser, password, role_)
                               .toUtf8(),
                           QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    qint64 logSize() {
        const auto r =
            maintenance_->query("SELECT size FROM pg_stat_file($1, true)", {logFile_.toStdString()});
        return r.empty() || !r[0][0] ? -1 : std::stoll(*r[0][0]);
    }
    // What the server logged from FROM on about the test database: its entries, each with the lines that
    // continue it.
    QString logSince(qint64 from) {
        const qint64 to = logSize();
        const auto r =
            maintenance_->query("SELECT encode(pg_read_binary_file($1, $2, $3), 'hex')",
                                {logFile_.toStdString(), std::to_string(from), std::to_string(to - from)});
        const QString all =
            QString::fromUtf8(QByteArray::fromHex(QByteArray::fromStdString(r[0][0].value_or(""))));
        static const QRegularExpression entry(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d"));
        const QString mine = QStringLiteral(" db=") + target_.database + u' ';
        QString out;
        bool keep = false;
        for (const QString& line : all.split(u'\n')) {
            if (entry.match(line).hasMatch()) keep = line.contains(mine);
            if (keep) out += line + u'\n';
        }
        return out;
    }

    // The plant user's password, as a DBA sets it: the server gets the verifier, never the password.
    void setPassword(const QString& pw) {
        const QByteArray utf8 = pw.toUtf8(), user = kUser.toUtf8();
        char* verifier =
            PQencryptPasswordConn(maintenance_->get(), utf8.constData(), user.constData(), "scram-sha-256");
        ASSERT_NE(verifier, nullptr) << PQerrorMessage(maintenance_->get());
        const std::string sql = std::string("ALTER ROLE zepra_hostile PASSWORD '") + verifier + "'";
        PQfreemem(verifier);
        maintenance_->exec(sql);
    }

    BatchRun run(const Form& form, const QString& pw, const QString& outDir) {
        writeSettings(form.passwordInSettingsFile ? pw : QString());
        QProcessEnvironment env = testsupport::batchEnvironment(role_);
        env.insert(QStringLiteral("EST026_USER_NAME"), kUser);
        for (const char* v : {"EST026_PASSWORD", "PGPASSWORD", "PGUSER", "PGSERVICE"})
            env.remove(QLatin1String(v));
        env.insert(QStringLiteral("PGPASSFILE"), install_.path(QStringLiteral("no-pgpass")));
        QProcess p;
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(outDir);
        p.start(batch_, {QStringLiteral("--db"), form.db(target_, pw), QStringLiteral("--out"),
                         outDir + QStringLiteral("/e.csv"), QStringLiteral("--out"),
                         outDir + QStringLiteral("/e.xlsx"), QStringLiteral("--out"),
                         outDir + QStringLiteral("/e.pdf")});
        BatchRun r;
        EXPECT_TRUE(p.waitForFinished(180000)) << "est026-batch did not end";
        r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        QDirIterator it(outDir, QDir::Files);
        while (it.hasNext()) {
            const QString f = it.next();
            QFile file(f);
            if (file.open(QIODevice::ReadOnly)) r.files << QString::fromUtf8(file.readAll());
            // compressed formats as their text; a reader that fails fails the check
            const auto readWith = [&](const QString& program, const QStringList& args) {
                QProcess reader;
                reader.start(program, args);
                const bool ran = reader.waitForFinished(60000) && reader.exitCode() == 0;
                EXPECT_TRUE(ran) << program.toStdString() << " could not read " << f.toStdString();
                r.files << QString::fromUtf8(reader.readAllStandardOutput());
            };
            if (f.endsWith(QLatin1String(".pdf")))
                readWith(QStringLiteral("pdftotext"), {f, QStringLiteral("-")});
            if (f.endsWith(QLatin1String(".xlsx")))
                readWith(QStringLiteral("unzip"), {QStringLiteral("-p"), f});
        }
        return r;
    }

    static void expectNone(const QString& text, const QStringList& secrets, const std::string& where) {
        for (const QString& s : secrets)
            EXPECT_FALSE(text.contains(s)) << where << ": holds \"" << s.toStdString() << "\":\n"
                                           << text.left(2000).toStdString();
    }

    static std::string uri_, admin_;
    static QString logFile_;
    testsupport::Installation install_;
    QString batch_;
    Target target_;
    QString role_;
    std::unique_ptr<zdb::libpq::PgLink> maintenance_;
};

std::string HostilePasswords::uri_, HostilePasswords::admin_;
QString HostilePasswords::logFile_;

TEST_P(HostilePasswords, NoSecretSurfacesFromAGoodOrARefusedConnection) {
    const Form& form = GetParam();
    for (const char* raw : kHostile) {
        const QString pw = QString::fromUtf8(raw);
        const QString wrong = QStringLiteral("W") + pw;
        setPassword(pw);
        QStringList secrets = writtenForms(pw) + writtenForms(wrong);
        secrets.removeDuplicates();
        const struct {
            const char* what;
            QString password;
            bool good;
        } attempts[] = {{"good", pw, true}, {"refused", wrong, false}};
        for (const auto& a : attempts) {
            const std::string where = std::string(form.name) + " " + a.what + " with " + raw;
            QTemporaryDir out;
            const qint64 logFrom = logSize();
            const BatchRun r = run(form, a.password, out.path());
            const QString log = logSince(logFrom);
            if (!a.good) {
                EXPECT_EQ(r.status, 1) << where << "\n" << r.err.toStdString();
                EXPECT_TRUE(r.err.contains(QLatin1String("ORA-01017"))) << where << "\n"
                                                                        << r.err.toStdString();
                EXPECT_TRUE(log.contains(QLatin1String("password authentication failed")))
                    << where << "\n"
                    << log.toStdString();
            } else if (form.passThrough) {
                // the server takes no Oracle SET ROLE: the run stops there, and the statement is in its log
                EXPECT_EQ(r.status, 1) << where << "\n" << r.err.toStdString();
                EXPECT_TRUE(log.contains(QLatin1String("SET ROLE ZEPRA_USER IDENTIFIED BY"))) << where;
            } else {
                EXPECT_EQ(r.status, 0) << where << "\n" << r.err.toStdString();
                EXPECT_EQ(r.files.size(), 5) << where; // three files, two of them read as text too
                // the session's rows went through the log, the server name stored with its password taken out
                EXPECT_TRUE(log.contains(QLatin1String("*BDE*SERVER NAME"))) << where;
                EXPECT_TRUE(log.contains(form.stored(target_)))
                    << where << ": " << form.stored(target_).toStdString();
            }
            expectNone(r.out, secrets, where + " stdout");
            expectNone(r.err, secrets, where + " stderr");
            for (const QString& f : r.files)
                expectNone(f, secrets, where + " file");
            expectNone(log, secrets, where + " server log");
            // what travels with plain odbc: is said in the README; every other form keeps the role password
            if (!form.passThrough) expectNone(log, {role_}, where + " server log");
            expectNone(r.out + r.err, {role_}, where + " output");
        }
    }
}

// The library's own connection, opened with the same settings inside a host: a refusal reaches the user as a
// message (the error window's text before the host handed its connection over), without any secret.
TEST_P(HostilePasswords, TheLibrarysOwnConnectionShowsNoSecret) {
    const Form& form = GetParam();
    qputenv("ZEPRA_ROLE_PASSWORD", role_.toUtf8());
    for (const char* v : {"EST026_PASSWORD", "PGPASSWORD", "PGUSER"})
        qunsetenv(v);
    qputenv("PGPASSFILE", install_.path(QStringLiteral("no-pgpass")).toUtf8());
    auto dialogs = std::make_shared<ui::testing::RecordingDialogService>();
    ui::ScopedDialogService scoped(dialogs);
    est026::LibraryStartUp();
    for (const char* raw : kHostile) {
        const QString pw = QString::fromUtf8(raw);
        const QString wrong = QStringLiteral("W") + pw;
        setPassword(pw);
        QStringList secrets = writtenForms(pw) + writtenForms(wrong) + QStringList{role_};
        secrets.removeDuplicates();
        for (const bool good : {true, false}) {
            const std::string where = std::string(form.name) + (good ? " good" : " refused") + " with " + raw;
            const QString given = good ? pw : wrong;
            zdb::Database& db = DataModule_Library->Database1;
            db.close();
            db.params().setValue(QStringLiteral("SERVER NAME"), form.db(target_, given));
            db.params().setValue(QStringLiteral("USER NAME"), kUser);
            db.params().setValue(QStringLiteral("PASSWORD"), form.passwordInSettingsFile ? given : QString());
            dialogs->clear();
            ui::guard([] { EmpresaAtual(); });
            const bool works = good && !form.passThrough;
            EXPECT_EQ(dialogs->messages.size(), works ? 0u : 1u) << where;
            QStringList seen{dialogs->clipboard};
            for (const auto& m : dialogs->messages)
                seen << m.text << m.caption;
            for (const QString& t : seen)
                expectNone(t, secrets, where);
        }
    }
    DataModule_Library->Database1.close();
    est026::LibExit();
    est026::LibraryUnload();
    qunsetenv("ZEPRA_ROLE_PASSWORD");
    qunsetenv("PGPASSFILE");
}

INSTANTIATE_TEST_SUITE_P(EveryForm, HostilePasswords, ::testing::ValuesIn(forms()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
