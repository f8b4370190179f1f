CREATE INDEX usuario_empresa_i1 ON zepra.usuario_empresa (USUARIO, CODIGO_EMPRESA);
CREATE UNIQUE INDEX empresa_pk ON zepra_fis.empresa (CODIGO_EMPRESA);
CREATE UNIQUE INDEX parametros_pk ON zepra_ven.parametros (CODIGO_EMPRESA);
CREATE UNIQUE INDEX linha_pk ON zepra_ven.linha (SEQUENCIAL_LINHA);
CREATE UNIQUE INDEX linha_uk ON zepra_ven.linha (CODIGO_LINHA);
CREATE UNIQUE INDEX tipo_conservacao_pk ON zepra_ven.tipo_conservacao (ID_TIPO_CONSERVACAO);
CREATE UNIQUE INDEX produto_pk ON zepra_ven.produto (SEQUENCIAL_PRODUTO);
CREATE UNIQUE INDEX produto_uk ON zepra_ven.produto (CODIGO_PRODUTO);
CREATE INDEX produto_i1 ON zepra_ven.produto (SEQUENCIAL_LINHA);
CREATE UNIQUE INDEX produto_mix_pk ON zepra_ven.produto_mix (ID_PRODUTO_MIX);
CREATE UNIQUE INDEX produto_mix_item_pk ON zepra_ven.produto_mix_item (ID_PRODUTO_MIX_ITEM);
CREATE INDEX produto_mix_item_i1 ON zepra_ven.produto_mix_item (ID_PRODUTO_MIX, SEQUENCIAL_PRODUTO);
CREATE UNIQUE INDEX entidade_pk ON zepra_ven.entidade (ID_ENTIDADE);
CREATE UNIQUE INDEX ordem_venda_pk ON zepra_ven.ordem_venda (ID_ORDEM_VENDA);
CREATE INDEX ordem_venda_i1 ON zepra_ven.ordem_venda (CODIGO_EMPRESA);
CREATE UNIQUE INDEX recepcao_produto_pk ON zepra_ven.recepcao_produto (ID_RECEPCAO_PRODUTO);
CREATE UNIQUE INDEX item_recepcao_produto_pk ON zepra_ven.item_recepcao_produto (ID_ITEM_RECEPCAO_PRODUTO);
CREATE UNIQUE INDEX sif_pk ON zepra_ven.sif (CODIGO_SIF);
CREATE UNIQUE INDEX almoxarifado_pk ON zepra_mat.almoxarifado (CODIGO_ALMOXARIFADO);
CREATE INDEX almoxarifado_i1 ON zepra_mat.almoxarifado (CODIGO_EMPRESA);
CREATE UNIQUE INDEX camara_pk ON zepra_mat.camara (ID_CAMARA);
CREATE UNIQUE INDEX camara_uk ON zepra_mat.camara (CODIGO_CAMARA);
CREATE UNIQUE INDEX especie_pk ON zepra_mat.especie (CODIGO_ESPECIE);
CREATE UNIQUE INDEX tabela_pcp_pk ON zepra_pcp.tabela_pcp (ID_TABELA_PCP);
CREATE UNIQUE INDEX lote_entrada_pk ON zepra_pcp.lote_entrada (NUMERO_CAIXA);
CREATE INDEX lote_entrada_i1 ON zepra_pcp.lote_entrada (SEQUENCIAL_PRODUTO);
CREATE INDEX lote_entrada_i2 ON zepra_pcp.lote_entrada (CODIGO_ALMOXARIFADO);
CREATE INDEX lote_entrada_i3 ON zepra_pcp.lote_entrada (DATA_MOVIMENTACAO_SAIDA, DATA_PRODUCAO);
CREATE UNIQUE INDEX custo_produto_acabado_pk ON zepra_cst.custo_produto_acabado (SEQUENCIAL_PRODUTO);
-- The boxes still in stock, with what the stock query reads: its size follows the stock, not the history.
CREATE INDEX lote_entrada_estoque ON zepra_pcp.lote_entrada (CODIGO_ALMOXARIFADO, SEQUENCIAL_PRODUTO)
  INCLUDE (ID_CAMARA, PESO, QUANTIDADE, TIPO, BLOQUEADO, DATA_PRODUCAO, CODIGO_SIF, ID_ORDEM_VENDA,
           ESPECIE_MOVIMENTO, ID_ITEM_RECEPCAO_PRODUTO, ID_TABELA_PCP, NUMERO_CAIXA)
  WHERE EXPEDIDO = 0 AND CANCELADO = 0;
-- Boxes whose shipped or cancelled flag was never written count as in stock for the base-date position; the few
-- of them are found here, not by a scan.
CREATE INDEX lote_entrada_sem_marca ON zepra_pcp.lote_entrada (NUMERO_CAIXA)
  WHERE EXPEDIDO IS NULL OR CANCELADO IS NULL;
