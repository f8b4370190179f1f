#include "ui/DesktopOpener.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

namespace ui {

bool openWithDesktopApplication(const QString& path) {
    const QFileInfo file(path);
    if (!file.exists()) return false;
    const QUrl url = QUrl::fromLocalFile(file.absoluteFilePath());
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // Qt only starts the opener and calls that success; its failure would then go unseen.
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!opener.isEmpty()) {
        auto* process = new QProcess(QCoreApplication::instance());
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        QObject::connect(process, &QProcess::errorOccurred, process, [process](QProcess::ProcessError e) {
            if (e == QProcess::FailedToStart) process->deleteLater();
        });
        QEventLoop wait;
        bool ended = false, failed = false;
        QObject::connect(process, &QProcess::finished, &wait, [&](int code, QProcess::ExitStatus status) {
            ended = true;
            failed = status != QProcess::NormalExit || code != 0;
            wait.quit();
        });
        QObject::connect(process, &QProcess::errorOccurred, &wait, [&](QProcess::ProcessError e) {
            if (e != QProcess::FailedToStart) return;
            ended = failed = true;
            wait.quit();
        });
        // The opener hands the file over and ends at once when a desktop session answers; a few seconds is
        // plenty to tell its failure, and an application it runs itself keeps it running past them.
        QTimer::singleShot(5000, &wait, &QEventLoop::quit);
        process->start(opener, {url.toString()});
        if (!ended) wait.exec(QEventLoop::ExcludeUserInputEvents);
        return !failed;
    }
#endif
    return QDesktopServices::openUrl(url);
}

} // namespace ui
