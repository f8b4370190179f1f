#pragma once
#include "DbError.h"
#include "backend/Backend.h"

#include <QString>

namespace zdb {

// Stands for a backend this build was made without, on the server names that backend would serve, so that a
// user who names such a server learns that it is the build, not the name, that is wrong.
class UnavailableBackend : public Backend {
public:
    explicit UnavailableBackend(QString kind) : kind_(std::move(kind)) {}
    std::unique_ptr<ConnectionBackend> connect(const ParamList&) override {
        throw DbError(QStringLiteral("ORA-12538: TNS:no such protocol adapter: this build has no %1 backend")
                          .arg(kind_));
    }

private:
    QString kind_; // "PostgreSQL"
};

} // namespace zdb
