#pragma once
// A process that holds passwords (the connection's, the role's) leaves no core dump with them in it: its memory
// is kept out of core files and from other users' debuggers, unless EST026_CORE_DUMPS=1 asks for dumps (to
// report a crash).

namespace zdb::secrets {

// Called first thing by every program of ours that is given a password.
void keepOutOfCoreDumps();

} // namespace zdb::secrets
