#pragma once
// SQL functions with Oracle semantics that translated statements call.

struct sqlite3;

namespace zdb::sqlite {
struct SessionState;
}

namespace zdb::oracle {

// Registers on DB: zdb_to_number, zdb_to_char, zdb_date_to_char, zdb_trunc, zdb_trunc_date,
// zdb_div, zdb_concat, zdb_substr, zdb_upper, zdb_lower, zdb_replace, zdb_round, zdb_trim, zdb_ltrim, zdb_rtrim.
// SESSION (may be null: '.' and DD-MON-RR) gives the NLS settings; it must outlive the connection.
// Also sets the options that give Oracle semantics: case-sensitive LIKE and no double-quoted string literals.
// Throws std::runtime_error if SQLite refuses a registration or option.
void registerFunctions(sqlite3* db, const zdb::sqlite::SessionState* session);

} // namespace zdb::oracle
