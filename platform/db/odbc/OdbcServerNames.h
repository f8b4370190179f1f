#pragma once
#include "backend/BackendRegistry.h"

namespace zdb::odbc {

// The server names an ODBC backend serves: "odbc:" and its translating forms "odbc+postgresql:" and
// "odbc+sqlite:"; any other "odbc+...:" reaches it too, to be refused as a form it does not know. BACKEND is
// the ODBC backend, or what stands for it in a build without unixODBC.
void registerServerNames(BackendRegistry& registry, std::shared_ptr<Backend> backend);

} // namespace zdb::odbc
