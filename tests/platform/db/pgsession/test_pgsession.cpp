// The PostgreSQL session's shared steps, with the server's answers scripted: a catalog look-up that fails
// raises and is asked again next time (never kept as "nothing known"); a server that names no role, or has no
// challenge, refuses the role password before anything of it travels.
#include "DbError.h"
#include "pgsession/PgSession.h"
#include "pgsession/ServerCatalog.h"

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
    };
    const std::string has = "SELECT to_regprocedure('zdb.role_challenge()') IS NOT NULL";
    const std::string ask = "SELECT zdb.role_challenge()";
    const Case cases[] = {
        {"no challenge routine", {{has, "f"}}, QStringLiteral("not a suite server of this version")},
        {"an empty challenge", {{has, "t"}, {ask, ""}}, QStringLiteral("gave no challenge")},
        {"libpq", {{has, "t"}, {ask, "abc"}}, std::nullopt},
        {"psqlODBC's boolean", {{has, "1"}, {ask, "abc"}}, std::nullopt},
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
                pgsession::roleAnswer(value, password);
                ADD_FAILURE() << k.name << ": an answer was made";
            } catch (const DbError& e) {
                EXPECT_TRUE(e.message().contains(*k.refusal)) << k.name << ": " << e.message().toStdString();
                EXPECT_FALSE(e.message().contains(QString::fromStdString(password))) << k.name;
            }
        } else {
            EXPECT_EQ(pgsession::roleAnswer(value, password), pgsession::roleAnswer("abc", password))
                << k.name;
        }
        for (const std::string& s : sent)
            EXPECT_EQ(s.find(password), std::string::npos) << k.name;
    }
}

} // namespace
