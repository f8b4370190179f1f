#include "backend/BackendRegistry.h"

#include "DbError.h"

namespace zdb {

BackendRegistry& BackendRegistry::instance() {
    static BackendRegistry registry;
    return registry;
}

void BackendRegistry::set(ServerKind kind, std::shared_ptr<Backend> backend) {
    if (backend)
        backends_[kind] = std::move(backend);
    else
        backends_.erase(kind);
}

Backend* BackendRegistry::find(ServerKind kind) const {
    const auto it = backends_.find(kind);
    return it == backends_.end() ? nullptr : it->second.get();
}

std::unique_ptr<ConnectionBackend> RegistryBackend::connect(const ParamList& params) {
    // The server name may be a URI with a password in it: it is never quoted in the message.
    Backend* b = BackendRegistry::instance().find(serverKind(params.value(QStringLiteral("SERVER NAME"))));
    if (!b) throw DbError(QStringLiteral("ORA-12154: TNS:could not resolve the connect identifier specified"));
    return b->connect(params);
}

} // namespace zdb
