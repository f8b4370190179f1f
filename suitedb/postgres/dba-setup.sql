-- The suite's roles and database on a PostgreSQL server, as its DBA makes them (psql, as a superuser).
-- The roles are made once per server; run it again with -v dbname=NAME for another database.
\if :{?dbname}
\else
\set dbname zepra
\endif
SELECT NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'zepra_user') AS new_server \gset
\if :new_server
CREATE ROLE zepra_user NOLOGIN;              -- the application role: the suite's rights
CREATE ROLE zepra_owner LOGIN;               -- owns and loads the suite database; not a superuser
CREATE ROLE zepra_demo LOGIN NOINHERIT;      -- plant users, one role each: the suite's rights only
CREATE ROLE zepra_admin LOGIN NOINHERIT;     -- after the role password (SET ROLE)
GRANT zepra_user TO zepra_demo, zepra_admin;
\endif
CREATE DATABASE :"dbname" OWNER zepra_owner TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C';
