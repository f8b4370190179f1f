#include "StagedOutputs.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

StagedOutputs::~StagedOutputs() {
    for (const File& f : files_)
        QFile::remove(f.staged);
}

QString StagedOutputs::stage(const QString& destination) {
    const QFileInfo target(destination);
    const QString suffix = target.suffix().isEmpty() ? QString() : QStringLiteral(".") + target.suffix();
    // Hidden, and named after the process: two runs writing the same destination never share a staged file.
    QString staged;
    for (int n = 0;; ++n) {
        staged =
            target.absolutePath() + QStringLiteral("/.%1.%2-%3.part%4")
                                        .arg(target.completeBaseName(), QString::number(::getpid()),
                                             QString::number(files_.size() + static_cast<size_t>(n)), suffix);
        if (!QFileInfo::exists(staged)) break;
    }
    files_.push_back({staged, destination});
    return staged;
}

bool StagedOutputs::commit(QString& error) {
    for (auto it = files_.begin(); it != files_.end();) {
        // rename(2) replaces an older file of that name at once: a reader sees the old file or the new one
        if (std::rename(QFile::encodeName(it->staged).constData(),
                        QFile::encodeName(it->destination).constData()) != 0) {
            error = QStringLiteral("Cannot write %1: %2")
                        .arg(it->destination, QString::fromLocal8Bit(std::strerror(errno)));
            return false; // the destructor removes this one and the rest
        }
        it = files_.erase(it);
    }
    return true;
}
