-- A plant user of the suite, as its DBA adds one (psql, as a superuser, in the suite's database):
--   psql -X -v ON_ERROR_STOP=1 -d zepra -v login=NAME -v company=N < plant-user.sql
-- NAME is lower-case letters, digits and underscores (the suite sees it in upper case); N a company it may see.
-- Run it again for each further company. The login's password is given apart: psql's \password NAME.
\if :{?login}
\else
\set login ''
\endif
\if :{?company}
\else
\set company ''
\endif
SELECT :'login' ~ '^[a-z_][a-z0-9_]{0,29}$' AND :'company' ~ '^[0-9]{1,9}$' AS arguments_ok \gset
\if :arguments_ok
\else
DO $$ BEGIN RAISE EXCEPTION 'plant-user.sql: give -v login=NAME (lower-case letters, digits, underscores) and -v company=N'; END $$;
\endif
SELECT NOT EXISTS (SELECT FROM pg_roles WHERE rolname = :'login') AS new_login \gset
\if :new_login
CREATE ROLE :"login" LOGIN NOINHERIT;
\endif
GRANT zepra_user TO :"login";
GRANT EXECUTE ON FUNCTION zdb.role_challenge(), zdb.role_parameters(text), zdb.set_role(text, text) TO :"login";
INSERT INTO zepra.usuario_empresa (usuario, codigo_empresa)
SELECT upper(:'login'), :'company'::numeric
WHERE NOT EXISTS (SELECT FROM zepra.usuario_empresa WHERE usuario = upper(:'login') AND codigo_empresa = :'company'::numeric);
