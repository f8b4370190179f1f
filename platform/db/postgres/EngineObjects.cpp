/*
 * Holds the SQL script that gives a PostgreSQL server Oracle-like conversion and text functions in
 * schema zdb. They share the session settings zdb.nls_numeric_characters and zdb.nls_date_format:
 * nls_decimal() reads the first for to_char() and nls_number(), date_to_char() reads the second.
 * Text results pass through NULLIF in many of them because Oracle treats an empty text as NULL.
 */
#include "EngineObjects.h"

namespace zdb::postgres {

// The script can be run again on the same database: the schema and functions are created or
// replaced, and nls_number(text) is made only where absent. CREATE OR REPLACE cannot change a
// function's return type or rename its parameters; such an edit needs a DROP first. nls_decimal()
// has to stay ahead of to_char(), whose SQL body is checked when it is created.
const std::string& engineObjectsSql() {
    // In the raw literal backslashes reach the server unchanged, as the patterns need. Examples:
    // to_char(0.50) trims to 0.5, then ".5", or ",5" with a decimal comma; substr('ABCDE', -2)
    // starts at 5 - 2 + 1 = 4 and gives 'DE'. Functions that read a setting are STABLE, since
    // IMMUTABLE would let the planner keep a result from before the setting changed.
    static const std::string sql = R"SQL(
CREATE SCHEMA IF NOT EXISTS zdb;
-- USER: the login, upper case as Oracle names users; no setting of the session's changes it.
CREATE OR REPLACE FUNCTION zdb.user() RETURNS text LANGUAGE sql STABLE AS
$$ SELECT upper(session_user::text) $$;

-- The session's decimal character: the first of zdb.nls_numeric_characters ('.' when unset).
CREATE OR REPLACE FUNCTION zdb.nls_decimal() RETURNS text LANGUAGE sql STABLE AS
$$ SELECT left(COALESCE(NULLIF(current_setting('zdb.nls_numeric_characters', true), ''), '.,'), 1) $$;

-- TO_CHAR(n): integers plainly, fractions without a leading zero (".5"), the session's decimal character.
CREATE OR REPLACE FUNCTION zdb.to_char(n numeric) RETURNS text LANGUAGE sql STABLE AS $$
SELECT CASE WHEN n IS NULL THEN NULL ELSE
  replace(regexp_replace(trim_scale(n)::text, '^(-?)0\.', '\1.'), '.', zdb.nls_decimal()) END $$;

-- TO_CHAR(n, model): PostgreSQL's models are Oracle's for the ones the suite uses ('09' gives ' 01').
CREATE OR REPLACE FUNCTION zdb.to_char(n numeric, model text) RETURNS text LANGUAGE sql STABLE AS
$$ SELECT NULLIF(to_char(n, model), '') $$;

CREATE OR REPLACE FUNCTION zdb.to_char(t text) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT NULLIF(t, '') $$;

-- TO_CHAR(date[, model]): the session's date format when no model is given; RR years read as YY.
CREATE OR REPLACE FUNCTION zdb.date_to_char(d timestamp, model text DEFAULT NULL) RETURNS text
LANGUAGE sql STABLE AS $$
SELECT NULLIF(to_char(d, replace(replace(upper(COALESCE(model,
  NULLIF(current_setting('zdb.nls_date_format', true), ''), 'DD-MON-RR')), 'RRRR', 'YYYY'), 'RR', 'YY')), '') $$;

-- SUBSTR on characters with Oracle's rules: start 0 is 1, a negative start counts from the end, a length
-- below 1 gives NULL, and so does an empty result.
CREATE OR REPLACE FUNCTION zdb.substr(s text, start numeric, len numeric DEFAULT NULL) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  st integer := trunc(start);
  l integer := length(s);
BEGIN
  IF s IS NULL OR start IS NULL THEN RETURN NULL; END IF;
  IF st = 0 THEN st := 1; END IF;
  IF st < 0 THEN
    IF -st > l THEN RETURN NULL; END IF;
    st := l + st + 1;
  END IF;
  IF len IS NULL THEN RETURN NULLIF(substr(s, st), ''); END IF;
  IF trunc(len) < 1 THEN RETURN NULL; END IF;
  RETURN NULLIF(substr(s, st, trunc(len)::integer), '');
END $$;

-- A text read as a number by the session's decimal character ("ORA-01722: invalid number" otherwise). The
-- suite database may bring its own; this one serves a server without it.
DO $do$ BEGIN
IF to_regprocedure('zdb.nls_number(text)') IS NULL THEN
  CREATE FUNCTION zdb.nls_number(t text) RETURNS numeric LANGUAGE plpgsql STABLE AS $f$
  DECLARE
    s text := btrim(t, E' \t');
    d text := zdb.nls_decimal();
  BEGIN
    IF s IS NULL OR s = '' THEN RETURN NULL; END IF;
    IF d <> '.' THEN
      IF position('.' in s) > 0 THEN RAISE EXCEPTION 'ORA-01722: invalid number'; END IF;
      s := replace(s, d, '.');
    END IF;
    IF s !~ '^[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?$' THEN
      RAISE EXCEPTION 'ORA-01722: invalid number';
    END IF;
    RETURN s::numeric;
  END $f$;
END IF;
END $do$;

CREATE OR REPLACE FUNCTION zdb.nls_number(n numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$ SELECT n $$;

-- REPLACE: a NULL search leaves the text as it is, a NULL replacement removes what is found.
CREATE OR REPLACE FUNCTION zdb.replace(s text, search text, repl text DEFAULT NULL) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
SELECT CASE WHEN search IS NULL THEN NULLIF(s, '') ELSE NULLIF(replace(s, search, COALESCE(repl, '')), '') END $$;
)SQL";
    return sql;
}

} // namespace zdb::postgres
