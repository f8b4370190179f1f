#pragma once
// Whether the last call of a plug-in's entry point failed, and the message its user was shown: a plug-in's
// entry points return nothing, so a host that wants to know asks the engine it shares with the plug-in
// (zdb_plugin_failed and zdb_plugin_message in zdb.h). Process-wide: entry points are called on one thread,
// and any thread may ask.

#include <QString>

namespace zdb::entrypoint {

// An entry point begins: the previous call's outcome is forgotten.
void begun();
// The running entry point failed (or refused what it was asked); SHOWN is what the user was shown about it.
void failed(const QString& shown);

// The last call's outcome: whether it failed, and the message shown ("" when none).
bool lastFailed();
QString lastMessage();

} // namespace zdb::entrypoint
