SELECT T.*  FROM (
 SELECT a.codigo_almoxarifado "Código"        ,a.nome "Descrição"        ,a.ativo     FROM zepra_mat.almoxarifado a   WHERE a.codigo_empresa = decode('1',0,a.codigo_empresa,'1')   ORDER BY a.codigo_almoxarifado 
) T 
/* Clausula WHERE */
WHERE "Descrição" LIKE '%a%' 
/* Clausula ORDER BY */
 AND ATIVO = 1 