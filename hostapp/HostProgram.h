#pragma once
#include "HostStartUp.h"

#include <QString>
#include <QStringList>

// est026-host from its command line to the end of the report: the conventions, the database named (never made
// here: a missing file is an error), the host's session, the plug-in and the report window. A start-up that
// fails is told in a window, through the dialog service, and on stderr: started from a desktop icon, the user
// has no terminal to read.
class HostProgram {
public:
    // The plug-in this run loads: the installation's unless set.
    void setPluginPath(const QString& path) { pluginPath_ = path; }

    // Runs with ARGS (without the program name) and returns the exit status: 0 done, 1 a start-up failure
    // (shown), 2 a wrong command line (said on stderr with the usage).
    int run(const QStringList& args);

private:
    // Shows RAW (a database's message when FROMDATABASE, said in the suite's words) and returns 1.
    int fail(const QString& raw, bool fromDatabase);

    HostStartUp startUp_;
    QString pluginPath_ = startUp_.pluginPath();
};
