SELECT * FROM (
SELECT /*PRG# 8303*/ * from( select codigo_linha "Código",        descricao  "Linha"   from zepra_ven.linha  union all select '0' "Código",        ' <Todas>' "Linha"   from dual ) order by "Linha"  
)
/* Clausula WHERE */
WHERE Upper("Linha") LIKE 'ABC%' 
/* Clausula ORDER BY */
ORDER BY "Código"