#pragma once
// psqlODBC's communication log. Debian's odbcinst.ini ships the driver's entries with "CommLog=1", which
// psqlODBC takes as its default whenever no open connection of the process says otherwise: a connection that
// does not set CommLog is logged whole (statement texts included) into
// /tmp/psqlodbc_<program>_<user><pid>.log, and even one that sets CommLog=0 leaves a "PQfinish" line there
// when it closes as the process's last. The engine's connections keep the driver quiet unless the connection
// string itself asks for its logs, and take the closing lines' file away when the process ends.

#include <QString>
#include <QStringList>

namespace zdb::odbc {

class DriverLog {
public:
    // Whether the string names psqlODBC as its driver (DRIVER=...psqlodbc...): a data source's driver is
    // only known once connected.
    static bool namesPsqlodbc(const QString& connectionString);
    // Whether the string sets the driver's logging (CommLog or Debug), whatever the value.
    static bool asksForLogging(const QString& connectionString);
    // CommLog=0 and Debug=0 added, unless the string sets them.
    static QString quiet(const QString& connectionString);

    // For a quiet connection: when the process ends, the log files of this process that hold nothing but the
    // driver's closing lines are removed (a file the driver still writes to must stay until then, or a later
    // connection asking for the log would write into a removed file). A file that holds anything else, or
    // that was there before, is left alone.
    static void cleanAtExit();
    // The log files of this process in the driver's folder.
    static QStringList processLogFiles();
};

} // namespace zdb::odbc
