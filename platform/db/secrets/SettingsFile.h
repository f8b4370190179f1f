#pragma once
// Files that hold a password: made for their owner only, and a warning when one is readable by others (as
// libpq warns of a password file with group or world access).

#include "ParamList.h"

#include <QString>

namespace zdb::secrets {

// Whether the file at PATH may be read by its group or by others; false when it cannot be looked at.
bool readableByOthers(const QString& path);

// The warning for a settings file at PATH that holds a password and is readable by others; empty when it is
// not (or cannot be looked at).
QString accessWarning(const QString& path);

// Writes accessWarning(PATH), if any, to stderr.
void warnIfReadableByOthers(const QString& path);

// The KEY=VALUE lines of the settings file at PATH (none when it cannot be read), with the warning above when
// it holds a "password" or "role_password" that others may read.
ParamList readSettingsFile(const QString& path);

// What environment variable ENV says when set, else the KEY of SETTINGS, trimmed: the environment comes first.
QString setting(const ParamList& settings, const char* env, const char* key);

// Makes PATH, created if missing, readable and writable by its owner only. False when that fails.
bool keepToOwner(const QString& path);

} // namespace zdb::secrets
