// The backend libzdb.so serves: the embedded one, with the suite database's server routines.
#include "Session.h"
#include "embedded/EmbeddedBackend.h"
#include "suitedb/server/ServerRoutines.h"

namespace zdb {

std::unique_ptr<Backend> makeDefaultBackend() {
    return std::make_unique<embedded::EmbeddedBackend>(std::vector<embedded::ServerModule>{&suitedb::installServerRoutines});
}

} // namespace zdb
