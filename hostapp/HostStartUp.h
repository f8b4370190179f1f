#pragma once
#include "HostSettings.h"
#include "backend/ServerAddress.h"
#include "zdb.h"

#include <QString>
#include <optional>

// What est026-host and est026-batch do before the report runs: find the installation and its settings,
// resolve the database named on the command line once (a path made absolute), open the host's session on it
// as the suite's programs set it up, and leave the plug-in's connection parameters in the session table.
class HostStartUp {
public:
    // The installation around the running program: its bin/ folder, lib/ beside it, the settings there.
    HostStartUp();
    const QString& binDir() const { return binDir_; }
    const QString& libDir() const { return libDir_; }
    QString pluginPath() const { return libDir_ + QStringLiteral("/libest026.so"); }
    const HostSettings& settings() const { return settings_; }

    // Why a start-up step failed: a database's own message, or one of the host's (to be prefixed with the
    // program's name).
    struct Failure {
        QString message;
        bool fromDatabase = true;
        bool connected = false; // the connection was made: the session's set-up failed on it
    };

    // The backend that serves DATABASE (a path made absolute); nullopt with FAILURE when none of this program
    // does.
    std::optional<zdb::ServerAddress> resolve(const QString& database, Failure& failure) const;

    // Connects to SERVER with the settings' user and password, takes the application role, sets the NLS
    // settings and company 1, and leaves the rows the plug-in reads (for LANGUAGE) in the session table.
    // Returns the handle, or 0 with FAILURE (and the connection closed).
    zdb_handle connect(const zdb::ServerAddress& server, int language, Failure& failure) const;

private:
    QString binDir_;
    QString libDir_;
    HostSettings settings_;
};
