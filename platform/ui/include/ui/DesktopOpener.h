#pragma once
#include <QString>

namespace ui {

// Opens the file PATH with the desktop's default application and says whether that worked. On a freedesktop
// system the desktop's opener (xdg-open, found on PATH) is run and waited for a few seconds: one that ends in
// failure (no program for the file, no desktop) gives false; one that ends well or is still running (it runs
// the application in the foreground where no desktop session answers) gives true. Elsewhere Qt's desktop
// services decide.
bool openWithDesktopApplication(const QString& path);

} // namespace ui
