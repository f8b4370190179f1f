#include "files/StagedSet.h"

#include "files/FileError.h"
#include "files/StagingRegistry.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {
namespace {

struct Renamed {
    StagedFile* file;
    QByteArray backup; // the older file under a hidden name, empty when the destination was new
};

} // namespace

StagedFile& StagedSet::stage(const QString& destination, StagedFile::Staging staging) {
    files_.push_back(std::make_unique<StagedFile>(destination, staging));
    return *files_.back();
}

void StagedSet::commit() {
    std::vector<StagedFile*> all;
    for (const auto& f : files_)
        all.push_back(f.get());
    commitAll(all);
}

void StagedSet::commitAll(const std::vector<StagedFile*>& files) {
    for (StagedFile* f : files)
        f->finish();
    // A terminating signal that arrives while names change waits until they are all changed or all back.
    const StagingRegistry::Deferral deferral;
    for (StagedFile* f : files) {
        struct stat st {};
        if (::lstat(f->target_.constData(), &st) == 0 && S_ISDIR(st.st_mode))
            throw FileError(f->destination(), EISDIR);
    }

    std::vector<Renamed> done;
    const auto rollBack = [&done] {
        for (auto it = done.rbegin(); it != done.rend(); ++it) {
            if (it->backup.isEmpty())
                ::unlink(it->file->target_.constData());
            else
                ::rename(it->backup.constData(), it->file->target_.constData());
        }
    };
    for (StagedFile* f : files) {
        const QByteArray& target = f->target_;
        if (StagingRegistry::pendingSignal() != 0) {
            rollBack();
            throw FileError(f->destination(), EINTR);
        }
        Renamed r{f, {}};
        bool movedAway = false;
        struct stat st {};
        if (::lstat(target.constData(), &st) == 0) {
            // A second name for the older file, so it can be put back; where the filesystem has no hard
            // links, the older file moves aside for the moment of the rename.
            for (int tries = 0; tries <= 100 && r.backup.isEmpty(); ++tries) {
                const QByteArray name = f->hiddenName("old");
                if (::link(target.constData(), name.constData()) == 0) {
                    r.backup = name;
                } else if (errno != EEXIST && ::renameat2(AT_FDCWD, target.constData(), AT_FDCWD,
                                                          name.constData(), RENAME_NOREPLACE) == 0) {
                    r.backup = name;
                    movedAway = true;
                } else if (errno != EEXIST) {
                    break;
                }
            }
            if (r.backup.isEmpty()) {
                const int error = errno;
                rollBack();
                throw FileError(f->destination(), error);
            }
        }
        if (::rename(f->staged_.constData(), target.constData()) != 0) {
            const int error = errno;
            if (movedAway)
                ::rename(r.backup.constData(), target.constData());
            else if (!r.backup.isEmpty())
                ::unlink(r.backup.constData());
            rollBack();
            throw FileError(f->destination(), error);
        }
        done.push_back(r);
    }
    for (const Renamed& r : done)
        if (!r.backup.isEmpty()) ::unlink(r.backup.constData());
    for (StagedFile* f : files)
        f->committed();
}

} // namespace files
