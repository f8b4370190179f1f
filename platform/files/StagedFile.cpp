#include "files/StagedFile.h"

#include "files/FileError.h"
#include "files/StagedSet.h"
#include "files/StagingRegistry.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {
namespace {

constexpr size_t kBuffer = 64 * 1024;

} // namespace

QByteArray StagedFile::hiddenName(const char* kind) const {
    // Hidden beside the destination, and never guessed: the name only has to be new, O_EXCL makes sure it is.
    QByteArray base = QFile::encodeName(QFileInfo(destination_).fileName()).left(180);
    return folder_ + "/." + base + '.' +
           QByteArray::number(QRandomGenerator::global()->generate64(), 16).rightJustified(16, '0') + '.' +
           kind;
}

StagedFile::StagedFile(QString destination, Staging staging) : destination_(std::move(destination)) {
    const QFileInfo info(destination_);
    target_ = QFile::encodeName(info.absoluteFilePath());
    folder_ = QFile::encodeName(info.absolutePath());
    if (staging == Staging::Unnamed) {
        fd_ = ::open(folder_.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        // Filesystems without unnamed files (and old kernels) say so with these; anything else is the
        // folder's.
        if (fd_ < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            throw FileError(destination_, errno);
    }
    for (int tries = 0; fd_ < 0; ++tries) {
        const QByteArray name = hiddenName("part");
        const StagingRegistry::Deferral deferral; // a signal waits until the new name is registered
        fd_ = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            staged_ = name;
            slot_ = StagingRegistry::add(staged_);
        } else if (errno != EEXIST || tries > 100) {
            throw FileError(destination_, errno);
        }
    }
    buffer_.reserve(kBuffer);
    QIODevice::open(QIODevice::WriteOnly);
}

StagedFile::~StagedFile() {
    if (!done_) discard();
}

void StagedFile::fail(int error) {
    if (failure_ == 0) {
        failure_ = error;
        setErrorString(FileError(destination_, error).message());
    }
}

bool StagedFile::flushBuffer() {
    size_t at = 0;
    while (at < buffer_.size() && failure_ == 0) {
        const ssize_t n = ::write(fd_, buffer_.data() + at, buffer_.size() - at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            fail(n < 0 ? errno : ENOSPC);
            break;
        }
        at += size_t(n);
    }
    buffer_.clear();
    return failure_ == 0;
}

qint64 StagedFile::writeData(const char* data, qint64 size) {
    if (failure_ != 0 || fd_ < 0) return -1;
    if (buffer_.size() + size_t(size) > kBuffer && !flushBuffer()) return -1;
    buffer_.insert(buffer_.end(), data, data + size);
    if (buffer_.size() >= kBuffer && !flushBuffer()) return -1;
    return size;
}

void StagedFile::finish() {
    if (finished_) {
        if (failure_ != 0) throw FileError(destination_, failure_);
        return;
    }
    finished_ = true;
    if (fd_ >= 0) {
        flushBuffer();
        // A replaced file keeps its mode: who could read it before reads it after, nobody else.
        struct stat old {};
        if (failure_ == 0 && ::stat(target_.constData(), &old) == 0 && S_ISREG(old.st_mode) &&
            ::fchmod(fd_, old.st_mode & 0777) != 0)
            fail(errno);
        // The data is on the disk before the name is: a crash never leaves a named but empty file.
        if (failure_ == 0 && ::fsync(fd_) != 0) fail(errno);
        if (failure_ == 0 && staged_.isEmpty()) giveName();
        if (::close(fd_) != 0) fail(errno);
        fd_ = -1;
    }
    QIODevice::close();
    if (failure_ != 0) {
        discard();
        throw FileError(destination_, failure_);
    }
}

void StagedFile::giveName() {
    char self[64];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd_);
    for (int tries = 0; tries <= 100; ++tries) {
        const QByteArray name = hiddenName("part");
        const StagingRegistry::Deferral deferral; // a signal waits until the new name is registered
        // Without the capability AT_EMPTY_PATH asks for, the descriptor's /proc link does the same.
        if (::linkat(fd_, "", AT_FDCWD, name.constData(), AT_EMPTY_PATH) == 0 ||
            (errno != EEXIST &&
             ::linkat(AT_FDCWD, self, AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0)) {
            staged_ = name;
            slot_ = StagingRegistry::add(staged_);
            return;
        }
        if (errno != EEXIST) break;
    }
    fail(errno);
}

void StagedFile::commit() {
    StagedSet::commitAll({this});
}

void StagedFile::discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!staged_.isEmpty()) ::unlink(staged_.constData());
    StagingRegistry::remove(slot_);
    slot_ = -1;
    staged_.clear();
    if (isOpen()) QIODevice::close();
}

void StagedFile::committed() {
    StagingRegistry::remove(slot_);
    slot_ = -1;
    staged_.clear();
    done_ = true;
}

} // namespace files
