#pragma once
#include "files/StagedFile.h"

#include <QString>
#include <memory>
#include <vector>

namespace files {

// The files of one run, all or nothing: each is staged on its own, and only when every one is complete do
// they take their destinations' names. Every destination is checked before the first rename; when a rename
// still fails, the names already taken are given back to the files they named before (or removed when new).
class StagedSet {
public:
    StagedSet() = default;
    StagedSet(const StagedSet&) = delete;
    StagedSet& operator=(const StagedSet&) = delete;

    // A new staged file for DESTINATION; raises FileError when its folder takes none.
    StagedFile& stage(const QString& destination, StagedFile::Staging staging = StagedFile::Staging::Unnamed);
    // Finishes every file and renames them all, or raises FileError (naming the destination that failed and
    // why) with every destination as it was before.
    void commit();

    // The same for files held elsewhere.
    static void commitAll(const std::vector<StagedFile*>& files);

private:
    std::vector<std::unique_ptr<StagedFile>> files_;
};

} // namespace files
