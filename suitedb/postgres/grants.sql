-- Everyone may find the suite's names (a session creates its private view over them before its role is
-- set); reading and writing the data takes the application role.
GRANT USAGE ON SCHEMA zdb, zepra, zepra_fis, zepra_ven, zepra_mat, zepra_pcp, zepra_cst TO PUBLIC;
GRANT SELECT ON zdb.server_settings, zdb.session_objects, zdb.routine_joins TO PUBLIC;
-- The application role's rights: the data is read and the plant's writers ship, create and move boxes. The
-- server settings (the clock) are the owner's alone.
GRANT SELECT ON ALL TABLES IN SCHEMA zepra, zepra_fis, zepra_ven, zepra_mat, zepra_pcp, zepra_cst TO zepra_user;
GRANT INSERT, UPDATE, DELETE ON zepra_pcp.lote_entrada, zepra_fis.erro_contabilizacao TO zepra_user;
-- Taking the role is for its members: each one that exists now (a plant user added later gets the same
-- grant, see the README), and the role itself, so that a session that took it may answer again.
GRANT EXECUTE ON FUNCTION zdb.role_challenge(), zdb.role_parameters(text), zdb.set_role(text, text) TO zepra_user;
DO $$
DECLARE
  member text;
BEGIN
  FOR member IN SELECT m.rolname FROM pg_auth_members a JOIN pg_roles r ON r.oid = a.roleid
                  JOIN pg_roles m ON m.oid = a.member WHERE r.rolname = 'zepra_user' ORDER BY 1 LOOP
    EXECUTE format('GRANT EXECUTE ON FUNCTION zdb.role_challenge(), zdb.role_parameters(text), zdb.set_role(text, text) TO %I', member);
  END LOOP;
END
$$;
