-- The application role's rights: the data is read and the plant's writers ship, create and move boxes.
GRANT SELECT ON ALL TABLES IN SCHEMA zepra, zepra_fis, zepra_ven, zepra_mat, zepra_pcp, zepra_cst TO zepra_user;
GRANT INSERT, UPDATE, DELETE ON zepra_pcp.lote_entrada, zepra_fis.erro_contabilizacao TO zepra_user;
GRANT UPDATE ON zdb.server_settings TO zepra_user;
