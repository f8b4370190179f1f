// est026-batch --mail-to against a mail server the test starts on 127.0.0.1 (aiosmtpd, tests/hostapp/batch/
// smtp_sink.py): the message arrives with its recipients, subject, summary and attachments (decoded and
// compared with the files); a refused or unreachable server is exit 1 with its reason and the files kept; a
// run that fails sends nothing; no password reaches a message.
#include "BatchEnvironment.h"
#include "SuiteDb.h"
#include "TestDirs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

constexpr long long kBoxes = 2000;
const char* const kPython = "/usr/bin/python3"; // Debian's, where python3-aiosmtpd lives
const QString kPassword = QStringLiteral("s3cr'et \"pass\"; DROP");

// The test's mail server: started on 127.0.0.1, stopped (its stdin closed, then killed if need be) when the
// object goes.
class MailSink {
public:
    explicit MailSink(const QStringList& options = {}) {
        if (!QFileInfo::exists(QString::fromLatin1(kPython))) return;
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(
            QString::fromLatin1(kPython),
            QStringList{testdirs::sourceDir() + QStringLiteral("/tests/hostapp/batch/smtp_sink.py"),
                        folder_.path()} +
                options);
        if (!process_.waitForStarted()) return;
        while (!process_.canReadLine() && process_.waitForReadyRead(30000)) {
        }
        port_ = QString::fromLatin1(process_.readLine()).trimmed().toInt();
    }
    ~MailSink() { stop(); }
    void stop() {
        if (process_.state() == QProcess::NotRunning) return;
        process_.closeWriteChannel();
        if (!process_.waitForFinished(10000)) {
            process_.kill();
            process_.waitForFinished();
        }
    }
    int port() const { return port_; }
    // The messages received so far, in order.
    QList<QJsonObject> messages() const {
        QList<QJsonObject> all;
        for (int n = 1;; ++n) {
            QFile f(folder_.filePath(QStringLiteral("mail%1.json").arg(n)));
            if (!f.open(QIODevice::ReadOnly)) return all;
            all << QJsonDocument::fromJson(f.readAll()).object();
        }
    }

private:
    QTemporaryDir folder_;
    QProcess process_;
    int port_ = 0;
};

struct BatchRun {
    int status = -1;
    QString out, err;
};

// est026-batch with ARGS and the mail settings SETTINGS in its environment (the settings file's keys, upper
// case with EST026_, take precedence over it).
BatchRun batch(const QStringList& args, const QList<QPair<QString, QString>>& settings) {
    QProcess p;
    QProcessEnvironment env = testsupport::batchEnvironment(testsupport::rolePassword());
    for (const auto& [k, v] : settings)
        env.insert(k, v);
    p.setProcessEnvironment(env);
    p.start(testdirs::binDir() + "/est026-batch", args);
    EXPECT_TRUE(p.waitForStarted());
    EXPECT_TRUE(p.waitForFinished(240000));
    BatchRun r;
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

QList<QPair<QString, QString>> settingsFor(int port, const QString& user = {}, const QString& password = {}) {
    QList<QPair<QString, QString>> s{{"EST026_SMTP_HOST", "127.0.0.1"},
                                     {"EST026_SMTP_PORT", QString::number(port)},
                                     {"EST026_SMTP_SECURITY", "none"},
                                     {"EST026_MAIL_FROM", "est026@plant.test"}};
    if (!user.isEmpty())
        s << QPair<QString, QString>{"EST026_SMTP_USER", user}
          << QPair<QString, QString>{"EST026_SMTP_PASSWORD", password};
    return s;
}

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class BatchMail : public ::testing::Test {
protected:
    void SetUp() override {
        if (!QFileInfo::exists(QString::fromLatin1(kPython))) GTEST_SKIP() << "no /usr/bin/python3";
        QProcess probe;
        probe.start(QString::fromLatin1(kPython), {"-c", "import aiosmtpd"});
        if (!probe.waitForFinished(30000) || probe.exitCode() != 0)
            GTEST_SKIP() << "python3-aiosmtpd is not installed (scripts/setup.sh)";
        db_ = testsupport::demoDatabase(kBoxes);
    }
    QString out(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
    QStringList outputs() const {
        return {"--out", out("estoque.csv"), "--out", out("estoque.xlsx"), "--out", out("estoque.html")};
    }
    QString db_;
    QTemporaryDir dir_;
};

TEST_F(BatchMail, TheMessageArrivesWithRecipientsSubjectSummaryAndTheFilesAttached) {
    MailSink sink({"--login", "relatorios:" + kPassword});
    ASSERT_GT(sink.port(), 0);
    const BatchRun r = batch(QStringList{"--db", db_, "--set", "edt_empresa=1", "--mail-to",
                                         "gerente@plant.test", "--mail-to", "controladoria@plant.test"} +
                                 outputs(),
                             settingsFor(sink.port(), "relatorios", kPassword));
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QList<QJsonObject> mails = sink.messages();
    ASSERT_EQ(mails.size(), 1);
    const QJsonObject m = mails[0];
    EXPECT_EQ(m["mail_from"].toString(), "est026@plant.test");
    EXPECT_EQ(m["rcpt_tos"].toArray().toVariantList(),
              (QVariantList{"gerente@plant.test", "controladoria@plant.test"}));
    EXPECT_EQ(m["to"].toString(), "gerente@plant.test, controladoria@plant.test");
    EXPECT_TRUE(m["login"].toBool()) << "the server's login was not used";
    // The subject names the company and the data's day; the body carries the summary, as text and as HTML.
    const QString subject = m["subject"].toString();
    EXPECT_TRUE(subject.contains(QStringLiteral("( 01) - Frigorífico Bom Corte Ltda")))
        << subject.toStdString();
    EXPECT_TRUE(subject.contains(QRegularExpression(QStringLiteral("\\d\\d/\\d\\d/\\d{4}$"))))
        << subject.toStdString();
    const QString text = m["text"].toString();
    for (const char* line :
         {"Empresa: ( 01) - Frigorífico Bom Corte Ltda", "Valor total: ", "Peso total (kg): ", "Caixas: ",
          "Estoque com mais de 90 dias: ", "Sem valor (sem custo): ", "Almoxarifado: 101 - "})
        EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line << "\n" << text.toStdString();
    const QString html = m["html"].toString();
    EXPECT_TRUE(html.contains(QStringLiteral("id=\"summary\""))) << html.left(500).toStdString();
    // The summary's total value is the page's own.
    const QString page = QString::fromUtf8(bytesOf(out("estoque.html")));
    const QRegularExpression value(QStringLiteral("<dt>Valor total</dt><dd>([^<]+)</dd>"));
    ASSERT_TRUE(value.match(page).hasMatch());
    EXPECT_TRUE(text.contains(QStringLiteral("Valor total: ") + value.match(page).captured(1)));
    // Each file, decoded, is the file written.
    const QJsonArray attachments = m["attachments"].toArray();
    ASSERT_EQ(attachments.size(), 3);
    const char* names[] = {"estoque.csv", "estoque.xlsx", "estoque.html"};
    for (int i = 0; i < 3; ++i) {
        const QJsonObject a = attachments[i].toObject();
        EXPECT_EQ(a["filename"].toString(), QString::fromLatin1(names[i]));
        const QByteArray written = bytesOf(out(names[i]));
        ASSERT_FALSE(written.isEmpty());
        EXPECT_EQ(QByteArray::fromBase64(a["base64"].toString().toLatin1()), written) << names[i];
    }
    EXPECT_EQ(attachments[1].toObject()["content_type"].toString(),
              "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
    EXPECT_FALSE((r.out + r.err).contains(kPassword));
}

// Failures of the mail: exit 1 with the server's reason or the connection's, every file kept, no password
// said.
TEST_F(BatchMail, ARefusedOrUnreachableServerIsExitOneWithItsReasonAndTheFilesKept) {
    MailSink refusing({"--refuse-rcpt", "no such mailbox here"});
    MailSink loginOnly({"--login", "relatorios:the-right-one"});
    MailSink gone;
    const int goneport = gone.port();
    gone.stop(); // nothing listens there any more
    const struct {
        const char* name;
        int port;
        QString user, password;
        const char* reason;
    } cases[] = {
        {"recipient refused", refusing.port(), {}, {}, "no such mailbox here"},
        {"login refused", loginOnly.port(), "relatorios", kPassword, "535"},
        {"no server", goneport, {}, {}, "onnect"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(c.port, 0);
        for (const char* n : {"estoque.csv", "estoque.xlsx", "estoque.html"})
            QFile::remove(out(n));
        const BatchRun r = batch(QStringList{"--db", db_, "--mail-to", "gerente@plant.test"} + outputs(),
                                 settingsFor(c.port, c.user, c.password));
        EXPECT_EQ(r.status, 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("the mail to gerente@plant.test was not sent")))
            << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromLatin1(c.reason))) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("the files written are kept"))) << r.err.toStdString();
        EXPECT_FALSE((r.out + r.err).contains(kPassword)) << r.err.toStdString();
        for (const char* n : {"estoque.csv", "estoque.xlsx", "estoque.html"})
            EXPECT_TRUE(QFileInfo::exists(out(n))) << n;
    }
    EXPECT_TRUE(refusing.messages().isEmpty());
    EXPECT_TRUE(loginOnly.messages().isEmpty());
}

// Nothing goes out unless every file was written whole, and a run that cannot mail writes nothing.
TEST_F(BatchMail, NothingIsSentUnlessEveryFileWasWrittenWhole) {
    MailSink sink;
    ASSERT_GT(sink.port(), 0);
    const BatchRun failed = batch({"--db", db_, "--mail-to", "gerente@plant.test", "--out",
                                   out("estoque.csv"), "--out", dir_.filePath("no-such-folder/estoque.pdf")},
                                  settingsFor(sink.port()));
    EXPECT_EQ(failed.status, 1) << failed.err.toStdString();
    EXPECT_TRUE(sink.messages().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(out("estoque.csv")));

    // No server in the settings: said before anything runs, and nothing written.
    const BatchRun unset =
        batch({"--db", db_, "--mail-to", "gerente@plant.test", "--out", out("estoque.csv")}, {});
    EXPECT_EQ(unset.status, 1);
    EXPECT_TRUE(unset.err.contains(
        QStringLiteral("cannot mail the run: no mail server: set smtp_host in est026.conf")))
        << unset.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(out("estoque.csv")));

    // A login is never sent in the clear to another machine.
    auto clear = settingsFor(sink.port(), "relatorios", kPassword);
    clear[0].second = QStringLiteral("mail.plant.test");
    const BatchRun plain =
        batch({"--db", db_, "--mail-to", "gerente@plant.test", "--out", out("estoque.csv")}, clear);
    EXPECT_EQ(plain.status, 1);
    EXPECT_TRUE(plain.err.contains(QStringLiteral("in the clear"))) << plain.err.toStdString();
    EXPECT_FALSE(plain.err.contains(kPassword));
    EXPECT_FALSE(QFileInfo::exists(out("estoque.csv")));
}

// An address that could carry another recipient or header is a wrong command line.
TEST_F(BatchMail, AddressesThatAreNotOneAddressAreRefused) {
    for (const char* bad :
         {"gerente", "a@b.test\r\nBcc: x@y.test", "a@b.test, c@d.test", "<a@b.test>", "a b@c.test"}) {
        SCOPED_TRACE(bad);
        const BatchRun r =
            batch({"--db", db_, "--mail-to", QString::fromLatin1(bad), "--out", out("estoque.csv")}, {});
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.err.contains(QStringLiteral("is not a mail address"))) << r.err.toStdString();
    }
}

} // namespace
