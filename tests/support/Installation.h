#pragma once
// The built programs as a plant installs them: bin/ and lib/ side by side in a folder of the test's own,
// with settings files the test writes (est026.conf in lib/, suitedb.conf in bin/). The programs are hard
// links of the built ones (copies across file systems) and the libraries links to the built ones, so each
// program finds its libraries and its settings from where it was started.
#include "TestDirs.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace testsupport {

class Installation {
public:
    Installation() : dir_(testdirs::binDir() + "/../installation-XXXXXX") {}

    // Puts PROGRAMS (names in build/bin) and every library of build/lib in place. Fails the test when it
    // cannot.
    void install(const QStringList& programs) {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(QDir().mkpath(bin()) && QDir().mkpath(lib()));
        for (const QString& name : programs) {
            const QString from = testdirs::binDir() + "/" + name, to = bin() + u'/' + name;
            if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
                ASSERT_TRUE(QFile::copy(from, to)) << from.toStdString();
            }
        }
        for (const QFileInfo& f : QDir(testdirs::libDir()).entryInfoList(QDir::Files)) {
            if (f.fileName().endsWith(QLatin1String(".conf"))) continue;
            ASSERT_TRUE(QFile::link(f.absoluteFilePath(), lib() + u'/' + f.fileName()))
                << f.fileName().toStdString();
        }
    }

    // Writes TEXT to the file NAME under the installation ("lib/est026.conf") with permissions MODE.
    void writeFile(const QString& name, const QByteArray& text, QFileDevice::Permissions mode) const {
        QFile f(dir_.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << name.toStdString();
        ASSERT_TRUE(f.setPermissions(mode));
        f.write(text);
    }

    QString bin() const { return dir_.filePath(QStringLiteral("bin")); }
    QString lib() const { return dir_.filePath(QStringLiteral("lib")); }
    QString program(const QString& name) const { return bin() + u'/' + name; }
    QString path(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
};

} // namespace testsupport
