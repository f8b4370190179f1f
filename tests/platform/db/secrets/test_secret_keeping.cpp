// Whatever a backend's driver or server says, the engine's messages come without the connection's secrets:
// a server that quotes everything it was given, and the engine's every way of passing its messages on.
#include "DbError.h"
#include "Session.h"
#include "backend/Backend.h"
#include "secrets/SecretKeepingBackend.h"
#include "zdb.h"

#include <gtest/gtest.h>

using namespace zdb;

namespace {

// A server that repeats in its errors every text it was given: the connection parameters when it refuses
// one, the statement when it fails it.
struct Echo {
    QString refuseWith; // non-empty: connecting fails with this text after the parameters
    bool failStatements = false;
};

// Fails at execute, not when prepared, so the message can carry the bound values as well as the
// SQL.
class EchoStatement : public StatementBackend {
public:
    EchoStatement(Echo& e, QString sql) : e_(e), sql_(std::move(sql)) {}
    void execute(const std::vector<BoundValue>& values) override {
        QString all = sql_;
        // Values follow the SQL in bind order, each after a space: "select :v from dual" bound to
        // "plain value" is echoed as "select :v from dual plain value".
        for (const BoundValue& v : values)
            all += u' ' + v.value.toString();
        if (e_.failStatements)
            throw DbError(QStringLiteral("ORA-00900: invalid SQL statement near \"%1\"").arg(all));
    }
    // No rows are ever reported, so the fetch and column methods below only complete the interface
    // with empty answers.
    bool returnsRows() const override { return false; }
    bool fetch() override { return false; }
    int columnCount() const override { return 0; }
    QString columnName(int) const override { return {}; }
    FieldType columnType(int) const override { return FieldType::Unknown; }
    QVariant columnValue(int) const override { return {}; }
    void close() override {}

private:
    Echo& e_;
    QString sql_;
};

// Passes the shared Echo on to each statement it prepares, so a flag changed after connecting
// still reaches them.
class EchoConnection : public ConnectionBackend {
public:
    explicit EchoConnection(Echo& e) : e_(e) {}
    std::unique_ptr<StatementBackend> prepare(const QString& sql) override {
        return std::make_unique<EchoStatement>(e_, sql);
    }
    QString userName() const override { return QStringLiteral("ZEPRA_DEMO"); }

private:
    Echo& e_;
};

class EchoBackend : public Backend {
public:
    explicit EchoBackend(Echo& e) : e_(e) {}
    std::unique_ptr<ConnectionBackend> connect(const ParamList& params) override {
        // The refusal text is both switch and prefix: when it is empty the connection succeeds,
        // otherwise all the parameter lines follow it, passwords included.
        if (!e_.refuseWith.isEmpty()) throw DbError(e_.refuseWith + u' ' + params.lines().join(u' '));
        return std::make_unique<EchoConnection>(e_);
    }

private:
    Echo& e_;
};

class SecretKeeping : public ::testing::Test {
protected:
    // The backend and all it creates hold a reference to this fixture's echo, so TearDown takes
    // the backend off the default session before echo is destroyed.
    void SetUp() override { Session::defaultSession().setBackend(std::make_unique<EchoBackend>(echo)); }
    void TearDown() override { Session::defaultSession().setBackend(nullptr); }
    Echo echo;
};

TEST_F(SecretKeeping, ARefusedConnectionThroughTheCInterface) {
    // Each row hides the password in another syntax, and secret is the form searched for. The URL
    // appears twice, for the decoded text and the percent-encoded one; in the ODBC braces a
    // doubled } stands for one, so {x;y}}z} means x;y}z.
    const struct {
        const char* server;
        const char* password;
        const char* secret;
    } cases[] = {
        {"postgresql://u:pa%3Fss%26w@h/db", "", "pa?ss&w"},
        {"postgresql://u:pa%3Fss%26w@h/db", "", "pa%3Fss%26w"},
        {"host=h password='a b;c' dbname=d", "", "a b;c"},
        {"odbc:DSN=zepra;PWD={x;y}}z}", "", "x;y}z"},
        {"odbc+postgresql:DSN=zepra;Pqopt={password=qQ7wW}", "", "qQ7wW"},
        {"/data/suite.db", "Conn#Pw 1", "Conn#Pw 1"},
    };
    echo.refuseWith = QStringLiteral("FATAL: refused");
    for (const auto& c : cases) {
        // One arg call fills both places, so a percent sequence in the server text, such as %3F,
        // is not itself taken for a place marker.
        const QByteArray params = QStringLiteral("SERVER NAME=%1\nUSER NAME=U\nPASSWORD=%2\n")
                                      .arg(QString::fromUtf8(c.server), QString::fromUtf8(c.password))
                                      .toUtf8();
        EXPECT_EQ(zdb_connect(params.constData()), 0) << c.server;
        const QString error = QString::fromUtf8(zdb_last_error());
        // Without this check an empty or unrelated message would pass the search for the secret
        // below.
        EXPECT_TRUE(error.startsWith(QLatin1String("FATAL: refused"))) << error.toStdString();
        EXPECT_FALSE(error.contains(QString::fromUtf8(c.secret)))
            << c.server << " -> " << error.toStdString();
    }
}

TEST_F(SecretKeeping, TheRolePasswordAndTheConnectionPasswordInStatementErrors) {
    // Two different passwords are given, one inside the ODBC string and one on its own line. Both
    // contain "Pw-", so the last row's single search finds either of them.
    const zdb_handle h = zdb_connect("SERVER NAME=odbc:DSN=zepra;PWD=Odbc-Pw-9\nPASSWORD=Conn-Pw-7\n");
    ASSERT_NE(h, 0) << zdb_last_error();
    echo.failStatements = true;
    // Row order matters: the third statement has no IDENTIFIED BY and relies on the first having
    // run on this connection.
    const struct {
        const char* sql;
        const char* secret;
    } statements[] = {
        {"SET ROLE ZEPRA_USER IDENTIFIED BY Role_Pw_29", "Role_Pw_29"},
        {"set role zepra_user identified by \"Quoted Role\"", "Quoted Role"},
        // learnt above: a later statement that quotes it comes without it too
        {"select 'Role_Pw_29' from dual", "Role_Pw_29"},
        {"select 'Conn-Pw-7', 'Odbc-Pw-9' from dual", "Pw-"},
    };
    for (const auto& s : statements) {
        EXPECT_NE(zdb_execute(h, s.sql, 0, nullptr), 0) << s.sql;
        const QString error = QString::fromUtf8(zdb_last_error());
        EXPECT_TRUE(error.startsWith(QLatin1String("ORA-00900"))) << error.toStdString();
        EXPECT_FALSE(error.contains(QString::fromUtf8(s.secret))) << s.sql << " -> " << error.toStdString();
    }
    // a bound value is what the statement says, not a secret: the server's text keeps it
    const char* value[] = {"plain value"};
    EXPECT_NE(zdb_execute(h, "select :v from dual", 1, value), 0);
    EXPECT_TRUE(QString::fromUtf8(zdb_last_error()).contains(QLatin1String("plain value")));
    zdb_disconnect(h);
}

TEST(SetRoleSecrets, ThePasswordOfASetRoleStatement) {
    using secrets::setRoleSecrets;
    EXPECT_EQ(setRoleSecrets(QStringLiteral("SET ROLE ZEPRA_USER IDENTIFIED BY Abc123")),
              QStringList{"Abc123"});
    // A quoted password yields two entries, as written with its quotes and then bare, since a
    // message may repeat either. Lower case, a line break or tab between words and a trailing
    // semicolon make no difference.
    EXPECT_EQ(setRoleSecrets(QStringLiteral("  set\nrole r identified\tby \"a b\" ;")),
              (QStringList{"\"a b\"", "a b"}));
    // Without an IDENTIFIED BY clause there is no password to collect, so the list is empty.
    EXPECT_TRUE(setRoleSecrets(QStringLiteral("SET ROLE ZEPRA_USER")).isEmpty());
    EXPECT_TRUE(setRoleSecrets(QStringLiteral("select 1 from dual")).isEmpty());
}

} // namespace
