// est026-host: opens report EST026 the way a host of the suite does. It connects to the suite database named
// (the demo plant that scripts/run.sh makes, or a server), sets its session up and leaves its connection
// parameters in the session table as every host of the suite does (HostStartUp), loads the plug-in, hands it
// the connection and opens the report (HostProgram).
#include "HostOptions.h"
#include "HostProgram.h"
#include "QuietRuntimeWarning.h"
#include "secrets/CoreDumps.h"

#include <QApplication>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    zdb::secrets::keepOutOfCoreDumps();
    // The usage needs no window system: asked for, it is printed before the application starts.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(qPrintable(HostOptions::usage()), stdout);
            return 0;
        }
    QuietRuntimeWarning();
    QApplication app(argc, argv); // a Qt host: the plug-in uses this application object
    HostProgram program;
    return program.run(app.arguments().mid(1));
}
