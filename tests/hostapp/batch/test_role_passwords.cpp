// The application role's password: one rule in every program. A hostile password the rule allows makes the
// suite database (suitedb create, as the README has it) and then works in every program on every backend:
// suitedb query, est026-batch (the host's start-up) and the plug-in's connection of its own. One the rule
// refuses is refused by suitedb create, before anything is made, and by the others, each saying what is
// allowed and never repeating the password.
#include "BatchEnvironment.h"
#include "DbError.h"
#include "LibraryLifecycle.h"
#include "OdbcTargets.h"
#include "PgDemo.h"
#include "Query.h"
#include "SuiteDb.h"
#include "TDataModule_Library.h"
#include "TestDirs.h"
#include "oracle/Translator.h"
#include "secrets/RolePassword.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace {

// Allowed: quotes, blanks, "!", punctuation that means something to SQL, parameters, URIs or shells, and
// letters of other scripts.
const char* const kAllowed[] = {
    "senha-da-planta!2",
    "it's a s3cret; --not /*a*/ comment",
    "sénhã €ü 密码 ção",
    "a:b,c%d@e/f#g$h\\i&j?k{l}m",
};

struct Refused {
    const char* name;
    const char* password;
};
const Refused kRefused[] = {
    {"double quote", "say \"hi\" now"},
    {"line break", "first\nsecond"},
    {"tab", "a\tb"},
    {"blank at the start", " leading"},
    {"blank at the end", "trailing "},
};

const QString kRule = zdb::secrets::rolePasswordRule();

struct Ran {
    int status = -1;
    QString out, err;
};

Ran runProgram(const QString& program, const QStringList& args, const QString& rolePassword,
               const QString& user = QStringLiteral("ZEPRA_DEMO")) {
    QProcess p;
    QProcessEnvironment env = testsupport::batchEnvironment(rolePassword);
    env.insert(QStringLiteral("EST026_USER_NAME"), user);
    env.remove(QStringLiteral("EST026_PASSWORD"));
    p.setProcessEnvironment(env);
    p.start(testdirs::binDir() + u'/' + program, args);
    p.waitForFinished(300000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// A suite database made with PASSWORD as the README makes one, and the server names its users give.
struct Made {
    QString owner;          // where suitedb create writes
    QStringList forms;      // how the plant user names it, one per backend
};

std::optional<Made> suiteFile(const QString& dir, const QString& password, std::string& why) {
    const QString file = dir + QStringLiteral("/suite.db");
    const Ran r = runProgram(QStringLiteral("suitedb"), {QStringLiteral("create"), file, QStringLiteral("--boxes"),
                                                         QStringLiteral("60")},
                             password);
    if (r.status != 0) {
        why = r.err.toStdString();
        return std::nullopt;
    }
    Made m{file, {file}};
    if (!odbctest::sqliteDriver().empty())
        m.forms << QStringLiteral("odbc+sqlite:") + QString::fromStdString(odbctest::sqliteConnectionString(file.toStdString()));
    return m;
}

std::optional<Made> suiteServer(const QString& password, std::string& why) {
    // a fresh database of the owner's, loaded again by the owner with this role password
    const std::string owner = pgtest::demoDatabaseUri(60, "zepra_owner");
    const Ran r = runProgram(QStringLiteral("suitedb"),
                             {QStringLiteral("create"), QString::fromStdString(owner), QStringLiteral("--boxes"),
                              QStringLiteral("60"), QStringLiteral("--force")},
                             password);
    if (r.status != 0) {
        why = r.err.toStdString();
        return std::nullopt;
    }
    const std::string user = pgtest::uriFor(pgtest::databaseOf(owner), "zepra_demo");
    Made m{QString::fromStdString(owner), {QString::fromStdString(user)}};
    if (!odbctest::postgresDriver().empty())
        m.forms << QStringLiteral("odbc+postgresql:") + QString::fromStdString(odbctest::postgresConnectionString(user));
    return m;
}

// The plug-in opening a connection of its own (no handover yet) with the role password of its settings: the
// statement that needs the role's rights succeeds only after SET ROLE took the password.
QString pluginOwnConnection(const QString& server, const QString& password) {
    qputenv("ZEPRA_ROLE_PASSWORD", password.toUtf8());
    est026::LibraryStartUp(); // each case starts and ends the library, as a host loads and unloads it
    zdb::Database& db = DataModule_Library->Database1;
    db.close();
    db.params().setValue(QStringLiteral("SERVER NAME"), server);
    db.params().setValue(QStringLiteral("USER NAME"), QStringLiteral("ZEPRA_DEMO"));
    QString failure;
    try {
        zdb::Query q(QStringLiteral("Data_Base"));
        q.setSql({QStringLiteral("select count(*) n from zepra_pcp.lote_entrada")});
        q.open();
        if (q.fieldByName(QStringLiteral("n")).asInteger() != 60) failure = QStringLiteral("wrong count");
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    db.close();
    est026::LibExit();
    est026::LibraryUnload();
    qunsetenv("ZEPRA_ROLE_PASSWORD");
    return failure;
}

class RolePasswords : public ::testing::TestWithParam<const char*> {};

TEST_P(RolePasswords, AnAllowedPasswordWorksInEveryProgramOnEveryBackend) {
    const QString password = QString::fromUtf8(GetParam());
    ASSERT_TRUE(zdb::secrets::rolePasswordRefusal(password).isEmpty());
    QTemporaryDir dir;
    std::vector<Made> made;
    std::string why;
    const std::optional<Made> file = suiteFile(dir.path(), password, why);
    ASSERT_TRUE(file) << why;
    made.push_back(*file);
    if (pgtest::available()) {
        const std::optional<Made> server = suiteServer(password, why);
        ASSERT_TRUE(server) << why;
        made.push_back(*server);
    }
    for (const Made& m : made)
        for (const QString& form : m.forms) {
            const std::string where = form.left(form.indexOf(u':') > 1 ? form.indexOf(u':') : 8).toStdString();
            const Ran q = runProgram(QStringLiteral("suitedb"),
                                     {QStringLiteral("query"), form,
                                      QStringLiteral("select count(*) n from zepra_pcp.lote_entrada")},
                                     password);
            EXPECT_EQ(q.status, 0) << where << ": " << q.err.toStdString();
            EXPECT_EQ(q.out, QStringLiteral("N\n60\n")) << where;
            const QString csv = dir.filePath(QStringLiteral("estoque.csv"));
            QFile::remove(csv);
            const Ran b = runProgram(QStringLiteral("est026-batch"),
                                     {QStringLiteral("--db"), form, QStringLiteral("--set"),
                                      QStringLiteral("edt_empresa=1"), QStringLiteral("--out"), csv},
                                     password);
            EXPECT_EQ(b.status, 0) << where << ": " << b.err.toStdString();
            EXPECT_TRUE(QFile::exists(csv)) << where;
            EXPECT_EQ(pluginOwnConnection(form, password), QString()) << where;
            for (const Ran* r : {&q, &b}) {
                EXPECT_FALSE(r->out.contains(password)) << where;
                EXPECT_FALSE(r->err.contains(password)) << where;
            }
        }
}

INSTANTIATE_TEST_SUITE_P(Hostile, RolePasswords, ::testing::ValuesIn(kAllowed),
                         [](const auto& info) { return "allowed" + std::to_string(info.index); });

// A password outside the rule: suitedb create makes nothing and says what is allowed; the batch and
// suitedb query, given it for a database that exists, refuse it in the same words; the plug-in too.
TEST(RolePasswordRule, EveryProgramRefusesWhatSuitedbCreateRefuses) {
    QTemporaryDir dir;
    std::string why;
    const std::optional<Made> good = suiteFile(dir.path(), testsupport::rolePassword(), why);
    ASSERT_TRUE(good) << why;
    for (const Refused& k : kRefused) {
        const QString password = QString::fromUtf8(k.password);
        const QString refused = dir.filePath(QStringLiteral("refused.db"));
        const Ran c = runProgram(QStringLiteral("suitedb"), {QStringLiteral("create"), refused}, password);
        EXPECT_NE(c.status, 0) << k.name;
        EXPECT_TRUE(c.err.contains(kRule)) << k.name << ": " << c.err.toStdString();
        EXPECT_FALSE(QFile::exists(refused)) << k.name;
        if (pgtest::available()) {
            const std::string owner = pgtest::demoDatabaseUri(60, "zepra_owner");
            const Ran s = runProgram(QStringLiteral("suitedb"),
                                     {QStringLiteral("create"), QString::fromStdString(owner), QStringLiteral("--force")},
                                     password);
            EXPECT_NE(s.status, 0) << k.name;
            EXPECT_TRUE(s.err.contains(kRule)) << k.name << ": " << s.err.toStdString();
        }
        const Ran q = runProgram(QStringLiteral("suitedb"),
                                 {QStringLiteral("query"), good->owner, QStringLiteral("select 1 x from dual")},
                                 password);
        EXPECT_NE(q.status, 0) << k.name;
        EXPECT_TRUE(q.err.contains(kRule)) << k.name << ": " << q.err.toStdString();
        const Ran b = runProgram(QStringLiteral("est026-batch"),
                                 {QStringLiteral("--db"), good->owner, QStringLiteral("--out"),
                                  dir.filePath(QStringLiteral("x.csv"))},
                                 password);
        EXPECT_EQ(b.status, 1) << k.name;
        EXPECT_TRUE(b.err.contains(kRule)) << k.name << ": " << b.err.toStdString();
        EXPECT_TRUE(pluginOwnConnection(good->owner, password).contains(kRule)) << k.name;
        if (password.trimmed().size() > 3) {
            for (const Ran* r : {&c, &q, &b})
                EXPECT_FALSE(r->err.contains(password.trimmed())) << k.name;
        }
    }
}

// A statement that names no table needs no catalog.
struct NoCatalog : zdb::oracle::Catalog {
    std::optional<zdb::oracle::ValueKind> columnKind(std::string_view, std::string_view) const override {
        return std::nullopt;
    }
};

// The statement every program sends is read back by the dialect adapter as the same password.
TEST(RolePasswordRule, TheStatementCarriesThePasswordAsWritten) {
    for (const char* p : kAllowed) {
        const QString sql = zdb::secrets::setRoleStatement(QStringLiteral("ZEPRA_USER"), QString::fromUtf8(p));
        std::string expected = "SELECT zdb_set_role('ZEPRA_USER','";
        for (const char* c = p; *c; ++c) expected += *c == '\'' ? std::string("''") : std::string(1, *c);
        expected += "')";
        const zdb::oracle::Translation t = zdb::oracle::translate(sql.toStdString(), NoCatalog(), zdb::oracle::Target::Sqlite);
        ASSERT_EQ(t.statements.size(), 1u) << p;
        EXPECT_EQ(t.statements[0], expected) << p;
    }
    for (const Refused& k : kRefused)
        EXPECT_THROW(zdb::secrets::setRoleStatement(QStringLiteral("ZEPRA_USER"), QString::fromUtf8(k.password)),
                     zdb::DbError)
            << k.name;
    EXPECT_FALSE(zdb::secrets::rolePasswordRefusal(std::string("caf\xe9")).isEmpty()) << "Latin-1, not UTF-8";
    EXPECT_TRUE(zdb::secrets::rolePasswordRefusal(std::string("caf\xc3\xa9")).isEmpty());
}

} // namespace
