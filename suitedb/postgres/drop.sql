DROP SCHEMA IF EXISTS zepra, zepra_fis, zepra_ven, zepra_mat, zepra_pcp, zepra_cst CASCADE;
-- The engine's own functions in zdb stay; only the suite's objects there go.
DROP FUNCTION IF EXISTS zdb.sysdate(), zdb.role_challenge(), zdb.set_role(text, text), zdb.role_challenge_held(),
  zdb.session_start(), zdb.nls_number(text), zdb.nls_date(text);
-- zdb.role_challenges: where an older version kept the challenges
DROP TABLE IF EXISTS zdb.roles, zdb.role_challenges, zdb.server_settings, zdb.session_objects, zdb.routine_joins;
