// libzdb serves whatever the composing program registered.
#include "Session.h"
#include "backend/BackendRegistry.h"

namespace zdb {

std::unique_ptr<Backend> makeDefaultBackend() { return std::make_unique<RegistryBackend>(); }

} // namespace zdb
