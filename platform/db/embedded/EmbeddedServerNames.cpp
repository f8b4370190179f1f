/*
 * Gives one backend both roles, copying the pointer first because setPaths may take it over.
 */
#include "embedded/EmbeddedServerNames.h"

namespace zdb::embedded {

void registerServerNames(BackendRegistry& registry, std::shared_ptr<Backend> backend) {
    registry.addScheme(QStringLiteral("file"), backend);
    registry.setPaths(std::move(backend));
}

} // namespace zdb::embedded
