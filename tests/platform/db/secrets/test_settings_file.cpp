// Files that hold a password are made for their owner only, and one that others may read is warned of.
#include "secrets/SettingsFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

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
