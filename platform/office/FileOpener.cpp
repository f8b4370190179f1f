/*
 * Opens a finished file by asking the desktop first and then trying two program names through a
 * replaceable launcher. The launcher is one process-wide object, so a replacement stays in effect
 * until it is reset. Only the second route turns the path into a URL; the desktop gets it
 * unchanged.
 */
#include "office/FileOpener.h"

#include "ui/DialogService.h"

#include <QProcess>
#include <QStandardPaths>

namespace office {

namespace {

ProgramLauncher defaultLauncher() {
    return ProgramLauncher{
        [](const QString& name) { return QStandardPaths::findExecutable(name); },
        [](const QString& program, const QStringList& arguments) {
            return QProcess::startDetached(program, arguments);
        },
    };
}

} // namespace

ProgramLauncher& programLauncher() {
    static ProgramLauncher launcher = defaultLauncher();
    return launcher;
}

void resetProgramLauncher() {
    // Assigns into the same object, so references handed out earlier see the defaults again.
    programLauncher() = defaultLauncher();
}

QString officeFileUrl(const QString& path) {
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // "//server/share" is a network path: its host goes right after "file:".
    QString prefix = QStringLiteral("file:///");
    if (p.startsWith(QLatin1String("//"))) {
        prefix = QStringLiteral("file:");
    } else if (p.startsWith(QLatin1Char('/'))) {
        prefix = QStringLiteral("file://");
    }
    QString encoded;
    encoded.reserve(p.size());
    // One pass over the characters, so the % of an inserted %20 is not encoded again; a name that
    // already holds %20 gets %2520.
    for (const QChar ch : p) {
        switch (ch.unicode()) {
        case ' ':
            encoded += QStringLiteral("%20");
            break;
        case '%':
            encoded += QStringLiteral("%25");
            break;
        case '#':
            encoded += QStringLiteral("%23");
            break;
        case '?':
            encoded += QStringLiteral("%3F");
            break;
        default:
            encoded += ch;
        }
    }
    return prefix + encoded;
}

Opening openFileForUser(const QString& path) {
    try {
        if (ui::dialogs().openWithDesktop(path)) return {OpenedWith::Desktop, QString(), path};
        ProgramLauncher& launcher = programLauncher();
        for (const QString& name : {QStringLiteral("soffice"), QStringLiteral("libreoffice")}) {
            // A launcher without this function counts as "program not found" instead of throwing
            // on the call.
            const QString program = launcher.findExecutable ? launcher.findExecutable(name) : QString();
            if (program.isEmpty()) continue;
            // The URL form also keeps a file name starting with '-' from being read as an option.
            const QString url = officeFileUrl(path);
            // When the start fails, the loop goes on to the next name.
            if (launcher.startDetached && launcher.startDetached(program, {url}))
                return {OpenedWith::LibreOffice, program, url};
        }
    } catch (...) {
        // Opening is a convenience after the file was written: a failure here only means "not opened".
    }
    return {};
}

OpenedWith openForUser(const QString& path) { return openFileForUser(path).with; }

} // namespace office
