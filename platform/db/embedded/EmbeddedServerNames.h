#pragma once
#include "backend/BackendRegistry.h"

namespace zdb::embedded {

// The server names a file backend serves: paths, and SQLite's "file:" URIs. BACKEND is the embedded backend,
// or what stands for it in a build without it.
void registerServerNames(BackendRegistry& registry, std::shared_ptr<Backend> backend);

} // namespace zdb::embedded
