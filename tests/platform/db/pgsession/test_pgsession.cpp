// The PostgreSQL session's shared steps, with the server's answers scripted: a catalog look-up that fails
// raises and is asked again next time (never kept as "nothing known"); a server that names no role, or has no
// challenge, refuses the role password before anything of it travels.
#include "DbError.h"
#include "pgsession/PgSession.h"
#include "pgsession/ServerCatalog.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>

using namespace zdb;

namespace {

// A server whose catalog statements fail the first FAILURES times, then answer.
struct ScriptedServer {
    int failures = 0;
    int asked = 0;
    pgsession::ServerCatalog::Rows rows() {
        return [this](const std::string& sql, const std::vector<std::string>&) {
            ++asked;
            if (failures > 0) {
                --failures;
                throw DbError(QStringLiteral("ORA-03113: end-of-file on communication channel"));
            }
            std::vector<std::vector<std::string>> out;
            if (sql.find("typcategory") != std::string::npos)
                out = {{"codigo", "N"}, {"nome", "S"}, {"quando", "D"}};
            else if (sql.find("indexrelid") != std::string::npos)
                out = {{"1", "codigo"}};
            else if (sql.find("to_regclass('zdb.routine_joins')") != std::string::npos)
                out = {{"true"}};
            else if (sql.find("FROM zdb.routine_joins") != std::string::npos)
                out = {{"ZEPRA.F", "ZEPRA.T", "CODIGO", "ZEPRA.C", "CODIGO", "CODIGO", "VALOR"}};
            return out;
        };
    }
};

TEST(ServerCatalog, AFailedLookUpRaisesAndIsAskedAgain) {
    struct Case {
        const char* name;
        std::function<bool(const pgsession::ServerCatalog&)> lookUp; // true when the answer is the server's
    };
    const Case cases[] = {
        {"column kind",
         [](const pgsession::ServerCatalog& c) {
             return c.columnKind("zepra.t", "CODIGO") == oracle::ValueKind::Number &&
                    c.columnKind("zepra.t", "QUANDO") == oracle::ValueKind::Date;
         }},
        {"unique key",
         [](const pgsession::ServerCatalog& c) { return c.isUniqueKey("zepra.t", {"CODIGO"}); }},
        {"routine join",
         [](const pgsession::ServerCatalog& c) {
             return c.routineJoin("ZEPRA.F", "ZEPRA.T", "CODIGO").has_value();
         }},
    };
    for (const Case& k : cases) {
        ScriptedServer server;
        server.failures = 1;
        pgsession::ServerCatalog catalog("$1", server.rows());
        EXPECT_THROW(k.lookUp(catalog), DbError) << k.name;
        EXPECT_TRUE(k.lookUp(catalog)) << k.name << ": the failure was kept as the answer";
        // once known, kept: no more questions
        const int asked = server.asked;
        EXPECT_TRUE(k.lookUp(catalog)) << k.name;
        EXPECT_EQ(server.asked, asked) << k.name;
    }
}

TEST(RoleSteps, TheRoleIsTakenOnlyWhenTheServerNamesOne) {
    EXPECT_EQ(pgsession::setRoleSql("zepra_user"), QByteArray("SET ROLE \"zepra_user\""));
    EXPECT_EQ(pgsession::setRoleSql("a\"b"), QByteArray("SET ROLE \"a\"\"b\""));
    try {
        pgsession::setRoleSql(QByteArray());
        ADD_FAILURE() << "no role named, yet a SET ROLE";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("ORA-01979"))) << e.message().toStdString();
    }
}

TEST(RoleSteps, AServerWithoutTheChallengeGetsNothingOfThePassword) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> answers; // statement -> its value
        std::optional<QString> refusal;             // the message's part, or an answer is given
        std::string parameters;                     // the answer's: its key derived with these
    };
    const std::string has = "SELECT to_regprocedure('zdb.role_challenge()') IS NOT NULL";
    const std::string salted = "SELECT to_regprocedure('zdb.role_parameters(text)') IS NOT NULL";
    const std::string params = "SELECT zdb.role_parameters('ZEPRA_USER')";
    const std::string ask = "SELECT zdb.role_challenge()";
    const std::string verifier = "pbkdf2-sha256$1000$73616c74";
    const Case cases[] = {
        {"no challenge routine", {{has, "f"}}, QStringLiteral("not a suite server of this version"), {}},
        {"an empty challenge", {{has, "t"}, {salted, "t"}, {params, verifier}, {ask, ""}},
         QStringLiteral("gave no challenge"), {}},
        {"unreadable parameters", {{has, "t"}, {salted, "t"}, {params, "md5$x"}, {ask, "abc"}},
         QStringLiteral("cannot read"), {}},
        {"libpq", {{has, "t"}, {salted, "t"}, {params, verifier}, {ask, "abc"}}, std::nullopt, verifier},
        {"psqlODBC's boolean", {{has, "1"}, {salted, "1"}, {params, verifier}, {ask, "abc"}}, std::nullopt, verifier},
        {"a server keeping a bare digest", {{has, "t"}, {salted, "f"}, {ask, "abc"}}, std::nullopt, ""},
    };
    const std::string password = "S3cretRolePw";
    for (const Case& k : cases) {
        std::vector<std::string> sent;
        const auto value = [&](const char* sql) {
            sent.emplace_back(sql);
            const auto it = k.answers.find(sql);
            return it == k.answers.end() ? std::string() : it->second;
        };
        if (k.refusal) {
            try {
                pgsession::roleAnswer(value, "ZEPRA_USER", password);
                ADD_FAILURE() << k.name << ": an answer was made";
            } catch (const DbError& e) {
                EXPECT_TRUE(e.message().contains(*k.refusal)) << k.name << ": " << e.message().toStdString();
                EXPECT_FALSE(e.message().contains(QString::fromStdString(password))) << k.name;
            }
        } else {
            EXPECT_EQ(pgsession::roleAnswer(value, "ZEPRA_USER", password),
                      pgsession::roleAnswer("abc", k.parameters, password))
                << k.name;
        }
        for (const std::string& s : sent)
            EXPECT_EQ(s.find(password), std::string::npos) << k.name;
    }
    // A role name that is no identifier goes into no statement.
    const auto never = [](const char* sql) -> std::string {
        ADD_FAILURE() << "asked " << sql;
        return "t";
    };
    EXPECT_THROW(pgsession::roleAnswer([&](const char* sql) { return std::string(sql) == has ? "t" : never(sql); },
                                       "X') OR ('1", password),
                 DbError);
}

// The key PBKDF2-HMAC-SHA-256 gives for the known vector (password "password", salt "salt", one round), and
// the answer built on it; a bare digest's key is the password's SHA-256.
TEST(RoleSteps, TheAnswerIsBuiltOnTheVerifiersKey) {
    const QByteArray key = "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b";
    EXPECT_EQ(pgsession::roleAnswer("abc", "pbkdf2-sha256$1$73616c74", "password"),
              QCryptographicHash::hash("abc" + key, QCryptographicHash::Sha256).toHex().toStdString());
    EXPECT_EQ(pgsession::roleAnswer("abc", "", "password"),
              QCryptographicHash::hash("abc" + QCryptographicHash::hash("password", QCryptographicHash::Sha256).toHex(),
                                       QCryptographicHash::Sha256)
                  .toHex()
                  .toStdString());
}

} // namespace
