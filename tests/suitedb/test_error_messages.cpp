// The error message function: each kind of raw message and the text the user reads.

#include "SuiteDbFixture.h"

#include <gtest/gtest.h>

using namespace suitedb::test;

namespace {

// Builds an SQL string literal by wrapping the text in single quotes and doubling each one inside
// it, so 'abc' becomes '''abc'''. The raw messages are spliced into the statement text, and one
// such as 'abc' is not a valid integer value would otherwise end the literal early.
std::string quoted(const std::string& s) {
    std::string out = "'";
    for (char ch : s) out += ch == '\'' ? std::string("''") : std::string(1, ch);
    return out + "'";
}

} // namespace

TEST(ErrorMessages, EachKindOfMessageGetsItsUserText) {
    Connection c(demoFile());
    struct Case {
        std::string raw;
        std::string expected;
    };
    // In the rows that name an object, only the first double underscore becomes the dot between
    // schema and name, and the result is in upper case: zepra__pkg_x__y gives ZEPRA.PKG_X__Y. The
    // ORA-20001 and ORA-20999 rows lose both the code and the ORA-06512 tail, whether a newline or
    // a space precedes it. The last four rows must come back unchanged; ORA-2000 is there because
    // it has one digit too few.
    const Case cases[] = {
        {"ORA-01722: invalid number", "Número inválido: um valor informado não pôde ser convertido em número."},
        {"ORA-01476: divisor is equal to zero",
         "Divisão por zero: um total usado como divisor é zero. Verifique os dados selecionados."},
        {"ORA-00942: table or view does not exist", "Tabela ou visão inexistente no banco de dados."},
        {"no such table: zepra_ven__linha", "Tabela ou visão inexistente no banco de dados: ZEPRA_VEN.LINHA."},
        {"prepare failed: no such table: zepra__v_posicao_etiqueta_dbase (in SELECT)",
         "Tabela ou visão inexistente no banco de dados: ZEPRA.V_POSICAO_ETIQUETA_DBASE."},
        {"no such function: zepra__pkg_x__y", "Rotina inexistente no banco de dados: ZEPRA.PKG_X__Y."},
        {"ORA-03113: end-of-file on communication channel",
         "A conexão com o banco de dados foi perdida. Feche o sistema e conecte-se novamente."},
        {"ORA-03114: not connected to ORACLE",
         "A conexão com o banco de dados foi perdida. Feche o sistema e conecte-se novamente."},
        {"Database connection lost",
         "A conexão com o banco de dados foi perdida. Feche o sistema e conecte-se novamente."},
        {"'abc' is not a valid integer value", "'abc' não é um número inteiro válido."},
        {"'12,3x' is not a valid floating point value", "'12,3x' não é um número válido."},
        {"'31/02/2025' is not a valid date", "'31/02/2025' não é uma data válida."},
        {"ORA-20001: Data base não informada.\nORA-06512: at line 1", "Data base não informada."},
        {"ORA-20999: Contrato bloqueado ORA-06512: at \"ZEPRA.PKG\", line 4", "Contrato bloqueado"},
        {"ORA-00001: unique constraint (ZEPRA.PK) violated", "Registro duplicado: já existe um registro com esta chave."},
        {"UNIQUE constraint failed: zepra_ven__linha.CODIGO_LINHA",
         "Registro duplicado: já existe um registro com esta chave."},
        {"ORA-01400: cannot insert NULL into (\"ZEPRA\".\"X\".\"Y\")", "Um campo obrigatório não foi informado."},
        {"ORA-12899: value too large for column", "ORA-12899: value too large for column"},
        {"Erro de contabilização CTB_ONLINE", "Erro de contabilização CTB_ONLINE"},
        {"Access violation at address 0040A1B2", "Access violation at address 0040A1B2"},
        {"ORA-2000: not an application error", "ORA-2000: not an application error"},
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the raw message
    // printed with it tells which row failed.
    for (const Case& k : cases)
        EXPECT_EQ(c.text("SELECT zepra__pkg_erro__mensagem_erro(" + quoted(k.raw) + ")"), k.expected) << k.raw;
    // NULL must stay NULL rather than become a text. It stands outside the table because a
    // std::string field cannot hold it.
    EXPECT_TRUE(isNull(c.value("SELECT zepra__pkg_erro__mensagem_erro(NULL)")));
}
