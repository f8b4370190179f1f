DROP SCHEMA IF EXISTS zepra, zepra_fis, zepra_ven, zepra_mat, zepra_pcp, zepra_cst CASCADE;
DROP FUNCTION IF EXISTS public.zdb_sysdate(), public.zdb_set_role(text, text), public.zdb_session_start(),
  public.zdb_nls_number(text), public.zdb_nls_date(text);
DROP TABLE IF EXISTS public.zdb_roles, public.zdb_server_settings, public.zdb_session_objects;
