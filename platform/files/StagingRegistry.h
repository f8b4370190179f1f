#pragma once
#include <QByteArray>

namespace files {

// The hidden names of the files being staged in this process, kept where a signal handler can reach them
// without allocating or locking.
class StagingRegistry {
public:
    // Adds PATH; returns its slot, or -1 when every slot is taken (the file is then not removed on a signal).
    static int add(const QByteArray& path);
    static void remove(int slot);

    // While a file takes a name (created, linked, or a set renamed), a terminating signal waits: the name is
    // registered or the set renamed whole or rolled back, then the signal takes its course.
    class Deferral {
    public:
        Deferral();
        ~Deferral();
        Deferral(const Deferral&) = delete;
        Deferral& operator=(const Deferral&) = delete;
    };
    // The signal that arrived during a deferral, 0 when none.
    static int pendingSignal();

    // On SIGTERM, SIGINT and SIGHUP: removes every staged file, then the process ends as the signal would
    // have ended it. Installed once, by a program (a library never takes a host's signals).
    static void removeStagedFilesOnSignals();
};

} // namespace files
