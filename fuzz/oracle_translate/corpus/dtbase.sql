 begin
    zepra_pcp.pkg_lote_entrada_dtbase.gerar_estoque_data_base(?1, 
?2);
 end;