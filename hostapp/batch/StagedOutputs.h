#pragma once
#include <QString>
#include <QStringList>
#include <vector>

// The files of one run: each is written under a name of its own beside its destination and takes the
// destination's name only when every file of the run is complete, so a run that stops or fails leaves
// neither a partial file nor some files of a set.
class StagedOutputs {
public:
    StagedOutputs() = default;
    StagedOutputs(const StagedOutputs&) = delete;
    StagedOutputs& operator=(const StagedOutputs&) = delete;
    // Removes every file not committed.
    ~StagedOutputs();

    // Where to write the file meant for DESTINATION (an absolute path): a new name in the same folder, with
    // the same extension, that no file has yet.
    QString stage(const QString& destination);
    // Gives every staged file its destination's name. False, with ERROR naming the destination, when one
    // cannot be renamed; the files not yet renamed are then removed.
    bool commit(QString& error);

private:
    struct File {
        QString staged;
        QString destination;
    };
    std::vector<File> files_;
};
