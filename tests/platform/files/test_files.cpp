// Staged files: exclusive, checked to the last byte, renamed whole, alone or as a set.
#include "FileChecks.h"
#include "SmallFilesystem.h"
#include "files/FileError.h"
#include "files/StagedFile.h"
#include "files/StagedSet.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>

namespace {

using files::FileError;
using files::StagedFile;
using Staging = StagedFile::Staging;

// Each StagedFile test loops over both modes, so an expectation holds for the two alike unless the
// test branches on the mode, as the first one does for the names seen while writing.
const Staging kStagings[] = {Staging::Unnamed, Staging::Named};

const char* nameOf(Staging s) {
    return s == Staging::Unnamed ? "unnamed" : "named";
}

using testsupport::contents;
using testsupport::entries;
using testsupport::modeOf;
using testsupport::put;

// umask() returns the mask it replaces, which is the one way to learn the old value without a
// second call. The mask belongs to the whole process, so the destructor puts it back even when an
// ASSERT leaves the test early.
struct Umask {
    explicit Umask(mode_t m) : old(::umask(m)) {}
    ~Umask() { ::umask(old); }
    mode_t old;
};

TEST(StagedFile, NothingTakesTheDestinationsNameBeforeCommitAndAnUncommittedFileLeavesNothing) {
    for (const Staging staging : kStagings) {
        QTemporaryDir dir;
        const QString dest = dir.filePath(QStringLiteral("r.csv"));
        {
            // The inner scope ends without commit(), so the destructor has to clear away whatever
            // the mode has put in the folder.
            StagedFile f(dest, staging);
            f.write("a,b\n");
            // The listing has to include hidden entries, because a named staged file starts with a
            // dot.
            const QStringList seen = entries(dir.path());
            if (staging == Staging::Unnamed) {
                EXPECT_EQ(seen, QStringList()) << "an unnamed file has no name before it is complete";
            } else {
                ASSERT_EQ(seen.size(), 1);
                EXPECT_TRUE(seen[0].startsWith(QStringLiteral(".r.csv."))) << seen[0].toStdString();
                EXPECT_EQ(QDir(dir.path()).filePath(seen[0]), f.stagedPath());
                EXPECT_FALSE(QFileInfo(f.stagedPath()).isSymLink());
            }
            // finish() completes the file but stops short of the destination. Both modes then show
            // one entry in the folder, so the unnamed file has gained a name by now, and commit()
            // is what gives it the final one.
            f.finish();
            EXPECT_FALSE(QFile::exists(dest)) << nameOf(staging);
            EXPECT_EQ(entries(dir.path()).size(), 1) << nameOf(staging);
        }
        EXPECT_EQ(entries(dir.path()), QStringList()) << nameOf(staging);
        {
            StagedFile f(dest, staging);
            f.write("x\n");
            f.commit();
        }
        EXPECT_EQ(entries(dir.path()), QStringList{"r.csv"}) << nameOf(staging);
        EXPECT_EQ(contents(dest), QByteArray("x\n"));
    }
}

TEST(StagedFile, ANewFileTakesTheUmasksModeAndAReplacedOneKeepsItsOwn) {
    // A new file gets 0666 with the mask's bits taken out: 077 leaves 0600 and 022 leaves 0644.
    // The last two rows use masks that would give another mode to a new file, so 0640 under 022
    // and 0644 under 077 can come only from the file being replaced.
    const struct {
        mode_t umask;
        int existing; // the older file's mode, -1 for none
        mode_t wanted;
    } cases[] = {{077, -1, 0600}, {022, -1, 0644}, {022, 0640, 0640}, {077, 0644, 0644}};
    for (const Staging staging : kStagings)
        for (const auto& c : cases) {
            QTemporaryDir dir;
            const QString dest = dir.filePath(QStringLiteral("m.xlsx"));
            if (c.existing >= 0) {
                put(dest, "old");
                // chmod ignores the mask, so the older file has exactly the wanted mode whatever
                // mask the test program was started with.
                ASSERT_EQ(::chmod(QFile::encodeName(dest).constData(), mode_t(c.existing)), 0);
            }
            // Set after the older file is in place and declared before `f`, so the mask covers the
            // staged file's whole life, its destructor included.
            const Umask mask(c.umask);
            StagedFile f(dest, staging);
            f.write("new");
            f.commit();
            EXPECT_EQ(modeOf(dest), c.wanted)
                << nameOf(staging) << " umask " << std::oct << c.umask << " existing " << c.existing;
            EXPECT_EQ(contents(dest), QByteArray("new"));
        }
}

TEST(StagedFile, AFullDiskIsAFailureNamingTheDestinationAndTheSystemsReason) {
    for (const Staging staging : kStagings)
        for (const qint64 free : {qint64(0), qint64(4096), qint64(32768)}) {
            testsupport::SmallFilesystem fs(free);
            if (!fs.mounted()) {
                // The skip returns from the whole test, so the remaining sizes and modes are not
                // tried either.
                GTEST_SKIP() << fs.why().toStdString();
            }
            const QString dest = fs.file(QStringLiteral("big.csv"));
            try {
                StagedFile f(dest, staging);
                // The text is 20000 bytes more than the room given: 20000 on an empty allowance,
                // 52768 on 32768. The error may surface while writing or at commit, so both calls
                // stand inside the try.
                f.write(QByteArray(int(free) + 20000, 'x'));
                f.commit();
                ADD_FAILURE() << nameOf(staging) << " " << free << ": written on a full disk";
            } catch (const FileError& e) {
                EXPECT_EQ(e.message(), QStringLiteral("Cannot write %1: No space left on device").arg(dest));
            }
            // By now unwinding has destroyed `f`, so a staged file still listed here would be a
            // left-over.
            EXPECT_EQ(entries(fs.folder()), QStringList()) << nameOf(staging) << " " << free;
        }
}

// A set whose last destination cannot take its file: the earlier ones stay as they were.
TEST(StagedSet, ASetIsRenamedWholeOrNotAtAll) {
    // The fault hits `c`, the last one staged. Of the two before it, `a` replaces an older file
    // and `b` is new, so undoing the set means bringing one back and taking the other away.
    enum class Fault { None, DirectoryInTheWay, RenameRefused };
    for (const Fault fault : {Fault::None, Fault::DirectoryInTheWay, Fault::RenameRefused}) {
        QTemporaryDir dir;
        const QString a = dir.filePath(QStringLiteral("a.csv")), b = dir.filePath(QStringLiteral("b.html")),
                      c = dir.filePath(QStringLiteral("c.pdf"));
        put(a, "old a");
        bool mounted = false;
        if (fault == Fault::DirectoryInTheWay) {
            ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("c.pdf")));
        }
        if (fault == Fault::RenameRefused) {
            // A file mounted over the destination: the kernel refuses to rename onto it (EBUSY), after the
            // check.
            put(c, "old c");
            // `other` is removed at the end of this block, but the bind mount holds on to the file
            // itself, so `c` stays covered during the commit.
            QTemporaryDir other;
            const QString source = other.filePath(QStringLiteral("source"));
            put(source, "old c");
            if (::mount(QFile::encodeName(source).constData(), QFile::encodeName(c).constData(), nullptr,
                        MS_BIND, nullptr) != 0) {
                GTEST_SKIP() << "cannot bind-mount a file here: the rename fault needs root, as in CI";
            }
            mounted = true;
        }
        {
            // The set is destroyed before the folder is examined, so anything its destructor
            // cleans up is gone by then.
            files::StagedSet set;
            set.stage(a).write("new a");
            set.stage(b).write("new b");
            set.stage(c).write("new c");
            try {
                set.commit();
                EXPECT_EQ(fault, Fault::None) << "a set with a destination in the way was renamed";
            } catch (const FileError& e) {
                EXPECT_NE(fault, Fault::None) << e.what();
                EXPECT_EQ(e.destination(), c);
                EXPECT_TRUE(e.message().startsWith(QStringLiteral("Cannot write %1: ").arg(c))) << e.what();
            }
        }
        // A mount point cannot be unlinked, so the temporary directory could not be removed with
        // the mount in place. MNT_DETACH takes it off the tree even if something still has it
        // open.
        if (mounted) ::umount2(QFile::encodeName(c).constData(), MNT_DETACH);
        if (fault == Fault::None) {
            EXPECT_EQ(contents(a), QByteArray("new a"));
            EXPECT_EQ(contents(b), QByteArray("new b"));
            EXPECT_EQ(contents(c), QByteArray("new c"));
        } else {
            EXPECT_EQ(contents(a), QByteArray("old a")) << int(fault);
            EXPECT_FALSE(QFile::exists(b)) << int(fault);
        }
        // and no staged or set-aside file is left behind
        EXPECT_EQ(entries(dir.path()), fault == Fault::None ? QStringList({"a.csv", "b.html", "c.pdf"})
                                                            : QStringList({"a.csv", "c.pdf"}))
            << int(fault);
    }
}

} // namespace
