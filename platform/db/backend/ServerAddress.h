#pragma once
#include "backend/Backend.h"

#include <QString>
#include <memory>

namespace zdb {

// A connection's "SERVER NAME" once the process knows which backend serves it: decided once, then handed on.
struct ServerAddress {
    std::shared_ptr<Backend> backend;
    QString name;      // as given; the backend reads it
    bool path = false; // a path of the file backend, not a URI or another form
};

} // namespace zdb
