#pragma once
#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <vector>

namespace files {

// One file on its way to DESTINATION. It is created beside the destination, exclusively (an unnamed file
// where the filesystem has them, else a new hidden name opened with O_EXCL|O_NOFOLLOW, never a path that
// exists), with the umask's mode, and written only through its own descriptor. Every write, the flush, the
// sync and the close are checked; the first failure is kept and raised as a FileError naming the
// destination. Until commit() (or StagedSet::commit) nothing appears under the destination's name; an
// uncommitted file is removed when the object goes, and on SIGTERM/SIGINT/SIGHUP once
// removeStagingFilesOnSignals() was called.
class StagedFile : public QIODevice {
public:
    enum class Staging { Unnamed, Named };
    // Raises FileError when the folder takes no new file. Staging::Named skips the unnamed file (as on
    // filesystems without one).
    explicit StagedFile(QString destination, Staging staging = Staging::Unnamed);
    ~StagedFile() override;
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    const QString& destination() const { return destination_; }
    // The hidden name the file has beside the destination; empty while it is unnamed.
    QString stagedPath() const { return QString::fromLocal8Bit(staged_); }
    bool isSequential() const override { return true; }
    // The first failure so far (an errno), 0 when none.
    int failure() const { return failure_; }

    // Completes the file: writes what is buffered, takes the mode of a file the destination already names,
    // syncs, closes and gives an unnamed file its hidden name. Raises FileError on any failure, including
    // an earlier write's.
    void finish();
    // finish(), then the file takes the destination's name (an older file there is replaced at once).
    void commit();

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    friend class StagedSet;
    QByteArray hiddenName(const char* kind) const;
    bool flushBuffer();
    void giveName();
    void fail(int error);
    void discard();
    void committed();

    QString destination_;
    QByteArray target_; // the destination, encoded
    QByteArray staged_; // the hidden name, encoded; empty while unnamed
    QByteArray folder_;
    int fd_ = -1;
    int slot_ = -1; // in the registry a signal handler reads
    int failure_ = 0;
    bool finished_ = false;
    bool done_ = false;
    std::vector<char> buffer_;
};

} // namespace files
