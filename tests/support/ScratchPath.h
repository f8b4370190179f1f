#pragma once
// Files a test writes only for a person to look at (screenshots, sample PDFs) go to one scratch folder
// under the build tree, never beside the binaries or into the source tree.
#include <QDir>
#include <QString>

#ifndef EST_SCRATCH_DIR
#error "EST_SCRATCH_DIR is defined by est_add_test"
#endif

// The path of `name` in the scratch folder, which is created when missing.
inline QString ScratchPath(const QString& name) {
    const QString dir = QStringLiteral(EST_SCRATCH_DIR);
    QDir().mkpath(dir);
    return QDir(dir).filePath(name);
}
