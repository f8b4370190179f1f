#pragma once
// A real small filesystem for full-disk cases: a tmpfs the test mounts (as root, as CI runs) with a given
// number of free bytes, in pages, and unmounts when it goes. Where mounting is not allowed, why() says so and
// the test skips with it.
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <sys/mount.h>

namespace testsupport {

class SmallFilesystem {
public:
    static constexpr qint64 kPage = 4096;

    // A filesystem of `pages` pages with `free` bytes (a multiple of kPage) left: a filler file takes the
    // rest.
    explicit SmallFilesystem(qint64 free, qint64 pages = 64) {
        const QByteArray at = QFile::encodeName(dir_.path());
        const QByteArray options = "size=" + QByteArray::number(pages * kPage) + ",mode=0755";
        if (::mount("tmpfs", at.constData(), "tmpfs", 0, options.constData()) != 0) {
            why_ = QStringLiteral(
                       "cannot mount a small tmpfs here (%1): the full-disk cases need root, as in CI")
                       .arg(QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        mounted_ = true;
        QFile filler(dir_.filePath(QStringLiteral("filler")));
        if (filler.open(QIODevice::WriteOnly)) filler.write(QByteArray(pages * kPage - free, 'x'));
        QDir(dir_.path()).mkdir(QStringLiteral("out"));
    }
    ~SmallFilesystem() {
        if (mounted_) ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
    }
    SmallFilesystem(const SmallFilesystem&) = delete;
    SmallFilesystem& operator=(const SmallFilesystem&) = delete;

    bool mounted() const { return mounted_; }
    const QString& why() const { return why_; }
    // The folder to write in: the filler stays outside it.
    QString folder() const { return dir_.filePath(QStringLiteral("out")); }
    QString file(const QString& name) const { return folder() + u'/' + name; }

    // The free bytes to try for a file of SIZE bytes: none, one page, and about half of what it needs.
    static QList<qint64> freeBelow(qint64 size) {
        QList<qint64> sizes{0};
        for (const qint64 free : {kPage, size / 2 / kPage * kPage})
            if (free < size && !sizes.contains(free)) sizes << free;
        return sizes;
    }

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
    QString why_;
};

} // namespace testsupport
