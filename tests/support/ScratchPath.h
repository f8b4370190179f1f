#pragma once
// Files a test writes only for a person to look at (screenshots, sample PDFs) go to one scratch folder
// under the build tree, never beside the binaries or into the source tree.
#include "TestDirs.h"
#include <QDir>
#include <QString>

// The path of `name` in the scratch folder, which is created when missing.
inline QString ScratchPath(const QString& name) {
    const QString dir = testdirs::scratchDir();
    QDir().mkpath(dir);
    return QDir(dir).filePath(name);
}
