// The server routines of the suite database as the report calls them, on every backend of the build:
// the embedded file and, with the test cluster, PostgreSQL.

#include "SuiteStore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace suitedb::test;

namespace {

// Each test runs once per backend kind, the kind arriving as the string parameter. GoogleTest
// builds a new fixture object for every run, so db_ starts empty and no test inherits a database
// object from the one before.
class SuiteBackends : public ::testing::TestWithParam<std::string> {
protected:
    // Opens the database on the first call and returns the same one afterwards. Tests that take
    // two sessions depend on this: both must reach one database, or a check that they are kept
    // apart would prove nothing.
    StoreDatabase& database() {
        if (!db_) db_ = std::make_unique<StoreDatabase>(GetParam());
        return *db_;
    }

private:
    // Owned by the fixture, so it outlives the sessions, which are locals of the test body and are
    // destroyed first.
    std::unique_ptr<StoreDatabase> db_;
};

// The raw message is bound to the question mark, so quotes and line breaks in it need no escaping.
const std::string kMensagem = "SELECT {ZEPRA.PKG_ERRO.MENSAGEM_ERRO}(?)";

} // namespace

// Feeds raw driver and server messages through the routine and compares the whole result. Messages
// of a known kind become a Portuguese user text; those of no known kind must come back unchanged,
// so that nothing is lost for support.
TEST_P(SuiteBackends, EachKindOfErrorMessageGetsItsUserText) {
    auto s = database().session();
    struct Case {
        std::string raw;
        std::string expected;
    };
    // Shared by the six cases that mean a lost or unreachable server, whichever product worded the
    // message.
    const std::string lost = "A conexão com o banco de dados foi perdida. Feche o sistema e conecte-se novamente.";
    const std::string invalidNumber = "Número inválido: um valor informado não pôde ser convertido em número.";
    // Where the raw text names the missing object, the answer names it too, in upper case and with
    // a dot after the schema. In a bare name only the first double underscore becomes a dot:
    // zepra__pkg_x__y gives ZEPRA.PKG_X__Y, while zepra.pkg_x__y(numeric) gives ZEPRA.PKG_X.Y. For
    // ORA-20001 and its like only the application's own text stays, cut before a following
    // ORA-06512 or CONTEXT. ORA-2000 has a digit too few for that rule and ORA-20123: has no text
    // to show, so both pass through whole.
    const Case cases[] = {
        {"ORA-01722: invalid number", invalidNumber},
        {"ORA-01476: divisor is equal to zero",
         "Divisão por zero: um total usado como divisor é zero. Verifique os dados selecionados."},
        {"ERROR:  division by zero",
         "Divisão por zero: um total usado como divisor é zero. Verifique os dados selecionados."},
        {"ORA-00942: table or view does not exist", "Tabela ou visão inexistente no banco de dados."},
        {"no such table: zepra_ven__linha", "Tabela ou visão inexistente no banco de dados: ZEPRA_VEN.LINHA."},
        {"prepare failed: no such table: zepra__v_posicao_etiqueta_dbase (in SELECT)",
         "Tabela ou visão inexistente no banco de dados: ZEPRA.V_POSICAO_ETIQUETA_DBASE."},
        {"ORA-00942: table or view does not exist (relation \"zepra.v_posicao_etiqueta\" does not exist)",
         "Tabela ou visão inexistente no banco de dados: ZEPRA.V_POSICAO_ETIQUETA."},
        {"ERROR:  relation \"zepra_ven.linha\" does not exist\nLINE 1: select * from zepra_ven.linha",
         "Tabela ou visão inexistente no banco de dados: ZEPRA_VEN.LINHA."},
        {"no such function: zepra__pkg_x__y", "Rotina inexistente no banco de dados: ZEPRA.PKG_X__Y."},
        {"ORA-00904: invalid identifier (function zepra.pkg_x__y(numeric) does not exist)",
         "Rotina inexistente no banco de dados: ZEPRA.PKG_X.Y."},
        {"ORA-03113: end-of-file on communication channel", lost},
        {"ORA-03114: not connected to ORACLE", lost},
        {"Database connection lost", lost},
        {"ORA-12541: TNS:no listener", lost},
        {"FATAL:  terminating connection due to administrator command", lost},
        {"server closed the connection unexpectedly\n\tThis probably means the server terminated abnormally", lost},
        {"invalid input syntax for type numeric: \"abc\"", invalidNumber},
        {"'abc' is not a valid integer value", "'abc' não é um número inteiro válido."},
        {"'12,3x' is not a valid floating point value", "'12,3x' não é um número válido."},
        {"'31/02/2025' is not a valid date", "'31/02/2025' não é uma data válida."},
        {"'31/02/2025 10:00' is not a valid date and time", "'31/02/2025 10:00' não é uma data e hora válida."},
        {"ORA-20001: Data base não informada.\nORA-06512: at line 1", "Data base não informada."},
        {"ORA-20999: Contrato bloqueado ORA-06512: at \"ZEPRA.PKG\", line 4", "Contrato bloqueado"},
        {"ERROR:  ORA-20002: Almoxarifado não informado.\nCONTEXT:  PL/pgSQL function", "Almoxarifado não informado."},
        {"ORA-00001: unique constraint (ZEPRA.PK) violated", "Registro duplicado: já existe um registro com esta chave."},
        {"duplicate key value violates unique constraint \"linha_pk\"",
         "Registro duplicado: já existe um registro com esta chave."},
        {"UNIQUE constraint failed: zepra_ven__linha.CODIGO_LINHA",
         "Registro duplicado: já existe um registro com esta chave."},
        {"ORA-01400: cannot insert NULL into (\"ZEPRA\".\"X\".\"Y\")", "Um campo obrigatório não foi informado."},
        {"null value in column \"codigo_linha\" of relation \"linha\" violates not-null constraint",
         "Um campo obrigatório não foi informado."},
        {"ORA-01017: invalid username/password; logon denied", "ORA-01017: invalid username/password; logon denied"},
        {"ORA-12899: value too large for column", "ORA-12899: value too large for column"},
        {"Erro de contabilização CTB_ONLINE", "Erro de contabilização CTB_ONLINE"},
        {"Access violation at address 0040A1B2", "Access violation at address 0040A1B2"},
        {"ORA-2000: not an application error", "ORA-2000: not an application error"},
        {"ORA-20123:", "ORA-20123:"},
    };
    // The raw text is added to a failure, because many cases share one expected text and it alone
    // would not tell them apart.
    for (const Case& k : cases) EXPECT_EQ(s->value(kMensagem, {k.raw}), k.expected) << k.raw;
    // NULL in gives NULL out, not an empty text and not the text of some default kind.
    EXPECT_FALSE(s->value(kMensagem, {std::nullopt}));
}

// Sets a different company in each of two sessions of one database and reads both back, so a value
// held for the whole database would fail.
TEST_P(SuiteBackends, CurrentCompanyIsKeptPerSession) {
    auto a = database().session(), b = database().session();
    // Before the first SET_EMPRESA a session has no company: the answer is NULL, not 0.
    EXPECT_FALSE(a->value("SELECT {ZEPRA.PKG_ZEPRA.GET_EMPRESA}()"));
    // Both sessions write before either reads. Reading a between the two writes would miss b
    // overwriting its value.
    a->exec("SELECT {ZEPRA.PKG_ZEPRA.SET_EMPRESA}(?)", {"2"});
    b->exec("SELECT {ZEPRA.PKG_ZEPRA.SET_EMPRESA}(?)", {"3"});
    EXPECT_EQ(a->number("SELECT {ZEPRA.PKG_ZEPRA.GET_EMPRESA}()"), 2);
    EXPECT_EQ(b->number("SELECT {ZEPRA.PKG_ZEPRA.GET_EMPRESA}()"), 3);
    // Setting NULL takes the company away again, and only here: b must still answer 3 below.
    a->exec("SELECT {ZEPRA.PKG_ZEPRA.SET_EMPRESA}(?)", {std::nullopt});
    EXPECT_FALSE(a->value("SELECT {ZEPRA.PKG_ZEPRA.GET_EMPRESA}()"));
    EXPECT_EQ(b->number("SELECT {ZEPRA.PKG_ZEPRA.GET_EMPRESA}()"), 3);
}

// Checks the permission function by direct calls for several users, then as a filter inside a
// query.
TEST_P(SuiteBackends, CompanyPermissionFollowsTheSessionUser) {
    struct Case {
        const char* user;
        Cell code;
        double expected;
    };
    // The answer is 1 or 0 and never NULL in these cases: an unknown company (99), a NULL code and
    // a user without grants all give 0. Company 4 tells the users apart, since ZEPRA_ADMIN may see
    // it and ZEPRA_DEMO may not.
    const Case cases[] = {
        {"ZEPRA_DEMO", "1", 1},  {"ZEPRA_DEMO", "3", 1},  {"ZEPRA_DEMO", "4", 0},
        {"ZEPRA_DEMO", "99", 0}, {"ZEPRA_DEMO", {}, 0},   {"ZEPRA_ADMIN", "4", 1},
        {"SOMEONE", "1", 0},
    };
    for (const Case& k : cases) {
        // The user is fixed when the session is opened, so each case needs a session of its own.
        auto s = database().session(k.user);
        EXPECT_EQ(s->number("SELECT {ZEPRA.PERMISSAO_EMPRESA}(?)", {k.code}), k.expected)
            << k.user << " " << k.code.value_or("NULL");
    }
    // Opened without a user name, so the session's default user applies. As a filter the function
    // takes its argument from each row, and company 4 must drop out of the result.
    auto s = database().session();
    EXPECT_EQ(s->rows("SELECT CODIGO_EMPRESA FROM {ZEPRA_FIS.EMPRESA} WHERE {ZEPRA.PERMISSAO_EMPRESA}(CODIGO_EMPRESA) = 1 "
                      "ORDER BY 1"),
              (Rows{{"1"}, {"2"}, {"3"}}));
}

// Compares the cost function with the cost table on the boxes whose number divides by seven, a
// sample that limits the calls. The query selects the mismatches, so an empty result is the pass.
TEST_P(SuiteBackends, CostOfEveryBoxEqualsItsProductsCost) {
    auto s = database().session();
    // The mismatch test has two parts because a comparison with NULL yields NULL, which WHERE
    // treats as no match. Comparing the two IS NULL results first catches a cost present on one
    // side only; the plain inequality then handles two real values. The LEFT JOIN keeps boxes
    // whose product has no cost row, which an inner join would silently leave out.
    const Rows wrong = s->rows(
        "SELECT E.NUMERO_CAIXA FROM {ZEPRA_PCP.LOTE_ENTRADA} E "
        "LEFT JOIN {ZEPRA_CST.CUSTO_PRODUTO_ACABADO} C ON C.SEQUENCIAL_PRODUTO = E.SEQUENCIAL_PRODUTO "
        "WHERE E.NUMERO_CAIXA % 7 = 0 AND (({ZEPRA_CST.PKG_INDUSTRIALIZADO.VALOR_PRODUTO_ACABADO_KG_CX}(E.NUMERO_CAIXA) "
        "IS NULL) <> (C.VALOR_KG IS NULL) "
        "OR {ZEPRA_CST.PKG_INDUSTRIALIZADO.VALOR_PRODUTO_ACABADO_KG_CX}(E.NUMERO_CAIXA) <> C.VALOR_KG)");
    // The streamed part is evaluated only when the check fails, so front() is not reached on an
    // empty result.
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " boxes, first " << wrong.front()[0].value_or("");
    // Box 1 must give NULL, not zero and not an error.
    EXPECT_FALSE(s->value("SELECT {ZEPRA_CST.PKG_INDUSTRIALIZADO.VALOR_PRODUTO_ACABADO_KG_CX}(?)", {"1"}));
    // Products with and without cost both occur, so the check above compares both kinds.
    EXPECT_GT(s->number("SELECT count(*) FROM {ZEPRA_PCP.LOTE_ENTRADA} E LEFT JOIN {ZEPRA_CST.CUSTO_PRODUTO_ACABADO} C "
                        "ON C.SEQUENCIAL_PRODUTO = E.SEQUENCIAL_PRODUTO WHERE C.VALOR_KG IS NULL AND E.NUMERO_CAIXA % 7 = 0"),
              0);
}

// Builds the stock position for a warehouse and base date, then compares it with a count worked
// out here directly from the boxes. Afterwards it checks that refused calls leave the last
// position as it was.
TEST_P(SuiteBackends, BaseDatePositionHoldsTheBoxesInStockAtTheEndOfTheDay) {
    auto s = database().session();
    // The dayAfter field is the first day outside the position, and warehouse 0 selects all
    // warehouses.
    struct Case {
        const char* warehouse;
        const char* baseDate;
        const char* dayAfter;
    };
    const Case cases[] = {{"202", "2025-06-30 18:45:00", "2025-07-01"},
                          {"0", "2024-12-31 00:00:00", "2025-01-01"},
                          {"101", "2025-03-31 10:30:00", "2025-04-01"}};
    for (const Case& k : cases) {
        // Each call must replace the position of the call before. Rows left over from an earlier
        // case would make the counts below too high.
        s->exec("SELECT {ZEPRA_PCP.PKG_LOTE_ENTRADA_DTBASE.GERAR_ESTOQUE_DATA_BASE}(?, ?)", {k.warehouse, k.baseDate});
        // The limit is the midnight after the base day, whatever time the base date carries. For
        // 2025-06-30 18:45:00 it is 2025-07-01 00:00:00, so a box produced at 23:00 on 30 June
        // still counts.
        const std::string end = s->date(std::string(k.dayAfter) + " 00:00:00");
        // A box counts if it was produced before the limit and is either still in stock now or
        // left at or after the limit. The values are bound by position, which is why the warehouse
        // and the limit each appear twice.
        const double expected = s->number(
            "SELECT count(*) FROM {ZEPRA_PCP.LOTE_ENTRADA} WHERE DATA_PRODUCAO < ? AND (CAST(? AS INTEGER) = 0 OR CODIGO_ALMOXARIFADO = ?) "
            "AND ((EXPEDIDO = 0 AND CANCELADO = 0) OR DATA_MOVIMENTACAO_SAIDA >= ?)",
            {end, k.warehouse, k.warehouse, end});
        // Guards the comparison that follows: with no boxes at all, an empty position would match
        // as 0 equals 0.
        EXPECT_GT(expected, 0) << k.baseDate;
        EXPECT_EQ(s->number("SELECT count(*) FROM {ZEPRA.V_POSICAO_ETIQUETA_DBASE}"), expected) << k.baseDate;
        // Rows must show the state of the base day, so a box shipped since then still reads as not
        // shipped. DATA_BASE keeps the time that was passed in, although the stock limit ignores
        // it.
        EXPECT_EQ(s->number("SELECT count(*) FROM {ZEPRA.V_POSICAO_ETIQUETA_DBASE} "
                            "WHERE EXPEDIDO <> 0 OR CANCELADO <> 0 OR DATA_PRODUCAO >= ? OR DATA_BASE <> ?",
                            {end, s->date(k.baseDate)}),
                  0)
            << k.baseDate;
    }
    // Boxes shipped after the (last) base day count as in stock then.
    EXPECT_GT(s->number("SELECT count(*) FROM {ZEPRA.V_POSICAO_ETIQUETA_DBASE} D JOIN {ZEPRA_PCP.LOTE_ENTRADA} E "
                        "ON E.NUMERO_CAIXA = D.NUMERO_CAIXA WHERE E.EXPEDIDO = 1"),
              0);
    // The size of the position left by the last case, warehouse 101 at the end of March 2025.
    const double kept = s->number("SELECT count(*) FROM {ZEPRA.V_POSICAO_ETIQUETA_DBASE}");
    const struct {
        Cell warehouse;
        Cell date;
        const char* message;
    } refused[] = {{"101", {}, "ORA-20001: Data base não informada."}, {{}, "2025-01-01", "ORA-20002: Almoxarifado não informado."}};
    for (const auto& r : refused) {
        // The message is searched for, not compared whole, because a backend may put its own text
        // around it. The ASSERT must come first, since the next check reads the error.
        const auto e = s->error("SELECT {ZEPRA_PCP.PKG_LOTE_ENTRADA_DTBASE.GERAR_ESTOQUE_DATA_BASE}(?, ?)", {r.warehouse, r.date});
        ASSERT_TRUE(e) << r.message;
        EXPECT_NE(e->find(r.message), std::string::npos) << *e;
        EXPECT_EQ(s->number("SELECT count(*) FROM {ZEPRA.V_POSICAO_ETIQUETA_DBASE}"), kept);
    }
}

// Follows one session through recording, recording again and resetting, first for company 1 and
// then for company 0. The steps build on each other: the last expectations hold only because
// company 1 has already been reset.
TEST_P(SuiteBackends, InconsistenciesAreRecordedOnceAndResetPerCompany) {
    auto s = database().session();
    const std::string grava = "SELECT {ZEPRA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA}()";
    const std::string zera = "SELECT {ZEPRA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA}()";
    const std::string recorded = "SELECT CODIGO_EMPRESA, CHAVE FROM {ZEPRA_FIS.INCONSISTENCIA_CONTABILIZACAO} ORDER BY 2";

    s->exec("SELECT {ZEPRA.PKG_ZEPRA.SET_EMPRESA}(?)", {"1"});
    s->exec(grava);
    EXPECT_EQ(s->rows(recorded), (Rows{{"1", "4711"}, {"1", "4712"}, {"1", "4713"}}));
    // Running it again must add nothing: three rows stay three.
    s->exec(grava);
    EXPECT_EQ(s->rows(recorded).size(), 3u);
    // At least one description is longer than 250 characters, so long texts reach the table.
    EXPECT_GT(s->number("SELECT max(length(DESCRICAO_ERRO)) FROM {ZEPRA_FIS.INCONSISTENCIA_CONTABILIZACAO}"), 250);

    s->exec(zera);
    // Empties the recorded rows by hand, so any row found after the next run would have to come
    // from errors that the reset should have removed.
    s->exec("DELETE FROM {ZEPRA_FIS.INCONSISTENCIA_CONTABILIZACAO}");
    s->exec(grava);
    EXPECT_TRUE(s->rows(recorded).empty());

    // With company 0 the errors of company 2 are recorded, which also shows that resetting company
    // 1 left them alone. The reset under company 0 then empties the error table.
    s->exec("SELECT {ZEPRA.PKG_ZEPRA.SET_EMPRESA}(?)", {"0"});
    s->exec(grava);
    EXPECT_EQ(s->rows(recorded), (Rows{{"2", "5120"}, {"2", "5121"}}));
    s->exec(zera);
    EXPECT_EQ(s->number("SELECT count(*) FROM {ZEPRA_FIS.ERRO_CONTABILIZACAO}"), 0);
}

// Two users at once, each with its own SIF list, session rows, base date and inconsistencies: each sees
// exactly its own.
TEST_P(SuiteBackends, SessionTablesArePrivateToEachSession) {
    auto a = database().session(), b = database().session();
    // The check has no meaning where sessions share these tables, so it is skipped there and not
    // reported as failed.
    if (!a->privateSessionTables()) GTEST_SKIP() << "this build's embedded backend shares the session tables";
    // The Store pointers are borrowed from a and b, which live to the end of the test. The two
    // users differ in every value, so any row of the other one is noticed.
    const struct {
        Store* s;
        const char* sif;
        const char* name;
        const char* baseDate;
        const char* company;
    } users[] = {{a.get(), "1234", "A", "2025-01-31 00:00:00", "1"}, {b.get(), "2546", "B", "2025-05-31 00:00:00", "2"}};
    // All writing for both users is done before the reading loop starts. In a single loop, the
    // first user would be checked before the second had written anything.
    for (const auto& u : users) {
        u.s->exec("INSERT INTO {ZEPRA.CLAUSULA_IN} (CHAVE, NUMERO) VALUES (2, ?)", {u.sif});
        u.s->exec("INSERT INTO {ZEPRA.ZEPRA_SESSION} (NAME, C_VALUE) VALUES ('USUARIO', ?)", {u.name});
        u.s->exec("SELECT {ZEPRA_PCP.PKG_LOTE_ENTRADA_DTBASE.GERAR_ESTOQUE_DATA_BASE}(0, ?)", {u.baseDate});
        u.s->exec("SELECT {ZEPRA.PKG_ZEPRA.SET_EMPRESA}(?)", {u.company});
        u.s->exec("SELECT {ZEPRA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA}()");
    }
    for (const auto& u : users) {
        EXPECT_EQ(u.s->rows("SELECT NUMERO FROM {ZEPRA.CLAUSULA_IN}"), (Rows{{u.sif}}));
        EXPECT_EQ(u.s->rows("SELECT C_VALUE FROM {ZEPRA.ZEPRA_SESSION}"), (Rows{{u.name}}));
        EXPECT_EQ(u.s->rows("SELECT DISTINCT DATA_BASE FROM {ZEPRA.V_POSICAO_ETIQUETA_DBASE}"),
                  (Rows{{u.s->date(u.baseDate)}}));
        EXPECT_EQ(u.s->rows("SELECT DISTINCT CODIGO_EMPRESA FROM {ZEPRA_FIS.INCONSISTENCIA_CONTABILIZACAO}"),
                  (Rows{{u.company}}));
        // The stock query's SIF filter reads this session's list only.
        EXPECT_EQ(u.s->number("SELECT count(DISTINCT CODIGO_SIF) FROM {ZEPRA.V_POSICAO_ETIQUETA} "
                              "WHERE CODIGO_SIF IN (SELECT NUMERO FROM {ZEPRA.CLAUSULA_IN} WHERE CHAVE = 2)"),
                  1);
    }
}

// The kind itself becomes the suffix of the test name, so storeKinds() must give distinct names
// made only of characters GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(Backends, SuiteBackends, ::testing::ValuesIn(storeKinds()),
                         [](const auto& info) { return info.param; });
