// The suite database on a PostgreSQL server: the demo plant's rows, the application role's password,
// the tool. Needs the test cluster (EST_PG_URI); skipped without one.

#include "TestDirs.h"
#include "secrets/ServerNameSecrets.h"
#include "SuiteDbFixture.h"

#include "PgDemo.h"
#include "libpq/PgLink.h"
#include "suitedb/demo/ServerDemoDatabase.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>

using namespace suitedb::test;
namespace pg = zdb::libpq;

namespace {

#define NEEDS_CLUSTER() \
    if (!pgtest::available()) GTEST_SKIP() << "no test cluster: EST_PG_URI is not set"

// What the server gives a client of the application role's verifier: its salt and cost, never its key.
std::string parametersOf(pg::PgLink& on) {
    return *on.query(pgtest::kRoleParametersSql)[0][0];
}

// An embedded day number as the server writes a timestamp(0).
std::string timestampOf(double day) {
    using namespace std::chrono;
    const long long seconds = std::llround(day * 86400.0);
    const sys_seconds t = sys_days{year{1899} / December / 30} + std::chrono::seconds{seconds};
    const auto d = floor<days>(t);
    const year_month_day ymd{d};
    const hh_mm_ss hms{t - d};
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u %02d:%02d:%02d", int(ymd.year()), unsigned(ymd.month()),
                  unsigned(ymd.day()), static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                  static_cast<int>(hms.seconds().count()));
    return buf;
}

bool sameNumber(const std::string& a, const std::string& b) {
    const double x = std::stod(a), y = std::stod(b);
    return std::fabs(x - y) <= 1e-9 * std::max({1.0, std::fabs(x), std::fabs(y)});
}

struct ToolRun {
    int code;
    std::string output;
};

ToolRun runTool(const std::string& args) {
    const std::string command = testdirs::binDir().toStdString() + "/suitedb " + args + " 2>&1";
    ToolRun r{-1, {}};
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    while (size_t n = std::fread(buf.data(), 1, buf.size(), p)) r.output.append(buf.data(), n);
    const int status = ::pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::string quotedArg(const std::string& s) { return "'" + s + "'"; }

} // namespace

TEST(ServerTarget, ServersAreToldFromFilesAndPasswordsAreLeftOutOfWhatIsShown) {
    struct Case {
        std::string target;
        bool server;
        std::string shown;
    };
    const Case cases[] = {
        {"/srv/zepra/suite.db", false, "/srv/zepra/suite.db"},
        {"build/est026-demo.db", false, "build/est026-demo.db"},
        {"postgresql://db.plant/zepra", true, "postgresql://db.plant/zepra"},
        {"postgres://u:s3cr3t@db:5432/zepra", true, "postgres://u@db:5432/zepra"},
        {"postgresql:///zepra?host=/run/pg&password=s3cr3t&user=u", true, "postgresql:///zepra?host=/run/pg&user=u"},
        {"postgresql:///zepra?password=s3cr3t", true, "postgresql:///zepra"},
        {"host=db dbname=zepra password=s3cr3t user=u", true, "host=db dbname=zepra user=u"},
        {"dbname=zepra password='s3 cr\\'3t'", true, "dbname=zepra"},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(suitedb::isServerTarget(k.target), k.server) << k.target;
        EXPECT_EQ(zdb::secrets::shownServerName(QString::fromStdString(k.target)).toStdString(), k.shown) << k.target;
    }
}

// Every table of the demo plant holds the same rows on the server as in the embedded file made with the
// same options: numbers equal to 1e-9, dates to the second, texts and pictures byte for byte.
TEST(ServerDemo, RowsEqualTheEmbeddedFilesForTheSameSeed) {
    NEEDS_CLUSTER();
    Connection file(demoFile());
    pg::PgLink server(pgtest::demoDatabaseUri(20000, "zepra_admin"));
    server.exec("SELECT * FROM zdb.session_start()");
    const auto challenge = server.query("SELECT zdb.role_challenge()");
    const auto role = server.query("SELECT zdb.set_role('ZEPRA_USER', $1)",
                                   {pgtest::roleAnswer(*challenge[0][0], parametersOf(server), pgtest::rolePassword())});
    server.exec("SET ROLE " + *role[0][0]);
    // how a database reads a routine through its own views is that database's own declaration
    const auto tables = file.rows("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' "
                                  "AND name NOT IN "
                                  "('zdb_roles', 'zdb_routine_joins', 'zepra__zepra_session', 'zepra__clausula_in', "
                                  "'zepra_pcp__estoque_data_base', 'zepra_fis__inconsistencia_contabilizacao') "
                                  "ORDER BY 1");
    ASSERT_GE(tables.size(), 20u);
    for (const auto& t : tables) {
        const std::string name = std::get<std::string>(t[0]);
        const auto columns = file.rows("SELECT name, type FROM pragma_table_info('" + name + "') ORDER BY cid");
        std::string order;
        for (size_t i = 1; i <= columns.size(); ++i) order += (i > 1 ? ", " : "") + std::to_string(i) + " NULLS FIRST";
        const auto local = file.rows("SELECT * FROM " + name + " ORDER BY " + order);
        const std::string remote = name.rfind("zdb_", 0) == 0 ? "zdb." + name.substr(4)
                                                               : name.substr(0, name.find("__")) + "." +
                                                                     name.substr(name.find("__") + 2);
        const auto rows = server.query("SELECT * FROM " + remote + " ORDER BY " + order);
        ASSERT_EQ(rows.size(), local.size()) << name;
        size_t differences = 0;
        for (size_t r = 0; r < rows.size(); ++r) {
            for (size_t c = 0; c < columns.size(); ++c) {
                const auto& a = local[r][c];
                const auto& b = rows[r][c];
                const std::string type = std::get<std::string>(columns[c][1]);
                bool same;
                if (isNull(a) || !b) {
                    same = isNull(a) && !b;
                } else if (type == "DATE") {
                    same = timestampOf(std::holds_alternative<double>(a) ? std::get<double>(a)
                                                                         : static_cast<double>(std::get<long long>(a))) == *b;
                } else if (auto* s = std::get_if<std::string>(&a)) {
                    same = type == "BLOB" ? false : *s == *b;
                    if (type == "BLOB" || (b->rfind("\\x", 0) == 0 && s->size() * 2 + 2 == b->size())) {
                        std::string hex = "\\x";
                        for (unsigned char ch : *s) {
                            char two[3];
                            std::snprintf(two, sizeof two, "%02x", ch);
                            hex += two;
                        }
                        same = hex == *b;
                    }
                } else {
                    const double d = std::holds_alternative<double>(a) ? std::get<double>(a)
                                                                       : static_cast<double>(std::get<long long>(a));
                    char text[40];
                    std::snprintf(text, sizeof text, "%.17g", d);
                    same = sameNumber(text, *b);
                }
                if (!same && ++differences <= 3)
                    ADD_FAILURE() << name << " row " << r << " column " << std::get<std::string>(columns[c][0])
                                  << ": server " << b.value_or("NULL");
            }
        }
        EXPECT_EQ(differences, 0u) << name;
    }
}

// PostgreSQL has no role passwords: the suite's login users are members of zepra_user without its rights
// (NOINHERIT) until SET ROLE, and the engine sets the role only after zdb.set_role accepted the answer to a
// challenge of the session's, computed from the password, which itself never travels. An answer opens the
// role once, in the session that asked for the challenge.
TEST(ServerRole, PasswordIsCheckedBeforeTheRolesRightsApply) {
    NEEDS_CLUSTER();
    const std::string uri = pgtest::demoDatabaseUri(2000, "zepra_demo");
    pg::PgLink c(uri);
    const std::string password = pgtest::rolePassword();
    const auto error = [](pg::PgLink& on, const std::string& sql, const std::vector<pg::Cell>& params = {}) {
        try {
            on.query(sql, params);
            return std::string();
        } catch (const pg::PgError& e) {
            return std::string(e.what());
        }
    };
    const auto answer = [&](pg::PgLink& on, const std::string& pw) {
        return pgtest::roleAnswer(*on.query("SELECT zdb.role_challenge()")[0][0], parametersOf(on), pw);
    };
    const std::string invalid = "ORA-01979: missing or invalid password for role 'ZEPRA_USER'";
    EXPECT_NE(error(c, "SELECT count(*) FROM zepra_pcp.lote_entrada").find("permission denied"), std::string::npos);
    struct Case {
        const char* role;
        std::optional<std::string> password; // none: a NULL answer
        std::string error;
    };
    const Case refused[] = {
        {"ZEPRA_USER", password + "X", invalid},
        {"ZEPRA_USER", password.substr(1), invalid},
        {"zepra_user", std::string(), invalid},
        {"ZEPRA_USER", std::nullopt, invalid},
        {"ZEPRA_CHEFE", password, "ORA-01919: role 'ZEPRA_CHEFE' does not exist"},
    };
    for (const Case& k : refused) {
        const pg::Cell a = k.password ? pg::Cell(answer(c, *k.password)) : std::nullopt;
        const std::string message = error(c, "SELECT zdb.set_role($1, $2)", {std::string(k.role), a});
        EXPECT_NE(message.find(k.error), std::string::npos) << k.role << ": " << message;
        if (a) {
            EXPECT_EQ(message.find(*a), std::string::npos) << "the answer shows";
        }
    }
    // The digests and the session's own challenge are not for the login users to read or change, before or
    // after the role.
    for (const char* sql : {"SELECT * FROM zdb.roles", "SELECT * FROM pg_temp.zdb_role_challenge",
                            "UPDATE pg_temp.zdb_role_challenge SET attempt = 0",
                            "SELECT setval('pg_temp.zdb_role_attempt', 1)", "DROP TABLE pg_temp.zdb_role_challenge"})
        EXPECT_NE(error(c, sql).find(std::string(sql).rfind("DROP", 0) == 0 ? "must be owner" : "permission denied"),
                  std::string::npos)
            << sql;
    // The verifier is salted and slow, and what a login user gets of it is its parameters alone.
    {
        pg::PgLink owner(pgtest::uriFor(pgtest::databaseOf(uri), "zepra_owner"));
        const std::string stored = *owner.query("SELECT PASSWORD_SHA256 FROM zdb.roles WHERE NAME = 'ZEPRA_USER'")[0][0];
        const std::string given = parametersOf(c);
        EXPECT_EQ(given.rfind("pbkdf2-sha256$", 0), 0u) << given;
        EXPECT_EQ(stored.rfind(given + "$", 0), 0u) << "the parameters are the verifier's own";
        EXPECT_GT(stored.size(), given.size() + 60) << "the verifier carries a key the parameters do not";
    }
    // The password itself is no answer; nor is an answer to a challenge never asked for.
    pg::PgLink other(uri);
    EXPECT_NE(error(other, "SELECT zdb.set_role('ZEPRA_USER', $1)", {password}).find(invalid), std::string::npos);
    EXPECT_NE(error(other, "SELECT zdb.set_role('ZEPRA_USER', $1)", {pgtest::roleAnswer("0", parametersOf(other), password)}).find(invalid),
              std::string::npos);
    const std::string right = answer(c, password);
    EXPECT_EQ(right.find(password), std::string::npos);
    ASSERT_EQ(c.query("SELECT zdb.set_role('ZEPRA_USER', $1)", {right}), (pg::Rows{{std::string("zepra_user")}}));
    c.exec("SET ROLE zepra_user");
    EXPECT_EQ(c.query("SELECT count(*) FROM zepra_pcp.lote_entrada"), (pg::Rows{{std::string("2000")}}));
    EXPECT_NE(error(c, "SELECT * FROM zdb.roles").find("permission denied"), std::string::npos);
    // Read from a log, the answer opens nothing again: not in its session, not in another after a challenge.
    EXPECT_NE(error(c, "SELECT zdb.set_role('ZEPRA_USER', $1)", {right}).find(invalid), std::string::npos);
    other.query("SELECT zdb.role_challenge()");
    EXPECT_NE(error(other, "SELECT zdb.set_role('ZEPRA_USER', $1)", {right}).find(invalid), std::string::npos);
}

// Any answer spends the challenge: a wrong one, one in a transaction rolled back, one to a challenge the
// login user made up in a table of its own.
TEST(ServerRole, EveryAnswerSpendsTheChallenge) {
    NEEDS_CLUSTER();
    const std::string uri = pgtest::demoDatabaseUri(2000, "zepra_demo");
    const std::string password = pgtest::rolePassword();
    const std::string invalid = "ORA-01979: missing or invalid password for role 'ZEPRA_USER'";
    const auto refused = [&](pg::PgLink& on, const std::string& answer) {
        try {
            on.query("SELECT zdb.set_role('ZEPRA_USER', $1)", {answer});
            return std::string("accepted");
        } catch (const pg::PgError& e) {
            return std::string(e.what());
        }
    };
    const auto challenge = [](pg::PgLink& on) { return *on.query("SELECT zdb.role_challenge()")[0][0]; };
    struct Case {
        const char* name;
        std::function<void(pg::PgLink&, const std::string& right)> before; // spends the challenge, or not
        bool spent;
    };
    const Case cases[] = {
        {"nothing before", [](pg::PgLink&, const std::string&) {}, false},
        {"a wrong answer",
         [&](pg::PgLink& on, const std::string& right) {
             EXPECT_NE(refused(on, right + "0").find(invalid), std::string::npos);
         },
         true},
        {"a wrong answer rolled back",
         [&](pg::PgLink& on, const std::string& right) {
             on.exec("BEGIN");
             EXPECT_NE(refused(on, right + "0").find(invalid), std::string::npos);
             on.exec("ROLLBACK");
         },
         true},
        {"a right answer rolled back",
         [&](pg::PgLink& on, const std::string& right) {
             on.exec("BEGIN");
             EXPECT_EQ(refused(on, right), "accepted");
             on.exec("ROLLBACK");
         },
         true},
        {"an answer for a role the server does not have",
         [&](pg::PgLink& on, const std::string& right) {
             try {
                 on.query("SELECT zdb.set_role('ZEPRA_CHEFE', $1)", {right});
                 ADD_FAILURE() << "ZEPRA_CHEFE was accepted";
             } catch (const pg::PgError&) {
             }
         },
         true},
    };
    for (const Case& k : cases) {
        pg::PgLink c(uri);
        const std::string right = pgtest::roleAnswer(challenge(c), parametersOf(c), password);
        k.before(c, right);
        const std::string got = refused(c, right);
        if (k.spent) {
            EXPECT_NE(got.find(invalid), std::string::npos) << k.name << ": " << got;
        } else {
            EXPECT_EQ(got, "accepted") << k.name;
        }
        // a fresh challenge answers again
        EXPECT_EQ(refused(c, pgtest::roleAnswer(challenge(c), parametersOf(c), password)), "accepted") << k.name;
    }
    // A challenge table or sequence the login user makes itself is no challenge of the server's.
    for (const char* planted : {"CREATE TEMP TABLE zdb_role_challenge (challenge text, attempt bigint); "
                                "INSERT INTO zdb_role_challenge VALUES ('0', 1)",
                                "CREATE TEMP SEQUENCE zdb_role_attempt"}) {
        pg::PgLink c(uri);
        c.exec(planted);
        try {
            c.query("SELECT zdb.role_challenge()");
            ADD_FAILURE() << planted << ": a challenge was given";
        } catch (const pg::PgError& e) {
            EXPECT_NE(std::string(e.what()).find("ORA-01031"), std::string::npos) << e.what();
        }
        EXPECT_NE(refused(c, pgtest::roleAnswer("0", parametersOf(c), password)).find(invalid), std::string::npos)
            << planted;
    }
}

// On a server the suite's user is the login: a setting the session makes changes neither USER nor the
// companies it may see.
TEST(ServerRole, TheUserIsTheLoginWhateverTheSessionSets) {
    NEEDS_CLUSTER();
    pg::PgLink c(pgtest::demoDatabaseUri(2000, "zepra_demo"));
    c.query("SELECT set_config('zdb.user', 'ZEPRA_ADMIN', false)");
    c.query("SELECT zdb.set_role('ZEPRA_USER', $1)",
            {pgtest::roleAnswer(*c.query("SELECT zdb.role_challenge()")[0][0], parametersOf(c), pgtest::rolePassword())});
    c.exec("SET ROLE zepra_user");
    EXPECT_EQ(c.query("SELECT zepra.usuario(), zdb.user(), zepra.permissao_empresa(4), zepra.permissao_empresa(1)"),
              (pg::Rows{{std::string("ZEPRA_DEMO"), std::string("ZEPRA_DEMO"), std::string("0"), std::string("1")}}));
}

TEST(ServerDemo, ToolLoadsAServerRefusesASuiteDatabaseUnlessForcedAndNeverShowsAPassword) {
    NEEDS_CLUSTER();
    const char* port = std::getenv("EST_PG_TCP_PORT");
    const char* userPassword = std::getenv("EST_PG_USER_PASSWORD");
    if (!port || !userPassword) GTEST_SKIP() << "the cluster gives no TCP port and user password";
    // A database of its own, owned by the suite's owner (no superuser), who loads it over 127.0.0.1 with a
    // password.
    pg::PgLink admin(pgtest::maintenanceUri());
    const std::string db = "est_tool_" + std::to_string(::getpid());
    admin.exec("DROP DATABASE IF EXISTS " + db + " WITH (FORCE)");
    admin.exec("CREATE DATABASE " + db + " OWNER zepra_owner TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C'");
    const std::string base = std::string("postgresql://zepra_owner:") + userPassword + "@127.0.0.1:" + port + "/" + db;
    const std::string wrong = std::string("postgresql://zepra_owner:") + "WRONG" + userPassword + "@127.0.0.1:" + port + "/" + db;
    struct Case {
        std::string args;
        int code;
        const char* says;
    };
    const Case cases[] = {
        {"create " + quotedArg(base) + " --boxes 200 --today 30/06/2025", 0, "200 boxes"},
        {"create " + quotedArg(base) + " --boxes 300", 1, "already holds the suite database; use --force"},
        {"create " + quotedArg(base) + " --boxes 300 --force --today 2025-06-30", 0, "300 boxes"},
        {"create " + quotedArg(wrong) + " --boxes 300 --force", 1, "password authentication failed"},
        {"create " + quotedArg("host=127.0.0.1 port=" + std::string(port) + " dbname=" + db +
                               " user=zepra_owner password=WRONG" + userPassword) + " --force",
         1, "password authentication failed"},
    };
    for (const Case& k : cases) {
        const ToolRun r = runTool(k.args);
        EXPECT_EQ(r.code, k.code) << k.args << "\n" << r.output;
        EXPECT_NE(r.output.find(k.says), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find(userPassword), std::string::npos) << r.output;
    }
    pg::PgLink check(pgtest::uriFor(db, "zepra_owner"));
    EXPECT_EQ(check.query("SELECT count(*), max(data_producao) < '2025-07-01' FROM zepra_pcp.lote_entrada"),
              (pg::Rows{{std::string("300"), std::string("t")}}));
    admin.exec("DROP DATABASE IF EXISTS " + db + " WITH (FORCE)");
}
