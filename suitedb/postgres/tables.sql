-- The suite database on a PostgreSQL server: one real schema per suite schema. NUMBER is numeric and
-- DATE is timestamp(0), as the server keeps them; texts sort byte by byte (COLLATE "C") whatever the
-- database's locale, as the embedded file does.
CREATE SCHEMA zepra;
CREATE SCHEMA zepra_fis;
CREATE SCHEMA zepra_ven;
CREATE SCHEMA zepra_mat;
CREATE SCHEMA zepra_pcp;
CREATE SCHEMA zepra_cst;

-- Engine-level objects (server clock, role passwords, the session's private objects) sit in schema zdb; the
-- engine adds its own functions there too.
CREATE SCHEMA IF NOT EXISTS zdb;
CREATE TABLE zdb.roles (NAME text PRIMARY KEY, PASSWORD_SHA256 text NOT NULL);
CREATE TABLE zdb.server_settings (NAME text COLLATE "C" PRIMARY KEY, VALUE text);
-- The objects each session keeps for itself, and the local name the engine reads for the suite's name.
CREATE TABLE zdb.session_objects (ORACLE_NAME text PRIMARY KEY, LOCAL_NAME text NOT NULL);
-- What a routine computes from one row of a table, found by a column of its argument's row, so that a statement
-- may read it through a join instead of a call per row: ROUTINE(source.ARGUMENT) is JOIN_OBJECT.VALUE_COLUMN of
-- the row whose JOIN_KEY equals source.SOURCE_KEY. A box's cost per kilogram is its product's.
CREATE TABLE zdb.routine_joins (
  ROUTINE text NOT NULL, SOURCE_OBJECT text NOT NULL, ARGUMENT text NOT NULL, JOIN_OBJECT text NOT NULL,
  JOIN_KEY text NOT NULL, SOURCE_KEY text NOT NULL, VALUE_COLUMN text NOT NULL,
  PRIMARY KEY (ROUTINE, SOURCE_OBJECT, ARGUMENT));
INSERT INTO zdb.routine_joins VALUES
  ('ZEPRA_CST.PKG_INDUSTRIALIZADO.VALOR_PRODUTO_ACABADO_KG_CX', 'ZEPRA_PCP.LOTE_ENTRADA', 'NUMERO_CAIXA',
   'ZEPRA_CST.CUSTO_PRODUTO_ACABADO', 'SEQUENCIAL_PRODUTO', 'SEQUENCIAL_PRODUTO', 'VALOR_KG'),
  ('ZEPRA_CST.PKG_INDUSTRIALIZADO.VALOR_PRODUTO_ACABADO_KG_CX', 'ZEPRA.V_POSICAO_ETIQUETA', 'NUMERO_CAIXA',
   'ZEPRA_CST.CUSTO_PRODUTO_ACABADO', 'SEQUENCIAL_PRODUTO', 'SEQUENCIAL_PRODUTO', 'VALOR_KG'),
  ('ZEPRA_CST.PKG_INDUSTRIALIZADO.VALOR_PRODUTO_ACABADO_KG_CX', 'ZEPRA.V_POSICAO_ETIQUETA_DBASE', 'NUMERO_CAIXA',
   'ZEPRA_CST.CUSTO_PRODUTO_ACABADO', 'SEQUENCIAL_PRODUTO', 'SEQUENCIAL_PRODUTO', 'VALOR_KG');

CREATE TABLE zepra.usuario_empresa (USUARIO varchar(30) COLLATE "C" NOT NULL, CODIGO_EMPRESA numeric NOT NULL);

CREATE TABLE zepra_fis.empresa (
  CODIGO_EMPRESA numeric NOT NULL, RAZAO_SOCIAL varchar(100) COLLATE "C", NOME_FANTASIA varchar(60) COLLATE "C",
  CNPJ varchar(18) COLLATE "C", LOGOTIPO bytea);
CREATE TABLE zepra_fis.erro_contabilizacao (
  CODIGO_EMPRESA numeric, DATA timestamp(0), CHAVE numeric, ESPECIE varchar(30) COLLATE "C",
  DOCUMENTO varchar(30) COLLATE "C", DESCRICAO_ERRO varchar(4000) COLLATE "C");

CREATE TABLE zepra_ven.parametros (CODIGO_EMPRESA numeric NOT NULL, ALMOXARIFADO_PADRAO numeric);
CREATE TABLE zepra_ven.linha (
  SEQUENCIAL_LINHA numeric NOT NULL, CODIGO_LINHA numeric NOT NULL, DESCRICAO varchar(60) COLLATE "C");
CREATE TABLE zepra_ven.tipo_conservacao (ID_TIPO_CONSERVACAO numeric NOT NULL, DESCRICAO varchar(60) COLLATE "C");
CREATE TABLE zepra_ven.produto (
  SEQUENCIAL_PRODUTO numeric NOT NULL, CODIGO_PRODUTO numeric NOT NULL, DESCRICAO varchar(100) COLLATE "C",
  SEQUENCIAL_LINHA numeric NOT NULL, ID_TIPO_CONSERVACAO numeric, TIPO_CLASSIFICACAO varchar(3) COLLATE "C");
CREATE TABLE zepra_ven.produto_mix (ID_PRODUTO_MIX numeric NOT NULL, DESCRICAO varchar(100) COLLATE "C");
CREATE TABLE zepra_ven.produto_mix_item (
  ID_PRODUTO_MIX_ITEM numeric NOT NULL, ID_PRODUTO_MIX numeric NOT NULL, SEQUENCIAL_PRODUTO numeric NOT NULL);
CREATE TABLE zepra_ven.entidade (
  ID_ENTIDADE numeric NOT NULL, CODIGO_ENTIDADE numeric, NOME varchar(100) COLLATE "C",
  TIPO_ENTIDADE varchar(1) COLLATE "C");
CREATE TABLE zepra_ven.ordem_venda (
  ID_ORDEM_VENDA numeric NOT NULL, CODIGO_EMPRESA numeric NOT NULL, ID_ENTIDADE numeric,
  DESCRICAO varchar(200) COLLATE "C", NUMERO_REFERENCIA_CLIENTE varchar(30) COLLATE "C", DATA_EMISSAO timestamp(0));
CREATE TABLE zepra_ven.recepcao_produto (
  ID_RECEPCAO_PRODUTO numeric NOT NULL, CODIGO_EMPRESA numeric NOT NULL, ID_ENTIDADE numeric,
  NUMERO_NOTA_ENTRADA numeric, DATA_RECEPCAO timestamp(0));
CREATE TABLE zepra_ven.item_recepcao_produto (
  ID_ITEM_RECEPCAO_PRODUTO numeric NOT NULL, ID_RECEPCAO_PRODUTO numeric NOT NULL,
  SEQUENCIAL_PRODUTO numeric NOT NULL);
CREATE TABLE zepra_ven.sif (CODIGO_SIF numeric NOT NULL, DESCRICAO varchar(60) COLLATE "C");

CREATE TABLE zepra_mat.almoxarifado (
  CODIGO_ALMOXARIFADO numeric NOT NULL, CODIGO_EMPRESA numeric NOT NULL, NOME varchar(60) COLLATE "C",
  ATIVO numeric);
CREATE TABLE zepra_mat.camara (
  ID_CAMARA numeric NOT NULL, CODIGO_CAMARA numeric NOT NULL, NUMERO_CAMARA numeric,
  DESCRICAO varchar(60) COLLATE "C", CODIGO_ALMOXARIFADO numeric, NAO_DISPONIVEL_VENDA numeric);
CREATE TABLE zepra_mat.especie (CODIGO_ESPECIE varchar(10) COLLATE "C" NOT NULL, DESCRICAO varchar(60) COLLATE "C");

CREATE TABLE zepra_pcp.tabela_pcp (
  ID_TABELA_PCP numeric NOT NULL, CODIGO_EMPRESA numeric NOT NULL, OPERACAO varchar(1) COLLATE "C",
  DATA_ABERTURA timestamp(0), DATA_ENCERRAMENTO timestamp(0));
-- One row per labelled box that entered stock, with its current state; a box leaves stock by being
-- shipped (EXPEDIDO) or cancelled, DATA_MOVIMENTACAO_SAIDA recording when.
CREATE TABLE zepra_pcp.lote_entrada (
  NUMERO_CAIXA numeric NOT NULL, SEQUENCIAL_PRODUTO numeric NOT NULL, CODIGO_ALMOXARIFADO numeric NOT NULL,
  ID_CAMARA numeric, ID_ITEM_RECEPCAO_PRODUTO numeric, ID_TABELA_PCP numeric, ID_ORDEM_VENDA numeric,
  CODIGO_SIF numeric, ESPECIE_MOVIMENTO varchar(10) COLLATE "C", PESO numeric, QUANTIDADE numeric,
  DATA_PRODUCAO timestamp(0), TIPO varchar(1) COLLATE "C", CANCELADO numeric, EXPEDIDO numeric, BLOQUEADO numeric,
  DATA_MOVIMENTACAO_SAIDA timestamp(0));

CREATE TABLE zepra_cst.custo_produto_acabado (SEQUENCIAL_PRODUTO numeric NOT NULL, VALOR_KG numeric);

-- Thin view: the box with its product, on indexed keys, so the planner flattens it into the stock query.
-- The product's columns, its key included, come from the product: grouped by them, the planner counts
-- groups by the products, not by every box.
CREATE VIEW zepra.v_posicao_etiqueta AS
SELECT E.ID_CAMARA, P.SEQUENCIAL_LINHA, P.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO,
       P.DESCRICAO DESCRICAO_PRODUTO, E.PESO, E.QUANTIDADE, E.NUMERO_CAIXA, E.ID_ITEM_RECEPCAO_PRODUTO,
       E.ID_TABELA_PCP, E.CODIGO_ALMOXARIFADO, E.CANCELADO, E.EXPEDIDO, E.BLOQUEADO, E.TIPO,
       P.TIPO_CLASSIFICACAO, E.DATA_PRODUCAO, E.CODIGO_SIF, E.ID_ORDEM_VENDA, E.ESPECIE_MOVIMENTO,
       P.ID_TIPO_CONSERVACAO
  FROM zepra_pcp.lote_entrada E
  JOIN zepra_ven.produto P ON P.SEQUENCIAL_PRODUTO = E.SEQUENCIAL_PRODUTO;

-- Session-private: the session table, the IN-clause keys, the base-date position (and its view) and the
-- accounting inconsistencies are temporary objects each session creates for itself (zdb.session_start),
-- so two users never see or clobber each other's rows; the suite's SQL keeps naming them as always.
INSERT INTO zdb.session_objects (ORACLE_NAME, LOCAL_NAME) VALUES
  ('ZEPRA.ZEPRA_SESSION', 'pg_temp.zepra_session'),
  ('ZEPRA.CLAUSULA_IN', 'pg_temp.clausula_in'),
  ('ZEPRA_PCP.ESTOQUE_DATA_BASE', 'pg_temp.estoque_data_base'),
  ('ZEPRA.V_POSICAO_ETIQUETA_DBASE', 'pg_temp.v_posicao_etiqueta_dbase'),
  ('ZEPRA_FIS.INCONSISTENCIA_CONTABILIZACAO', 'pg_temp.inconsistencia_contabilizacao');
