// Files that hold a password are made for their owner only, and one that others may read is warned of; a
// process that holds one leaves no core dump of it.
#include "secrets/CoreDumps.h"
#include "secrets/SettingsFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace zdb::secrets;

namespace {

mode_t modeOf(const QString& path) {
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st.st_mode & 0777;
}

TEST(SettingsFile, KeptToItsOwnerWhetherNewOrThere) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fresh = dir.filePath(QStringLiteral("new.conf"));
    const mode_t old = ::umask(0); // the most generous umask: the file's mode must not follow it
    const bool made = keepToOwner(fresh);
    ::umask(old);
    ASSERT_TRUE(made);
    EXPECT_EQ(modeOf(fresh), 0600u);

    const QString there = dir.filePath(QStringLiteral("there.conf"));
    {
        QFile f(there);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("password=x\n");
    }
    ASSERT_EQ(::chmod(QFile::encodeName(there).constData(), 0644), 0);
    ASSERT_TRUE(keepToOwner(there));
    EXPECT_EQ(modeOf(there), 0600u);
    QFile f(there);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("password=x\n")) << "the file's content is kept";
}

TEST(SettingsFile, AWarningForAFileOthersMayRead) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("est026.conf"));
    ASSERT_TRUE(keepToOwner(path));
    EXPECT_TRUE(accessWarning(path).isEmpty());
    for (const mode_t mode : {0640, 0604, 0660, 0644, 0700 | 0070}) {
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
        const QString warning = accessWarning(path);
        EXPECT_TRUE(warning.contains(path)) << std::oct << mode << ": " << warning.toStdString();
        EXPECT_TRUE(warning.contains(QLatin1String("0600"))) << warning.toStdString();
    }
    EXPECT_TRUE(accessWarning(dir.filePath(QStringLiteral("missing.conf"))).isEmpty());
}

} // namespace

// A process given passwords leaves no core dump unless the user asks for one. Run in a child, so that this
// test program keeps its own dumps.
namespace {

TEST(CoreDumps, OffUnlessTheUserAsksForThem) {
    const struct {
        const char* setting; // EST026_CORE_DUMPS, nullptr: unset
        int dumpable;
    } cases[] = {{nullptr, 0}, {"0", 0}, {"yes", 0}, {"1", 1}};
    for (const auto& c : cases) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (c.setting)
                ::setenv("EST026_CORE_DUMPS", c.setting, 1);
            else
                ::unsetenv("EST026_CORE_DUMPS");
            keepOutOfCoreDumps();
            ::_exit(::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0));
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.dumpable) << (c.setting ? c.setting : "unset");
    }
}

} // namespace
