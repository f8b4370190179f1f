#pragma once
#include <QString>
#include <QStringList>
#include <functional>

namespace office {

// How outside programs are found and started; process-wide and replaceable, so tests can say
// which programs exist and see what would have been started.
struct ProgramLauncher {
    // The full path of the program `name` found on PATH, or an empty text.
    std::function<QString(const QString& name)> findExecutable;
    // Starts `program` with `arguments` detached (no shell involved); false when it did not start.
    std::function<bool(const QString& program, const QStringList& arguments)> startDetached;
};

ProgramLauncher& programLauncher();
void resetProgramLauncher();

enum class OpenedWith { Desktop, LibreOffice, Nothing };

// Opens a written file for the user: with the desktop's default application (through the dialog
// service), else in LibreOffice ("soffice" or "libreoffice" found on PATH, started detached on the
// file's URL), else not at all. Never throws; the caller tells the user when nothing opened it.
OpenedWith openForUser(const QString& path);

// The same, saying what did it: the desktop's application (given PATH), or the LibreOffice program started
// on URL.
struct Opening {
    OpenedWith with = OpenedWith::Nothing;
    QString program; // LibreOffice's program; empty otherwise
    QString url;     // what the program was given: the path for the desktop, the file's URL for LibreOffice
};
Opening openFileForUser(const QString& path);

// The URL an office suite loads for `path`: backslashes become slashes and "file:///" goes in
// front; an absolute Unix path gets "file://" before its own leading slash, a network path
// "//server/share" gets "file:". Blanks and the characters
// that would end or escape a URL (%, #, ?) are percent-encoded.
QString officeFileUrl(const QString& path);

} // namespace office
