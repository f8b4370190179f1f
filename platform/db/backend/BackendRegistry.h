#pragma once
#include "backend/Backend.h"
#include "backend/ServerAddress.h"

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace zdb {

// The backends this process serves, by the form of a connection's "SERVER NAME": a URI scheme ("postgresql:",
// "odbc+sqlite:"), another form a backend recognises (a libpq keyword string), or a path. Each backend's
// folder says which forms it serves and whoever composes the process registers them; the engine knows none.
class BackendRegistry {
public:
    static BackendRegistry& instance();

    // BACKEND serves the names "SCHEME:..." (letter case ignored); nullptr withdraws SCHEME.
    void addScheme(const QString& scheme, std::shared_ptr<Backend> backend);
    // BACKEND serves the names without a registered scheme that RECOGNISES accepts.
    void addForm(std::function<bool(const QString&)> recognises, std::shared_ptr<Backend> backend);
    // BACKEND serves every other name, as a path (nullptr: nothing does).
    void setPaths(std::shared_ptr<Backend> backend);
    void clear();

    // Which backend serves SERVERNAME. Raises DbError when none of this process does; the message names the
    // scheme at most, never the whole name, which may hold a password.
    ServerAddress resolve(const QString& serverName) const;

private:
    struct Form {
        std::function<bool(const QString&)> recognises;
        std::shared_ptr<Backend> backend;
    };
    std::map<QString, std::shared_ptr<Backend>> schemes_; // lower case
    std::vector<Form> forms_;
    std::shared_ptr<Backend> paths_;
};

} // namespace zdb
