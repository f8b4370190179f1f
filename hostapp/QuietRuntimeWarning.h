#pragma once
// Drops Qt's warning about a missing XDG_RUNTIME_DIR (cron and services run without one, and the
// programs keep nothing there), so a scheduled job's log holds only the program's own lines. Every
// other message goes where it went before. Install before the application object is created.
void QuietRuntimeWarning();
