#pragma once
#include "backend/Backend.h"
#include "backend/ServerName.h"

#include <map>
#include <memory>

namespace zdb {

// The backends this process serves, by kind of "SERVER NAME". Whoever composes the process (a host, the
// batch, the tools, a test) registers the backends and the server modules it wants; the engine itself knows
// none of them.
class BackendRegistry {
public:
    static BackendRegistry& instance();

    // Replaces what served KIND before.
    void set(ServerKind kind, std::shared_ptr<Backend> backend);
    Backend* find(ServerKind kind) const; // nullptr when nothing serves it
    void clear() { backends_.clear(); }

private:
    std::map<ServerKind, std::shared_ptr<Backend>> backends_;
};

// Opens each connection with the registered backend its "SERVER NAME" asks for.
class RegistryBackend : public Backend {
public:
    std::unique_ptr<ConnectionBackend> connect(const ParamList& params) override;
};

} // namespace zdb
