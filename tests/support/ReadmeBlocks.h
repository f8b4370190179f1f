#pragma once
// Test support: the fenced blocks of a section of the README, so that tests run or compare what it shows.
#include "TestDirs.h"

#include <QFile>
#include <QRegularExpression>
#include <QString>

#include <utility>
#include <vector>

namespace testsupport {

// The fenced blocks of the README's section TITLE ("## TITLE"), in order, each with its language.
inline std::vector<std::pair<QString, QString>> readmeBlocks(const QString& title) {
    QFile f(testdirs::sourceDir() + "/README.md");
    const QString readme = f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    const qsizetype start = readme.indexOf(QStringLiteral("\n## ") + title + u'\n');
    if (start < 0) return {};
    const qsizetype end = readme.indexOf(QStringLiteral("\n## "), start + 1);
    const QString section = readme.mid(start, end < 0 ? -1 : end - start);
    std::vector<std::pair<QString, QString>> blocks;
    static const QRegularExpression fence(QStringLiteral("\n```(\\w+)\n(.*?)```"),
                                          QRegularExpression::DotMatchesEverythingOption);
    for (auto it = fence.globalMatch(section); it.hasNext();) {
        const auto m = it.next();
        blocks.emplace_back(m.captured(1), m.captured(2));
    }
    return blocks;
}

} // namespace testsupport
