#pragma once
#include <string>

namespace zdb::postgres {

// SQL that creates (or replaces) the server functions the PostgreSQL emitter's statements call besides the suite
// database's own: Oracle's USER, TO_CHAR, SUBSTR and REPLACE with Oracle's rules (no empty text, the session's NLS
// settings). Idempotent; run by whoever creates a database for the suite.
const std::string& engineObjectsSql();

} // namespace zdb::postgres
