#pragma once
#include "sqlite/SessionState.h"
#include "backend/Backend.h"

#include <vector>

namespace zdb::embedded {

// Serves the suite's Oracle SQL from one SQLite file ("SERVER NAME"), translating each statement through
// the dialect adapter and running the server modules' routines in process.
class EmbeddedBackend : public Backend {
public:
    explicit EmbeddedBackend(std::vector<sqlite::ServerModule> modules = {}) : modules_(std::move(modules)) {}
    std::unique_ptr<ConnectionBackend> connect(const ParamList& params) override;

private:
    std::vector<sqlite::ServerModule> modules_;
};

} // namespace zdb::embedded
