/*
 * Holds the SQL that lays out the suite's SQLite database, and runs it. The statements sit in four
 * text constants, split by when they may run: tables and view first, indexes once the tables
 * exist, and session objects on each connection that needs them. Every constant goes whole through
 * execute, which turns SQLite's failure into a SchemaError. The permanent objects use plain CREATE
 * and so can be made only once per file, while the session objects use IF NOT EXISTS and can be
 * requested again. Nothing here opens a transaction, so grouping the steps is up to the caller.
 */
#include "suitedb/server/Schema.h"

#include <sqlite3.h>

namespace suitedb {
namespace {

// NUMBER gives numeric affinity, so codes compare with numbers as on the server; DATE columns hold
// day numbers (see DayNumber.h).
const char* const kTables = R"SQL(
CREATE TABLE zdb_roles (NAME TEXT PRIMARY KEY, PASSWORD_SHA256 TEXT NOT NULL);
CREATE TABLE zdb_server_settings (NAME TEXT PRIMARY KEY, VALUE);
-- What a routine computes from one row of a table, found by a column of its argument's row, so that a statement
-- may read it through a join instead of a call per row: ROUTINE(source.ARGUMENT) is JOIN_OBJECT.VALUE_COLUMN of
-- the row whose JOIN_KEY equals source.SOURCE_KEY. A box's cost per kilogram is its product's.
CREATE TABLE zdb_routine_joins (
  ROUTINE TEXT NOT NULL, SOURCE_OBJECT TEXT NOT NULL, ARGUMENT TEXT NOT NULL, JOIN_OBJECT TEXT NOT NULL,
  JOIN_KEY TEXT NOT NULL, SOURCE_KEY TEXT NOT NULL, VALUE_COLUMN TEXT NOT NULL,
  PRIMARY KEY (ROUTINE, SOURCE_OBJECT, ARGUMENT));
INSERT INTO zdb_routine_joins VALUES
  ('ZEPRA_CST.PKG_INDUSTRIALIZADO.VALOR_PRODUTO_ACABADO_KG_CX', 'ZEPRA_PCP.LOTE_ENTRADA', 'NUMERO_CAIXA',
   'ZEPRA_CST.CUSTO_PRODUTO_ACABADO', 'SEQUENCIAL_PRODUTO', 'SEQUENCIAL_PRODUTO', 'VALOR_KG'),
  ('ZEPRA_CST.PKG_INDUSTRIALIZADO.VALOR_PRODUTO_ACABADO_KG_CX', 'ZEPRA.V_POSICAO_ETIQUETA', 'NUMERO_CAIXA',
   '', '', '', 'ZDB_VALOR_KG_CX'),
  ('ZEPRA_CST.PKG_INDUSTRIALIZADO.VALOR_PRODUTO_ACABADO_KG_CX', 'ZEPRA.V_POSICAO_ETIQUETA_DBASE', 'NUMERO_CAIXA',
   '', '', '', 'ZDB_VALOR_KG_CX');

CREATE TABLE zepra__usuario_empresa (USUARIO VARCHAR2(30) NOT NULL, CODIGO_EMPRESA NUMBER NOT NULL);

CREATE TABLE zepra_fis__empresa (
  CODIGO_EMPRESA NUMBER NOT NULL, RAZAO_SOCIAL VARCHAR2(100), NOME_FANTASIA VARCHAR2(60),
  CNPJ VARCHAR2(18), LOGOTIPO BLOB);
CREATE TABLE zepra_fis__erro_contabilizacao (
  CODIGO_EMPRESA NUMBER, DATA DATE, CHAVE NUMBER, ESPECIE VARCHAR2(30), DOCUMENTO VARCHAR2(30),
  DESCRICAO_ERRO VARCHAR2(4000));

CREATE TABLE zepra_ven__parametros (CODIGO_EMPRESA NUMBER NOT NULL, ALMOXARIFADO_PADRAO NUMBER);
CREATE TABLE zepra_ven__linha (
  SEQUENCIAL_LINHA NUMBER NOT NULL, CODIGO_LINHA NUMBER NOT NULL, DESCRICAO VARCHAR2(60));
CREATE TABLE zepra_ven__tipo_conservacao (ID_TIPO_CONSERVACAO NUMBER NOT NULL, DESCRICAO VARCHAR2(60));
CREATE TABLE zepra_ven__produto (
  SEQUENCIAL_PRODUTO NUMBER NOT NULL, CODIGO_PRODUTO NUMBER NOT NULL, DESCRICAO VARCHAR2(100),
  SEQUENCIAL_LINHA NUMBER NOT NULL, ID_TIPO_CONSERVACAO NUMBER, TIPO_CLASSIFICACAO VARCHAR2(3));
CREATE TABLE zepra_ven__produto_mix (ID_PRODUTO_MIX NUMBER NOT NULL, DESCRICAO VARCHAR2(100));
CREATE TABLE zepra_ven__produto_mix_item (
  ID_PRODUTO_MIX_ITEM NUMBER NOT NULL, ID_PRODUTO_MIX NUMBER NOT NULL, SEQUENCIAL_PRODUTO NUMBER NOT NULL);
CREATE TABLE zepra_ven__entidade (
  ID_ENTIDADE NUMBER NOT NULL, CODIGO_ENTIDADE NUMBER, NOME VARCHAR2(100), TIPO_ENTIDADE VARCHAR2(1));
CREATE TABLE zepra_ven__ordem_venda (
  ID_ORDEM_VENDA NUMBER NOT NULL, CODIGO_EMPRESA NUMBER NOT NULL, ID_ENTIDADE NUMBER,
  DESCRICAO VARCHAR2(200), NUMERO_REFERENCIA_CLIENTE VARCHAR2(30), DATA_EMISSAO DATE);
CREATE TABLE zepra_ven__recepcao_produto (
  ID_RECEPCAO_PRODUTO NUMBER NOT NULL, CODIGO_EMPRESA NUMBER NOT NULL, ID_ENTIDADE NUMBER,
  NUMERO_NOTA_ENTRADA NUMBER, DATA_RECEPCAO DATE);
CREATE TABLE zepra_ven__item_recepcao_produto (
  ID_ITEM_RECEPCAO_PRODUTO NUMBER NOT NULL, ID_RECEPCAO_PRODUTO NUMBER NOT NULL,
  SEQUENCIAL_PRODUTO NUMBER NOT NULL);
CREATE TABLE zepra_ven__sif (CODIGO_SIF NUMBER NOT NULL, DESCRICAO VARCHAR2(60));

CREATE TABLE zepra_mat__almoxarifado (
  CODIGO_ALMOXARIFADO NUMBER NOT NULL, CODIGO_EMPRESA NUMBER NOT NULL, NOME VARCHAR2(60),
  ATIVO NUMBER);
CREATE TABLE zepra_mat__camara (
  ID_CAMARA NUMBER NOT NULL, CODIGO_CAMARA NUMBER NOT NULL, NUMERO_CAMARA NUMBER, DESCRICAO VARCHAR2(60),
  CODIGO_ALMOXARIFADO NUMBER, NAO_DISPONIVEL_VENDA NUMBER);
CREATE TABLE zepra_mat__especie (CODIGO_ESPECIE VARCHAR2(10) NOT NULL, DESCRICAO VARCHAR2(60));

CREATE TABLE zepra_pcp__tabela_pcp (
  ID_TABELA_PCP NUMBER NOT NULL, CODIGO_EMPRESA NUMBER NOT NULL, OPERACAO VARCHAR2(1),
  DATA_ABERTURA DATE, DATA_ENCERRAMENTO DATE);
-- One row per labelled box that entered stock, with its current state; a box leaves stock by being
-- shipped (EXPEDIDO) or cancelled, DATA_MOVIMENTACAO_SAIDA recording when.
CREATE TABLE zepra_pcp__lote_entrada (
  NUMERO_CAIXA NUMBER NOT NULL, SEQUENCIAL_PRODUTO NUMBER NOT NULL, CODIGO_ALMOXARIFADO NUMBER NOT NULL,
  ID_CAMARA NUMBER, ID_ITEM_RECEPCAO_PRODUTO NUMBER, ID_TABELA_PCP NUMBER, ID_ORDEM_VENDA NUMBER,
  CODIGO_SIF NUMBER, ESPECIE_MOVIMENTO VARCHAR2(10), PESO NUMBER, QUANTIDADE NUMBER, DATA_PRODUCAO DATE,
  TIPO VARCHAR2(1), CANCELADO NUMBER, EXPEDIDO NUMBER, BLOQUEADO NUMBER, DATA_MOVIMENTACAO_SAIDA DATE);

CREATE TABLE zepra_cst__custo_produto_acabado (SEQUENCIAL_PRODUTO NUMBER NOT NULL, VALOR_KG NUMBER);
)SQL";

// Thin views: the box with its product, on indexed keys, so the planner can flatten them into the stock
// query. ZDB_VALOR_KG_CX is the box's cost per kg (the cost routine's answer), joined to the product rather
// than to the box: the product is listed first so the cost is looked up once per product, and a query that
// does not read it does not join it. (A server keeps its views to the box and the product: there a view
// naming the cost table would make every reader of the boxes wait on whoever locks the costs.)
const char* const kViews = R"SQL(
CREATE VIEW zepra__v_posicao_etiqueta AS
SELECT E.ID_CAMARA, P.SEQUENCIAL_LINHA, E.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO,
       P.DESCRICAO DESCRICAO_PRODUTO, E.PESO, E.QUANTIDADE, E.NUMERO_CAIXA, E.ID_ITEM_RECEPCAO_PRODUTO,
       E.ID_TABELA_PCP, E.CODIGO_ALMOXARIFADO, E.CANCELADO, E.EXPEDIDO, E.BLOQUEADO, E.TIPO,
       P.TIPO_CLASSIFICACAO, E.DATA_PRODUCAO, E.CODIGO_SIF, E.ID_ORDEM_VENDA, E.ESPECIE_MOVIMENTO,
       P.ID_TIPO_CONSERVACAO, C.VALOR_KG ZDB_VALOR_KG_CX
  FROM zepra_ven__produto P
  LEFT JOIN zepra_cst__custo_produto_acabado C ON C.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO
  JOIN zepra_pcp__lote_entrada E ON E.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO;
)SQL";

// What an Oracle session keeps to itself: the host's parameter rows, the IN-clause lists, the base-date
// position and the accounting inconsistencies being shown. Each connection gets its own TEMP copies, which
// shadow any same-named table of the file, so one user's delete and insert never land in another's run.
// The base-date view must be TEMP too: a view of the file would bind to the file's tables.
const char* const kSessionTables = R"SQL(
CREATE TEMP TABLE IF NOT EXISTS zepra__zepra_session (NAME VARCHAR2(100), C_VALUE VARCHAR2(4000), N_VALUE NUMBER);
CREATE INDEX IF NOT EXISTS temp.zepra__zepra_session_i1 ON zepra__zepra_session (NAME);
CREATE TEMP TABLE IF NOT EXISTS zepra__clausula_in (CHAVE NUMBER, NUMERO NUMBER, DATA DATE, CARACTER VARCHAR2(4000));
CREATE INDEX IF NOT EXISTS temp.zepra__clausula_in_i1 ON zepra__clausula_in (CHAVE);
CREATE TEMP TABLE IF NOT EXISTS zepra_fis__inconsistencia_contabilizacao (
  CODIGO_EMPRESA NUMBER, DATA DATE, CHAVE NUMBER, ESPECIE VARCHAR2(30), DOCUMENTO VARCHAR2(30),
  DESCRICAO_ERRO VARCHAR2(4000));
-- The boxes in stock at the last base date this session generated, with their flags as they stood then.
CREATE TEMP TABLE IF NOT EXISTS zepra_pcp__estoque_data_base (
  NUMERO_CAIXA NUMBER NOT NULL, CODIGO_ALMOXARIFADO NUMBER, DATA_BASE DATE, CANCELADO NUMBER,
  EXPEDIDO NUMBER, BLOQUEADO NUMBER);
CREATE UNIQUE INDEX IF NOT EXISTS temp.zepra_pcp__estoque_data_base_pk ON zepra_pcp__estoque_data_base (NUMERO_CAIXA);
CREATE INDEX IF NOT EXISTS temp.zepra_pcp__estoque_data_base_i1 ON zepra_pcp__estoque_data_base (CODIGO_ALMOXARIFADO);
CREATE TEMP VIEW IF NOT EXISTS zepra__v_posicao_etiqueta_dbase AS
SELECT E.ID_CAMARA, P.SEQUENCIAL_LINHA, E.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO,
       P.DESCRICAO DESCRICAO_PRODUTO, E.PESO, E.QUANTIDADE, E.NUMERO_CAIXA, E.ID_ITEM_RECEPCAO_PRODUTO,
       E.ID_TABELA_PCP, D.CODIGO_ALMOXARIFADO, D.CANCELADO, D.EXPEDIDO, D.BLOQUEADO, E.TIPO,
       P.TIPO_CLASSIFICACAO, E.DATA_PRODUCAO, E.CODIGO_SIF, E.ID_ORDEM_VENDA, E.ESPECIE_MOVIMENTO,
       P.ID_TIPO_CONSERVACAO, D.DATA_BASE, C.VALOR_KG ZDB_VALOR_KG_CX
  FROM zepra_pcp__estoque_data_base D
  JOIN zepra_pcp__lote_entrada E ON E.NUMERO_CAIXA = D.NUMERO_CAIXA
  JOIN zepra_ven__produto P ON P.SEQUENCIAL_PRODUTO = E.SEQUENCIAL_PRODUTO
  LEFT JOIN zepra_cst__custo_produto_acabado C ON C.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO;
)SQL";

// The zepra tables declare no primary keys, so the unique indexes here are what refuses
// duplicates; until they exist, repeated keys are accepted. SQLite uses a partial index only when
// the query's own condition implies the index's, so a stock query has to keep the terms EXPEDIDO =
// 0 AND CANCELADO = 0. A box with EXPEDIDO NULL and CANCELADO 0 is absent from the stock index,
// because NULL = 0 is not true, and is found in the sem_marca index instead; one with EXPEDIDO 1
// and CANCELADO 0 is in neither. The index on DATA_MOVIMENTACAO_SAIDA serves the base-date search
// for later exits.
const char* const kIndexes = R"SQL(
CREATE INDEX zepra__usuario_empresa_i1 ON zepra__usuario_empresa (USUARIO, CODIGO_EMPRESA);
CREATE UNIQUE INDEX zepra_fis__empresa_pk ON zepra_fis__empresa (CODIGO_EMPRESA);
CREATE UNIQUE INDEX zepra_ven__parametros_pk ON zepra_ven__parametros (CODIGO_EMPRESA);
CREATE UNIQUE INDEX zepra_ven__linha_pk ON zepra_ven__linha (SEQUENCIAL_LINHA);
CREATE UNIQUE INDEX zepra_ven__linha_uk ON zepra_ven__linha (CODIGO_LINHA);
CREATE UNIQUE INDEX zepra_ven__tipo_conservacao_pk ON zepra_ven__tipo_conservacao (ID_TIPO_CONSERVACAO);
CREATE UNIQUE INDEX zepra_ven__produto_pk ON zepra_ven__produto (SEQUENCIAL_PRODUTO);
CREATE UNIQUE INDEX zepra_ven__produto_uk ON zepra_ven__produto (CODIGO_PRODUTO);
CREATE INDEX zepra_ven__produto_i1 ON zepra_ven__produto (SEQUENCIAL_LINHA);
CREATE UNIQUE INDEX zepra_ven__produto_mix_pk ON zepra_ven__produto_mix (ID_PRODUTO_MIX);
CREATE UNIQUE INDEX zepra_ven__produto_mix_item_pk ON zepra_ven__produto_mix_item (ID_PRODUTO_MIX_ITEM);
CREATE INDEX zepra_ven__produto_mix_item_i1 ON zepra_ven__produto_mix_item (ID_PRODUTO_MIX, SEQUENCIAL_PRODUTO);
CREATE UNIQUE INDEX zepra_ven__entidade_pk ON zepra_ven__entidade (ID_ENTIDADE);
CREATE UNIQUE INDEX zepra_ven__ordem_venda_pk ON zepra_ven__ordem_venda (ID_ORDEM_VENDA);
CREATE INDEX zepra_ven__ordem_venda_i1 ON zepra_ven__ordem_venda (CODIGO_EMPRESA);
CREATE UNIQUE INDEX zepra_ven__recepcao_produto_pk ON zepra_ven__recepcao_produto (ID_RECEPCAO_PRODUTO);
CREATE UNIQUE INDEX zepra_ven__item_recepcao_produto_pk
  ON zepra_ven__item_recepcao_produto (ID_ITEM_RECEPCAO_PRODUTO);
CREATE UNIQUE INDEX zepra_ven__sif_pk ON zepra_ven__sif (CODIGO_SIF);
CREATE UNIQUE INDEX zepra_mat__almoxarifado_pk ON zepra_mat__almoxarifado (CODIGO_ALMOXARIFADO);
CREATE INDEX zepra_mat__almoxarifado_i1 ON zepra_mat__almoxarifado (CODIGO_EMPRESA);
CREATE UNIQUE INDEX zepra_mat__camara_pk ON zepra_mat__camara (ID_CAMARA);
CREATE UNIQUE INDEX zepra_mat__camara_uk ON zepra_mat__camara (CODIGO_CAMARA);
CREATE UNIQUE INDEX zepra_mat__especie_pk ON zepra_mat__especie (CODIGO_ESPECIE);
CREATE UNIQUE INDEX zepra_pcp__tabela_pcp_pk ON zepra_pcp__tabela_pcp (ID_TABELA_PCP);
CREATE UNIQUE INDEX zepra_pcp__lote_entrada_pk ON zepra_pcp__lote_entrada (NUMERO_CAIXA);
CREATE INDEX zepra_pcp__lote_entrada_i1 ON zepra_pcp__lote_entrada (SEQUENCIAL_PRODUTO);
CREATE INDEX zepra_pcp__lote_entrada_i2 ON zepra_pcp__lote_entrada (CODIGO_ALMOXARIFADO);
CREATE INDEX zepra_pcp__lote_entrada_i3 ON zepra_pcp__lote_entrada (DATA_MOVIMENTACAO_SAIDA, DATA_PRODUCAO);
-- The boxes still in stock, with every column the stock queries read: its size follows the stock on hand,
-- not the history, and the stock query never touches the table itself. Warehouse then product first, so a
-- warehouse's stock comes out already grouped by product.
CREATE INDEX zepra_pcp__lote_entrada_estoque ON zepra_pcp__lote_entrada (
  CODIGO_ALMOXARIFADO, SEQUENCIAL_PRODUTO, ID_CAMARA, PESO, QUANTIDADE, TIPO, BLOQUEADO, DATA_PRODUCAO, CODIGO_SIF,
  ID_ORDEM_VENDA, ESPECIE_MOVIMENTO, ID_ITEM_RECEPCAO_PRODUTO, ID_TABELA_PCP, NUMERO_CAIXA, EXPEDIDO, CANCELADO)
  WHERE EXPEDIDO = 0 AND CANCELADO = 0;
-- Boxes whose shipped or cancelled flag was never written count as in stock for the base-date position; the few
-- of them are found here, not by a scan.
CREATE INDEX zepra_pcp__lote_entrada_sem_marca ON zepra_pcp__lote_entrada (NUMERO_CAIXA)
  WHERE EXPEDIDO IS NULL OR CANCELADO IS NULL;
CREATE UNIQUE INDEX zepra_cst__custo_produto_acabado_pk ON zepra_cst__custo_produto_acabado (SEQUENCIAL_PRODUTO);
)SQL";

} // namespace

// sqlite3_exec takes the statements from left to right and stops at the first that fails. Outside
// a transaction, the ones before it stay in effect, so a SchemaError does not mean the database is
// unchanged. No callback is given, so rows produced by a query are dropped, and values cannot be
// bound: whatever a statement needs must already be in its text. An empty text succeeds and does
// nothing.
void execute(sqlite3* db, const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        // SQLite can leave message null, for instance when it has no memory for it, and the
        // connection's last error then stands in. The text is copied into a std::string here
        // because the next line releases SQLite's buffer.
        std::string text = message ? message : sqlite3_errmsg(db);
        // The buffer belongs to the caller of sqlite3_exec and must be freed before the throw, or
        // it would leak. Freeing null does nothing.
        sqlite3_free(message);
        throw SchemaError(text);
    }
}

// Needs a database without these objects: on a second run the first statement, CREATE TABLE
// zdb_roles, already fails. Besides creating tables, it fills zdb_routine_joins with its three
// rows, so that table is not empty afterwards. A failure part of the way leaves the earlier tables
// in place unless the caller has opened a transaction around the call.
void createSchema(sqlite3* db) {
    execute(db, kTables);
    // SQLite looks up a view's tables and columns when the view is queried, not when it is
    // created. A wrong column name in kViews would therefore pass here and show up only in the
    // first query that reads the view.
    execute(db, kViews);
}

// Run it after createSchema, since an index needs its table. Loading rows first saves updating the
// indexes for each row, but moves the duplicate check to this point: two boxes with the same
// NUMERO_CAIXA make the call fail at zepra_pcp__lote_entrada_pk, with the indexes listed before it
// already built. A second call fails on the first index name.
void createIndexes(sqlite3* db) { execute(db, kIndexes); }

// installServerRoutines calls this before registering its functions, whose statements read and
// write these tables. Repeating it keeps the rows already there; closing the connection discards
// them. The unique index on the base-date table means each box may be inserted once, so the three
// UNION ALL parts of baseDatePositionSql must not overlap: both flags 0, a NULL flag with no other
// value than 0, or a flag that is set. The accounting errors still pending are not among these
// tables: they stay in the file, and only the copied inconsistencies are private.
void createSessionTables(sqlite3* db) { execute(db, kSessionTables); }

} // namespace suitedb
