-- The server routines of the suite in PL/pgSQL. Errors are raised with the suite's "ORA-nnnnn: ..." texts,
-- so the engine and PKG_ERRO.MENSAGEM_ERRO treat them as on any other server of the suite.

-- SYSDATE: the server clock plus the offset kept in zdb.server_settings, to the second.
CREATE OR REPLACE FUNCTION zdb.sysdate() RETURNS timestamp(0) LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT date_trunc('second', statement_timestamp()::timestamp
         + make_interval(secs => coalesce((SELECT VALUE::double precision FROM zdb.server_settings
                                           WHERE NAME = 'CLOCK_OFFSET_SECONDS'), 0)))::timestamp(0)
$$;

-- SET ROLE ... IDENTIFIED BY, in two steps, so that nothing that travels opens the role again: not even a
-- server that logs every statement with its parameters keeps the password or a stand-in for it.
-- zdb.role_challenge() gives this session a fresh random challenge; zdb.set_role(role, answer) takes
-- sha256(challenge || key), both in lower-case hex, once, from this session only. The server keeps the role's
-- verifier, "pbkdf2-sha256$ITERATIONS$SALT$KEY" (PBKDF2-HMAC-SHA-256 of the password, salted), which only
-- these functions read; zdb.role_parameters(role) gives a client what it needs to derive the key from the
-- password, and never the key. A server made before keeps a bare SHA-256 hex digest, which is then the key.
-- The password never appears in an error.
--
-- The challenge lives in a temporary table of the session's own, made by these functions and so owned by
-- their owner: the login user can neither read nor change it, no other session sees it, and it ends with the
-- session. Each call of zdb.set_role draws from a temporary sequence beside it, and a challenge answers only
-- the first draw after it was given: a wrong answer spends it too, and rolling the transaction back gives no
-- second guess (a sequence never goes back).

-- Whether this session holds the challenge's table and sequence as zdb.role_challenge() made them: in its
-- own temporary schema, owned by the functions' owner (only that owner, or a superuser, can make such).
CREATE OR REPLACE FUNCTION zdb.role_challenge_held() RETURNS boolean
LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS $$
  SELECT count(*) = 2 FROM pg_class c
   WHERE c.relnamespace = pg_my_temp_schema() AND c.relname IN ('zdb_role_challenge', 'zdb_role_attempt')
     AND c.relowner = (SELECT r.oid FROM pg_roles r WHERE r.rolname = current_user)
$$;

CREATE OR REPLACE FUNCTION zdb.role_challenge() RETURNS text
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  challenge text := replace(gen_random_uuid()::text || gen_random_uuid()::text, '-', '');
BEGIN
  IF to_regclass('pg_temp.zdb_role_challenge') IS NULL THEN
    CREATE TEMP TABLE zdb_role_challenge (CHALLENGE text NOT NULL, ATTEMPT bigint NOT NULL);
  END IF;
  IF to_regclass('pg_temp.zdb_role_attempt') IS NULL THEN
    CREATE TEMP SEQUENCE zdb_role_attempt;
  END IF;
  IF NOT zdb.role_challenge_held() THEN
    RAISE EXCEPTION USING MESSAGE =
      'ORA-01031: insufficient privileges (this session''s role challenge was not made by the server)';
  END IF;
  DELETE FROM pg_temp.zdb_role_challenge;
  INSERT INTO pg_temp.zdb_role_challenge VALUES (challenge, nextval('pg_temp.zdb_role_attempt'));
  RETURN challenge;
END
$$;

-- The parameters of ROLE_NAME's verifier ("pbkdf2-sha256$ITERATIONS$SALT"), '' for a bare digest or a role
-- that does not exist: a salt is no secret, the key stays here.
CREATE OR REPLACE FUNCTION zdb.role_parameters(role_name text) RETURNS text
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  SELECT coalesce((SELECT CASE WHEN split_part(r.PASSWORD_SHA256, '$', 1) = 'pbkdf2-sha256'
                               THEN array_to_string((string_to_array(r.PASSWORD_SHA256, '$'))[1:3], '$')
                               ELSE '' END
                     FROM zdb.roles r WHERE r.NAME = upper(role_name)), '')
$$;

-- Gives the server's role to set.
CREATE OR REPLACE FUNCTION zdb.set_role(role_name text, answer text) RETURNS text
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  wanted text := upper(role_name);
  stored text;
  challenge text;
  issued bigint;
BEGIN
  IF zdb.role_challenge_held() THEN
    SELECT c.CHALLENGE, c.ATTEMPT INTO challenge, issued FROM pg_temp.zdb_role_challenge c;
    -- any answer spends the challenge, whatever becomes of this transaction
    IF nextval('pg_temp.zdb_role_attempt') <> issued + 1 THEN challenge := NULL; END IF;
  END IF;
  SELECT r.PASSWORD_SHA256 INTO stored FROM zdb.roles r WHERE r.NAME = wanted;
  IF NOT FOUND THEN
    RAISE EXCEPTION USING MESSAGE = format('ORA-01919: role ''%s'' does not exist', wanted);
  END IF;
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = lower(wanted))
     OR NOT pg_has_role(session_user, lower(wanted), 'MEMBER') THEN
    RAISE EXCEPTION USING MESSAGE = format('ORA-01924: role ''%s'' not granted or does not exist', wanted);
  END IF;
  IF challenge IS NULL OR answer IS NULL
     OR encode(sha256(convert_to(challenge || lower(CASE WHEN split_part(stored, '$', 1) = 'pbkdf2-sha256'
                                                         THEN split_part(stored, '$', 4) ELSE stored END),
                                 'UTF8')), 'hex') <> lower(answer) THEN
    RAISE EXCEPTION USING MESSAGE = format('ORA-01979: missing or invalid password for role ''%s''', wanted);
  END IF;
  RETURN lower(wanted);
END
$$;
REVOKE ALL ON TABLE zdb.roles FROM PUBLIC;
-- Only the application role's members take it. PostgreSQL 15 lets a NOINHERIT member use no right of the
-- role before SET ROLE, so the grants go to each member (grants.sql), none to PUBLIC.
REVOKE ALL ON FUNCTION zdb.role_challenge(), zdb.role_parameters(text), zdb.set_role(text, text),
  zdb.role_challenge_held() FROM PUBLIC;

-- Creates this session's private objects (once per session) and names them for the engine. The login
-- user owns them; the application role gets its rights on them, as it has on the shared tables.
CREATE OR REPLACE FUNCTION zdb.session_start() RETURNS TABLE (oracle_name text, local_name text)
LANGUAGE plpgsql AS $$
BEGIN
  IF to_regclass('pg_temp.zepra_session') IS NULL THEN
    CREATE TEMP TABLE zepra_session (
      NAME varchar(100) COLLATE "C", C_VALUE varchar(4000) COLLATE "C", N_VALUE numeric);
    CREATE INDEX zepra_session_i1 ON pg_temp.zepra_session (NAME);
    CREATE TEMP TABLE clausula_in (
      CHAVE numeric, NUMERO numeric, DATA timestamp(0), CARACTER varchar(4000) COLLATE "C");
    CREATE INDEX clausula_in_i1 ON pg_temp.clausula_in (CHAVE);
    CREATE TEMP TABLE estoque_data_base (
      NUMERO_CAIXA numeric NOT NULL, CODIGO_ALMOXARIFADO numeric, DATA_BASE timestamp(0), CANCELADO numeric,
      EXPEDIDO numeric, BLOQUEADO numeric);
    CREATE UNIQUE INDEX estoque_data_base_pk ON pg_temp.estoque_data_base (NUMERO_CAIXA);
    CREATE TEMP TABLE inconsistencia_contabilizacao (
      CODIGO_EMPRESA numeric, DATA timestamp(0), CHAVE numeric, ESPECIE varchar(30) COLLATE "C",
      DOCUMENTO varchar(30) COLLATE "C", DESCRICAO_ERRO varchar(4000) COLLATE "C");
    -- The invoker's rights apply, so the application role reads the boxes, not the login user.
    CREATE TEMP VIEW v_posicao_etiqueta_dbase WITH (security_invoker = true) AS
    SELECT E.ID_CAMARA, P.SEQUENCIAL_LINHA, P.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO,
           P.DESCRICAO DESCRICAO_PRODUTO, E.PESO, E.QUANTIDADE, E.NUMERO_CAIXA, E.ID_ITEM_RECEPCAO_PRODUTO,
           E.ID_TABELA_PCP, D.CODIGO_ALMOXARIFADO, D.CANCELADO, D.EXPEDIDO, D.BLOQUEADO, E.TIPO,
           P.TIPO_CLASSIFICACAO, E.DATA_PRODUCAO, E.CODIGO_SIF, E.ID_ORDEM_VENDA, E.ESPECIE_MOVIMENTO,
           P.ID_TIPO_CONSERVACAO, D.DATA_BASE
      FROM pg_temp.estoque_data_base D
      JOIN zepra_pcp.lote_entrada E ON E.NUMERO_CAIXA = D.NUMERO_CAIXA
      JOIN zepra_ven.produto P ON P.SEQUENCIAL_PRODUTO = E.SEQUENCIAL_PRODUTO;
    IF EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'zepra_user') THEN
      GRANT SELECT, INSERT, UPDATE, DELETE, TRUNCATE ON pg_temp.zepra_session, pg_temp.clausula_in,
        pg_temp.estoque_data_base, pg_temp.inconsistencia_contabilizacao TO zepra_user;
      GRANT SELECT ON pg_temp.v_posicao_etiqueta_dbase TO zepra_user;
    END IF;
  END IF;
  RETURN QUERY SELECT o.ORACLE_NAME, o.LOCAL_NAME FROM zdb.session_objects o ORDER BY 1;
END
$$;

-- Text read as a number with the session's NLS numeric characters; '' and NULL are NULL.
CREATE OR REPLACE FUNCTION zdb.nls_number(t text) RETURNS numeric
LANGUAGE plpgsql STABLE PARALLEL SAFE AS $$
DECLARE
  s text := btrim(t, E' \t\n\r');
  dec text := left(coalesce(nullif(current_setting('zdb.nls_numeric_characters', true), ''), '.,'), 1);
BEGIN
  IF s IS NULL OR s = '' THEN RETURN NULL; END IF;
  IF dec <> '.' THEN
    IF strpos(s, '.') > 0 THEN RAISE EXCEPTION USING MESSAGE = 'ORA-01722: invalid number'; END IF;
    s := replace(s, dec, '.');
  END IF;
  IF s !~ '^[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?$' THEN
    RAISE EXCEPTION USING MESSAGE = 'ORA-01722: invalid number';
  END IF;
  RETURN s::numeric;
END
$$;

-- Text read as a date with the session's NLS date format (DD/MM/YYYY, or DD-MON-RR before the suite
-- sets it), an optional time of day after a blank.
CREATE OR REPLACE FUNCTION zdb.nls_date(t text) RETURNS timestamp(0)
LANGUAGE plpgsql STABLE PARALLEL SAFE AS $$
DECLARE
  s text := btrim(t);
  slashes boolean := strpos(coalesce(current_setting('zdb.nls_date_format', true), ''), '/') > 0;
  m text[];
  d date;
  tm interval := interval '0';
  y int;
BEGIN
  IF s IS NULL OR s = '' THEN RETURN NULL; END IF;
  IF slashes THEN
    m := regexp_match(s, '^([0-9]{1,2})/([0-9]{1,2})/([0-9]{4})(?: +([0-9]{1,2}):([0-9]{2})(?::([0-9]{2}))?)?$');
  ELSE
    m := regexp_match(upper(s), '^([0-9]{1,2})-([A-Z]{3})-([0-9]{2}|[0-9]{4})(?: +([0-9]{1,2}):([0-9]{2})(?::([0-9]{2}))?)?$');
    IF m IS NOT NULL THEN
      m[2] := array_position(ARRAY['JAN','FEB','MAR','APR','MAY','JUN','JUL','AUG','SEP','OCT','NOV','DEC'], m[2])::text;
      IF length(m[3]) = 2 THEN
        -- RR: years 00-49 are this century's, 50-99 the last one's.
        y := m[3]::int;
        m[3] := (CASE WHEN y < 50 THEN 2000 + y ELSE 1900 + y END)::text;
      END IF;
    END IF;
  END IF;
  IF m IS NULL OR m[2] IS NULL THEN
    RAISE EXCEPTION USING MESSAGE = 'ORA-01858: a non-numeric character was found where a numeric was expected';
  END IF;
  BEGIN
    d := make_date(m[3]::int, m[2]::int, m[1]::int);
    IF m[4] IS NOT NULL THEN
      tm := make_interval(hours => m[4]::int, mins => m[5]::int, secs => coalesce(m[6], '0')::int);
      IF m[4]::int > 23 OR m[5]::int > 59 OR coalesce(m[6], '0')::int > 59 THEN RAISE EXCEPTION 'range'; END IF;
    END IF;
  EXCEPTION WHEN OTHERS THEN
    RAISE EXCEPTION USING MESSAGE = 'ORA-01847: day of month must be between 1 and last day of month';
  END;
  RETURN d + tm;
END
$$;

-- ZEPRA.SET_NLS_PARAMETERS: the suite's Brazilian formats for this session.
CREATE FUNCTION zepra.set_nls_parameters() RETURNS void LANGUAGE sql AS $$
  SELECT set_config('zdb.nls_numeric_characters', ',.', false), set_config('zdb.nls_date_format', 'DD/MM/YYYY', false);
$$;

-- ZEPRA.PKG_ZEPRA.SET_EMPRESA / GET_EMPRESA: the session's current company (NULL before any).
CREATE FUNCTION zepra.pkg_zepra__set_empresa(codigo numeric) RETURNS void LANGUAGE sql AS $$
  SELECT set_config('zepra.empresa', coalesce(codigo::text, ''), false);
$$;
CREATE FUNCTION zepra.pkg_zepra__get_empresa() RETURNS numeric LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT nullif(current_setting('zepra.empresa', true), '')::numeric;
$$;

-- The session's user as USER gives it: the login, upper case. No setting makes a user someone else.
CREATE FUNCTION zepra.usuario() RETURNS text LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT upper(session_user::text);
$$;

-- ZEPRA.PERMISSAO_EMPRESA(codigo): 1 when the session's user may see the company, else 0.
CREATE FUNCTION zepra.permissao_empresa(codigo numeric) RETURNS numeric LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN EXISTS (SELECT 1 FROM zepra.usuario_empresa
                            WHERE USUARIO = zepra.usuario() AND CODIGO_EMPRESA = codigo)
              THEN 1 ELSE 0 END::numeric;
$$;

-- ZEPRA_CST.PKG_INDUSTRIALIZADO.VALOR_PRODUTO_ACABADO_KG_CX(numero_caixa): value per kg of the box's
-- product, NULL for an unknown box or a product without cost.
CREATE FUNCTION zepra_cst.pkg_industrializado__valor_produto_acabado_kg_cx(numero_caixa numeric) RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT C.VALOR_KG
    FROM zepra_cst.custo_produto_acabado C
   WHERE C.SEQUENCIAL_PRODUTO = (SELECT E.SEQUENCIAL_PRODUTO FROM zepra_pcp.lote_entrada E
                                  WHERE E.NUMERO_CAIXA = $1);
$$;

-- ZEPRA_PCP.PKG_LOTE_ENTRADA_DTBASE.GERAR_ESTOQUE_DATA_BASE(almoxarifado, data_base): replaces this
-- session's base-date position with the boxes in stock at the end of the base day, in that warehouse
-- (0: all). A box was in stock when it was produced by then and had not yet left: neither shipped nor
-- cancelled, or its exit date falls after the base day. Its flags are written as they stood then.
CREATE FUNCTION zepra_pcp.pkg_lote_entrada_dtbase__gerar_estoque_data_base(almoxarifado numeric, data_base timestamp)
RETURNS void LANGUAGE plpgsql AS $$
DECLARE
  end_of_day timestamp := date_trunc('day', data_base) + interval '1 day';
BEGIN
  IF data_base IS NULL THEN RAISE EXCEPTION USING MESSAGE = 'ORA-20001: Data base não informada.'; END IF;
  IF almoxarifado IS NULL THEN RAISE EXCEPTION USING MESSAGE = 'ORA-20002: Almoxarifado não informado.'; END IF;
  PERFORM zdb.session_start();
  TRUNCATE pg_temp.estoque_data_base;
  -- Three disjoint parts, each through its own index: the boxes in stock now, those whose flags were never
  -- written, and those that left after the base day; never the whole history.
  INSERT INTO pg_temp.estoque_data_base (NUMERO_CAIXA, CODIGO_ALMOXARIFADO, DATA_BASE, CANCELADO, EXPEDIDO, BLOQUEADO)
  SELECT L.NUMERO_CAIXA, L.CODIGO_ALMOXARIFADO, data_base, 0, 0, L.BLOQUEADO
    FROM zepra_pcp.lote_entrada L
   WHERE L.EXPEDIDO = 0 AND L.CANCELADO = 0 AND L.DATA_PRODUCAO < end_of_day
     AND (almoxarifado = 0 OR L.CODIGO_ALMOXARIFADO = almoxarifado)
  UNION ALL
  SELECT L.NUMERO_CAIXA, L.CODIGO_ALMOXARIFADO, data_base, 0, 0, L.BLOQUEADO
    FROM zepra_pcp.lote_entrada L
   WHERE (L.EXPEDIDO IS NULL OR L.CANCELADO IS NULL)
     AND coalesce(L.EXPEDIDO, 0) = 0 AND coalesce(L.CANCELADO, 0) = 0 AND L.DATA_PRODUCAO < end_of_day
     AND (almoxarifado = 0 OR L.CODIGO_ALMOXARIFADO = almoxarifado)
  UNION ALL
  SELECT L.NUMERO_CAIXA, L.CODIGO_ALMOXARIFADO, data_base, 0, 0, L.BLOQUEADO
    FROM zepra_pcp.lote_entrada L
   WHERE L.DATA_MOVIMENTACAO_SAIDA >= end_of_day
     AND NOT (coalesce(L.EXPEDIDO, 0) = 0 AND coalesce(L.CANCELADO, 0) = 0) AND L.DATA_PRODUCAO < end_of_day
     AND (almoxarifado = 0 OR L.CODIGO_ALMOXARIFADO = almoxarifado);
  -- Temporary tables get no automatic statistics. Only their owner (the login user) may gather them;
  -- under the application role the planner still sees the table's size.
  IF EXISTS (SELECT 1 FROM pg_class WHERE oid = 'pg_temp.estoque_data_base'::regclass
              AND relowner = (SELECT oid FROM pg_roles WHERE rolname = current_user)) THEN
    ANALYZE pg_temp.estoque_data_base;
  END IF;
END
$$;

-- Oracle reads a text argument where a number or a date is declared with the session's NLS settings; these
-- give the routines the same for arguments bound as text.
CREATE FUNCTION zepra.pkg_zepra__set_empresa(codigo text) RETURNS void LANGUAGE sql AS $$
  SELECT zepra.pkg_zepra__set_empresa(zdb.nls_number(codigo));
$$;
CREATE FUNCTION zepra.permissao_empresa(codigo text) RETURNS numeric LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT zepra.permissao_empresa(zdb.nls_number(codigo));
$$;
CREATE FUNCTION zepra_cst.pkg_industrializado__valor_produto_acabado_kg_cx(numero_caixa text) RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT zepra_cst.pkg_industrializado__valor_produto_acabado_kg_cx(zdb.nls_number(numero_caixa));
$$;
-- The base date as text: the session's format, or ISO (YYYY-MM-DD[ HH:MI[:SS]]) as the embedded file takes it.
CREATE FUNCTION zepra_pcp.pkg_lote_entrada_dtbase__gerar_estoque_data_base(almoxarifado text, data_base text)
RETURNS void LANGUAGE sql AS $$
  SELECT zepra_pcp.pkg_lote_entrada_dtbase__gerar_estoque_data_base(zdb.nls_number(almoxarifado),
         CASE WHEN data_base ~ '^\s*[0-9]{4}-[0-9]{1,2}-[0-9]{1,2}' THEN btrim(data_base)::timestamp(0)
              ELSE zdb.nls_date(data_base) END);
$$;

-- The accounting errors of the session's company (all companies when none is set) are the ones the
-- package records and resets.
CREATE FUNCTION zepra_fis.pkg_inconsistencia_contabil__escopo() RETURNS numeric LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN zepra.pkg_zepra__get_empresa() > 0 THEN zepra.pkg_zepra__get_empresa() END;
$$;

-- ZEPRA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA: records the pending accounting errors as
-- this session's inconsistencies, each once.
CREATE FUNCTION zepra_fis.pkg_inconsistencia_contabil__grava_inconsistencia() RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
  company numeric := zepra_fis.pkg_inconsistencia_contabil__escopo();
BEGIN
  PERFORM zdb.session_start();
  INSERT INTO pg_temp.inconsistencia_contabilizacao
         (CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO)
  SELECT E.CODIGO_EMPRESA, E.DATA, E.CHAVE, E.ESPECIE, E.DOCUMENTO, E.DESCRICAO_ERRO
    FROM zepra_fis.erro_contabilizacao E
   WHERE (company IS NULL OR E.CODIGO_EMPRESA = company)
     AND NOT EXISTS (SELECT 1 FROM pg_temp.inconsistencia_contabilizacao I
                      WHERE I.CODIGO_EMPRESA IS NOT DISTINCT FROM E.CODIGO_EMPRESA
                        AND I.DATA IS NOT DISTINCT FROM E.DATA AND I.CHAVE IS NOT DISTINCT FROM E.CHAVE
                        AND I.ESPECIE IS NOT DISTINCT FROM E.ESPECIE
                        AND I.DOCUMENTO IS NOT DISTINCT FROM E.DOCUMENTO
                        AND I.DESCRICAO_ERRO IS NOT DISTINCT FROM E.DESCRICAO_ERRO)
   ORDER BY E.ctid;
END
$$;

-- ZEPRA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA: the pending errors have been reported;
-- clears them for the same company scope.
CREATE FUNCTION zepra_fis.pkg_inconsistencia_contabil__zera_inconsistencia() RETURNS void
LANGUAGE sql AS $$
  DELETE FROM zepra_fis.erro_contabilizacao
   WHERE zepra_fis.pkg_inconsistencia_contabil__escopo() IS NULL
      OR CODIGO_EMPRESA = zepra_fis.pkg_inconsistencia_contabil__escopo();
$$;

-- ZEPRA.PKG_ERRO.MENSAGEM_ERRO(texto): the text the user reads for a raw error message, from the
-- suite's ORA texts, the embedded engine's and the PostgreSQL server's alike.
CREATE FUNCTION zepra.pkg_erro__nome_oracle(stored text) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  -- "zepra_ven__linha" is how the embedded file stores ZEPRA_VEN.LINHA; the user knows the Oracle name.
  SELECT upper(CASE WHEN strpos(stored, '__') > 0
                    THEN overlay(stored PLACING '.' FROM strpos(stored, '__') FOR 2) ELSE stored END);
$$;

CREATE FUNCTION zepra.pkg_erro__mensagem_erro(texto text) RETURNS text
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
  raw text := texto;
  l text := lower(texto);
  rest text;
  cut int;
  at int;
  open_at int;
  kind text[];
  m text[];
  kinds text[][] := ARRAY[
    ARRAY['''' || ' is not a valid integer value', '''' || ' não é um número inteiro válido.'],
    ARRAY['''' || ' is not a valid floating point value', '''' || ' não é um número válido.'],
    ARRAY['''' || ' is not a valid date and time', '''' || ' não é uma data e hora válida.'],
    ARRAY['''' || ' is not a valid date', '''' || ' não é uma data válida.']];
BEGIN
  IF raw IS NULL THEN RETURN NULL; END IF;

  -- Application errors raised by server routines carry the user's text after the code, up to the next
  -- line or the next error code of the stack.
  rest := substring(raw FROM 'ORA-20[0-9]{3}:(.+)$');
  IF rest IS NOT NULL THEN
    rest := ltrim(rest, ' ');
    cut := strpos(rest, E'\n');
    at := strpos(rest, ' ORA-');
    IF at > 0 AND (cut = 0 OR at < cut) THEN cut := at; END IF;
    IF cut > 0 THEN rest := left(rest, cut - 1); END IF;
    RETURN regexp_replace(rest, '[ \t\n\r\v\f]+$', '');
  END IF;

  -- "'abc' is not a valid integer value": the platform's conversion errors.
  FOR i IN 1 .. array_length(kinds, 1) LOOP
    at := strpos(raw, kinds[i][1]);
    IF at > 1 THEN
      open_at := strpos(reverse(left(raw, at - 1)), '''');
      IF open_at > 0 THEN
        open_at := at - open_at; -- position of the opening quote
        RETURN '''' || substr(raw, open_at + 1, at - open_at - 1) || kinds[i][2];
      END IF;
    END IF;
  END LOOP;

  IF l ~ '(ora-01722|invalid number|invalid input syntax for type (numeric|integer|bigint|double precision|real|smallint))' THEN
    RETURN 'Número inválido: um valor informado não pôde ser convertido em número.';
  END IF;
  IF l ~ '(ora-01476|divisor is equal to zero|division by zero)' THEN
    RETURN 'Divisão por zero: um total usado como divisor é zero. Verifique os dados selecionados.';
  END IF;
  IF l ~ '(ora-03113|ora-03114|ora-03135|ora-12541|ora-12170|connection lost|lost connection|not connected|connection is closed|connection closed|server closed the connection|terminating connection|no connection to the server|could not connect to server|connection refused|connection to server .* failed)' THEN
    RETURN 'A conexão com o banco de dados foi perdida. Feche o sistema e conecte-se novamente.';
  END IF;
  at := strpos(l, 'no such table: ');
  IF at > 0 THEN
    RETURN 'Tabela ou visão inexistente no banco de dados: '
           || zepra.pkg_erro__nome_oracle(substring(substr(raw, at + 15) FROM '^[^ \t\n\r\v\f]*')) || '.';
  END IF;
  at := strpos(l, 'no such function: ');
  IF at > 0 THEN
    RETURN 'Rotina inexistente no banco de dados: '
           || zepra.pkg_erro__nome_oracle(substring(substr(raw, at + 18) FROM '^[^ \t\n\r\v\f]*')) || '.';
  END IF;
  m := regexp_match(raw, 'relation "([^"]+)" does not exist');
  IF m IS NOT NULL THEN
    RETURN 'Tabela ou visão inexistente no banco de dados: ' || upper(m[1]) || '.';
  END IF;
  m := regexp_match(raw, 'function ([A-Za-z0-9_."]+)\(.*\) does not exist');
  IF m IS NOT NULL THEN
    RETURN 'Rotina inexistente no banco de dados: ' || zepra.pkg_erro__nome_oracle(replace(m[1], '"', '')) || '.';
  END IF;
  IF l ~ '(ora-00942|table or view does not exist)' THEN
    RETURN 'Tabela ou visão inexistente no banco de dados.';
  END IF;
  IF l ~ '(ora-00001|unique constraint)' THEN
    RETURN 'Registro duplicado: já existe um registro com esta chave.';
  END IF;
  IF l ~ '(ora-01400|not null constraint|violates not-null constraint)' THEN
    RETURN 'Um campo obrigatório não foi informado.';
  END IF;
  RETURN raw;
END
$$;

-- Everyone may find the suite's names (a session creates its private view over them before its role is
-- set); reading and writing the data takes the application role.
GRANT USAGE ON SCHEMA zdb, zepra, zepra_fis, zepra_ven, zepra_mat, zepra_pcp, zepra_cst TO PUBLIC;
GRANT SELECT ON zdb.server_settings, zdb.session_objects, zdb.routine_joins TO PUBLIC;
