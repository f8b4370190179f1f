// Dates, hashing, the role password setting and the suitedb tool's command line.

#include "TestDirs.h"
#include "SuiteDbFixture.h"

#include "suitedb/demo/RolePassword.h"
#include "secrets/RoleVerifier.h"
#include "suitedb/server/DayNumber.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sys/wait.h>

using namespace suitedb;
using namespace suitedb::test;

// Day numbers count days from 30/12/1899, which is 0, with the time of day as the fraction. The
// test covers both date orders, times, surrounding blanks and texts that must be refused.
TEST(DayNumbers, CivilDatesAndTextsBecomeDayNumbers) {
    struct Case {
        const char* text;
        std::optional<double> expected;
    };
    // For example, 13:30 is 13.5 of 24 hours, or 0.5625, so 12/06/2025 13:30 becomes 45820.5625.
    // The value 61 for 01/03/1900 pins 1900 as a year without a leap day. Refused are days the
    // calendar lacks, single-digit days and months, and the hour 24.
    const Case cases[] = {
        {"30/12/1899", 0.0},
        {"31/12/1899", 1.0},
        {"01/03/1900", 61.0},
        {"30/06/2025", 45838.0},
        {"2025-06-30", 45838.0},
        {"29/02/2024", 45351.0},
        {"12/06/2025 13:30", 45820.0 + 13.5 / 24},
        {"2025-06-12 06:00:36", 45820.25 + 36.0 / 86400},
        {" 01/01/2000 ", 36526.0},
        {"29/02/2023", std::nullopt},
        {"31/04/2025", std::nullopt},
        {"00/01/2025", std::nullopt},
        {"1/1/2025", std::nullopt},
        {"12/06/2025 24:00", std::nullopt},
        {"abc", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& k : cases) {
        const auto got = parseDayNumber(k.text);
        // Stops the test on a disagreement, because the comparison below reads both values and
        // needs both to be present.
        ASSERT_EQ(got.has_value(), k.expected.has_value()) << k.text;
        if (got) {
            EXPECT_DOUBLE_EQ(*got, *k.expected) << k.text;
        }
    }
}

namespace {

// A variable that is set but empty counts as unset. The fallback must not be null, as it is turned
// into a string.
std::string envOr(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return v && *v ? v : fallback;
}

// Sets or clears ZEPRA_ROLE_PASSWORD for one test and puts the old value back.
class RoleEnv {
public:
    // The old value is copied before the change, since setenv may invalidate the pointer getenv
    // returned. A null VALUE removes the variable, while an empty one sets it to an empty text;
    // the tests use both.
    explicit RoleEnv(const char* value) {
        if (const char* old = std::getenv("ZEPRA_ROLE_PASSWORD")) old_ = old;
        if (value) setenv("ZEPRA_ROLE_PASSWORD", value, 1);
        else unsetenv("ZEPRA_ROLE_PASSWORD");
    }
    ~RoleEnv() {
        if (old_) setenv("ZEPRA_ROLE_PASSWORD", old_->c_str(), 1);
        else unsetenv("ZEPRA_ROLE_PASSWORD");
    }

private:
    // Empty when the variable did not exist before, which the destructor must tell apart from one
    // that was set to an empty text.
    std::optional<std::string> old_;
};

// Reads in binary, so the bytes arrive unchanged. A file that cannot be opened gives an empty
// string, not an error.
std::string readAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

TEST(RolePassword, EnvironmentFirstThenTheConfigurationFile) {
    struct Case {
        const char* env;
        const char* conf; // nullptr: no file
        std::optional<std::string> expected;
    };
    // An empty variable falls through to the file. In the file, blanks and a carriage return
    // around the value are dropped, comment lines are ignored, an empty value counts as none, and
    // the key must match whole: role_passwords is a different key.
    const Case cases[] = {
        {"FROMENV", "role_password=FROMFILE\n", "FROMENV"},
        {"", "role_password=FROMFILE\n", "FROMFILE"},
        {nullptr, "# comment\n\n  role_password =  SPACED  \r\n", "SPACED"},
        {nullptr, "other=1\nrole_password=\n", std::nullopt},
        {nullptr, "#role_password=COMMENTED\n", std::nullopt},
        {nullptr, "role_passwords=NEAR\nrole_password=EXACT\n", "EXACT"},
        {nullptr, nullptr, std::nullopt},
    };
    for (const Case& k : cases) {
        TempDir dir;
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the setting is read.
        if (k.conf) std::ofstream(dir.path() / "suitedb.conf") << k.conf;
        RoleEnv env(k.env);
        EXPECT_EQ(rolePasswordSetting(dir.path()), k.expected) << (k.conf ? k.conf : "(no file)");
    }
}

// The demo role password is the build's own, made at random: 29 upper-case letters and digits, the same in both
// settings files, and in no file of the source tree.
TEST(RolePassword, TheBuildsDemoSettingIsItsOwn) {
    // The variable would win over the file, so it is removed to make the lookup read the build's
    // own setting.
    RoleEnv env(nullptr);
    const auto p = rolePasswordSetting(std::filesystem::path(testdirs::binDir().toStdString()));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->size(), 29u);
    for (char ch : *p) EXPECT_TRUE((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9')) << ch;
    std::ifstream library(testdirs::libDir().toStdString() + "/est026.conf");
    const std::string libraryText((std::istreambuf_iterator<char>(library)), std::istreambuf_iterator<char>());
    // The line break is part of the search, so a longer value that merely starts with the same
    // characters does not match.
    EXPECT_NE(libraryText.find("role_password=" + *p + "\n"), std::string::npos);
    for (const char* source : {"/suitedb/suitedb.conf.in", "/plugin/est026.conf.in"}) {
        std::ifstream in(testdirs::sourceDir().toStdString() + source);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // An unreadable file would give an empty text, in which the password is of course not
        // found, and the next check would pass without testing anything.
        ASSERT_FALSE(text.empty()) << source;
        EXPECT_EQ(text.find(*p), std::string::npos) << source;
        EXPECT_NE(text.find("role_password=@EST_DEMO_ROLE_PASSWORD@"), std::string::npos) << source;
    }
}

namespace {

struct ToolRun {
    int code;
    std::string output;
};

// Runs the tool through the shell with both output streams in one file, overwritten by each run.
// The shell splits ARGS at blanks, so paths in it must have none. The child inherits the
// environment, which is how RoleEnv passes the password to it.
ToolRun runTool(const std::string& args, const TempDir& dir) {
    const auto out = dir.path() / "out.txt";
    const std::string cmd = envOr("EST_BIN_DIR", testdirs::binDir().toStdString().c_str()) + "/suitedb " + args + " >" + out.string() + " 2>&1";
    const int status = std::system(cmd.c_str());
    // WEXITSTATUS has a meaning only after a normal exit; a tool ended by a signal is reported as
    // -1, which no case expects.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readAll(out)};
}

} // namespace

TEST(SuitedbTool, CommandLineCasesAndThePasswordNeverShows) {
    TempDir dir;
    const std::string secret = "SECRETPW77777777777777777777Z";
    RoleEnv env(secret.c_str());
    const std::string file = (dir.path() / "t.db").string();
    struct Case {
        std::string args;
        int code;
        const char* says;
    };
    // The order matters: the 200-box run creates the file, the next one is refused because it
    // exists, and the last replaces it with --force. A missing or unknown command exits with 2, a
    // refused argument with 1.
    const Case cases[] = {
        {"", 2, "usage"},
        {"frobnicate", 2, "unknown command"},
        {"create", 1, "needs a FILE"},
        {"create " + file + " --boxes", 1, "--boxes needs a value"},
        {"create " + file + " --boxes 12x", 1, "whole number"},
        {"create " + file + " --boxes 0", 1, "at least 1"},
        {"create " + file + " --today 31/02/2025", 1, "--today"},
        {"create " + file + " --colour blue", 1, "unknown option"},
        {"create " + file + " --boxes 200 --seed 3", 0, "200 boxes"},
        {"create " + file + " --boxes 200", 1, "already exists"},
        {"create " + file + " --boxes 300 --force --today 2024-01-31", 0, "300 boxes"},
    };
    for (const Case& k : cases) {
        const ToolRun r = runTool(k.args, dir);
        EXPECT_EQ(r.code, k.code) << k.args << "\n" << r.output;
        EXPECT_NE(r.output.find(k.says), std::string::npos) << k.args << "\n" << r.output;
        EXPECT_EQ(r.output.find(secret), std::string::npos) << k.args;
    }
    // Opened after the last run, so the file must hold its 300 boxes and not the earlier 200.
    Connection c(file);
    EXPECT_EQ(c.integer("SELECT count(*) FROM zepra_pcp__lote_entrada"), 300);
    // One day is added because production times carry a fraction: any time on 31 January lies
    // below the number of 1 February.
    EXPECT_LE(c.real("SELECT max(DATA_PRODUCAO) FROM zepra_pcp__lote_entrada"), dayNumber(2024, 1, 31) + 1);
    EXPECT_TRUE(zdb::secrets::roleVerifierMatches(QByteArray::fromStdString(secret),
                                                  QString::fromStdString(c.text("SELECT PASSWORD_SHA256 FROM zdb_roles"))));
    // The file holds the digest only.
    EXPECT_EQ(readAll(file).find(secret), std::string::npos);
}
