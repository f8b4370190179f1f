#pragma once
#include <string>

namespace zdb::postgres {

// SQL that creates schema zdb and (or replaces) the server functions the PostgreSQL emitter's statements call
// besides the suite database's own: Oracle's USER, TO_CHAR, SUBSTR and REPLACE with Oracle's rules (no empty text,
// the session's NLS settings), and a text-to-number conversion where the suite brings none. Idempotent; run first
// by whoever creates a database for the suite, which adds zdb.sysdate(), zdb.set_role(), zdb.session_start().
const std::string& engineObjectsSql();

} // namespace zdb::postgres
