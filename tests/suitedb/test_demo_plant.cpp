// The demo plant: deterministic, complete for every statement of the report, and varied enough that
// every filter of the stock report selects some boxes and leaves others out.

#include "SuiteDbFixture.h"

#include "suitedb/demo/DemoGenerator.h"
#include "secrets/RoleVerifier.h"
#include "suitedb/server/DayNumber.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <set>

using namespace suitedb;
using namespace suitedb::test;

namespace {

// Binary mode keeps the bytes exact. A file that cannot be opened gives an empty string, not an
// error.
std::string readAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Builds a database with the given size and seed and returns its whole content for comparison. The
// name must be new in the folder, because replace keeps its default and an existing file is
// refused.
std::string create(const TempDir& dir, const std::string& name, long long boxes, std::uint64_t seed) {
    const auto path = (dir.path() / name).string();
    DemoOptions o;
    o.boxes = boxes;
    o.seed = seed;
    createDemoDatabase(path, o, kTestPassword);
    return readAll(path);
}

// The demo's today as a day number, the form in which the file stores dates. Queries subtract days
// from it directly.
const double kToday = dayNumber(2025, 6, 30);

} // namespace

// The file's bytes with the role's verifier blanked: a verifier is salted afresh every time, the rest is the
// seed's.
std::string withoutVerifier(std::string file) {
    // Matches the scheme name, a decimal number, 32 hex digits and 64 hex digits, separated by
    // dollar signs. Being static, it is compiled once for all calls.
    static const std::regex verifier("pbkdf2-sha256\\$[0-9]+\\$[0-9a-f]{32}\\$[0-9a-f]{64}");
    std::smatch m;
    EXPECT_TRUE(std::regex_search(file, m, verifier)) << "no salted verifier in the file";
    // The asterisks fill exactly the length of the match, so every byte after it keeps its offset.
    // Only the first match is blanked; with none, the expectation above has failed and the file is
    // returned as it came.
    if (!m.empty()) file.replace(m.position(0), m.length(0), std::string(m.length(0), '*'));
    return file;
}

// Two files built separately from seed 7 and 3000 boxes must agree byte for byte once the verifier
// is blanked. A clock value or other random content in the generator would break this.
TEST(DemoPlant, SameSeedAndSizeGiveIdenticalFilesOthersDiffer) {
    TempDir dir;
    const std::string a = withoutVerifier(create(dir, "a.db", 3000, 7));
    const std::string b = withoutVerifier(create(dir, "b.db", 3000, 7));
    const std::string otherSeed = create(dir, "c.db", 3000, 8);
    const std::string otherSize = create(dir, "d.db", 3001, 7);
    // Stops the test when the file is implausibly small, since two empty strings would also
    // compare equal.
    ASSERT_GT(a.size(), 100000u);
    // Comparing inside EXPECT_TRUE keeps a failure from printing two whole binary files.
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == otherSeed);
    EXPECT_FALSE(a == otherSize);
}

// Walks through three cases in order on one options object: refusal of an existing file,
// replacement on request, and refusal of an empty plant. replace stays true for the last one.
TEST(DemoPlant, RefusesToOverwriteUnlessAskedAndLeavesNoPartialFile) {
    TempDir dir;
    const auto path = dir.path() / "x.db";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // generator looks at the file.
    std::ofstream(path) << "precious";
    DemoOptions o;
    o.boxes = 50;
    EXPECT_THROW(createDemoDatabase(path.string(), o, kTestPassword), std::runtime_error);
    // The refusal has to leave the old content as it was, not merely throw.
    EXPECT_EQ(readAll(path), "precious");
    o.replace = true;
    createDemoDatabase(path.string(), o, kTestPassword);
    // An SQLite file starts with these 15 characters and a zero byte, so this shows that the old
    // text was really replaced.
    EXPECT_EQ(readAll(path).substr(0, 15), "SQLite format 3");
    // The side file with this suffix must not remain once creation has succeeded.
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".partial"));
    o.boxes = 0;
    // Zero boxes is an error, and no file may be left under the requested name afterwards.
    EXPECT_THROW(createDemoDatabase((dir.path() / "y.db").string(), o, kTestPassword), std::runtime_error);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "y.db"));
}

// An object under its name in the embedded file, with the columns that must exist. The check goes
// one way: columns found in the database but not listed here are ignored.
struct ObjectColumns {
    const char* object;
    std::vector<const char*> columns;
};

// Every object the report's statements read, with the columns they read.
const std::vector<ObjectColumns> kObjects = {
    {"zepra__zepra_session", {"NAME", "C_VALUE", "N_VALUE"}},
    {"zepra__clausula_in", {"CHAVE", "NUMERO", "DATA", "CARACTER"}},
    {"zepra_fis__empresa", {"CODIGO_EMPRESA", "RAZAO_SOCIAL", "LOGOTIPO"}},
    {"zepra_fis__inconsistencia_contabilizacao",
     {"CODIGO_EMPRESA", "DATA", "CHAVE", "ESPECIE", "DOCUMENTO", "DESCRICAO_ERRO"}},
    {"zepra_ven__linha", {"SEQUENCIAL_LINHA", "CODIGO_LINHA", "DESCRICAO"}},
    {"zepra_ven__tipo_conservacao", {"ID_TIPO_CONSERVACAO", "DESCRICAO"}},
    {"zepra_ven__produto", {"CODIGO_PRODUTO", "DESCRICAO", "SEQUENCIAL_LINHA", "ID_TIPO_CONSERVACAO"}},
    {"zepra_ven__produto_mix", {"ID_PRODUTO_MIX", "DESCRICAO"}},
    {"zepra_ven__produto_mix_item", {"ID_PRODUTO_MIX", "SEQUENCIAL_PRODUTO"}},
    {"zepra_ven__ordem_venda", {"ID_ORDEM_VENDA", "DESCRICAO", "NUMERO_REFERENCIA_CLIENTE", "CODIGO_EMPRESA"}},
    {"zepra_ven__parametros", {"CODIGO_EMPRESA", "ALMOXARIFADO_PADRAO"}},
    {"zepra_ven__item_recepcao_produto", {"ID_ITEM_RECEPCAO_PRODUTO", "ID_RECEPCAO_PRODUTO"}},
    {"zepra_ven__recepcao_produto", {"ID_RECEPCAO_PRODUTO", "ID_ENTIDADE", "NUMERO_NOTA_ENTRADA", "DATA_RECEPCAO"}},
    {"zepra_ven__entidade", {"ID_ENTIDADE", "CODIGO_ENTIDADE", "NOME"}},
    {"zepra_mat__camara", {"ID_CAMARA", "CODIGO_CAMARA", "DESCRICAO", "NUMERO_CAMARA", "NAO_DISPONIVEL_VENDA"}},
    {"zepra_mat__almoxarifado", {"CODIGO_ALMOXARIFADO", "NOME", "ATIVO", "CODIGO_EMPRESA"}},
    {"zepra_mat__especie", {"CODIGO_ESPECIE", "DESCRICAO"}},
    {"zepra_pcp__tabela_pcp", {"ID_TABELA_PCP", "OPERACAO", "DATA_ENCERRAMENTO"}},
    {"zepra_pcp__lote_entrada",
     {"EXPEDIDO", "CANCELADO", "DATA_MOVIMENTACAO_SAIDA", "DATA_PRODUCAO", "CODIGO_ALMOXARIFADO"}},
    {"zepra_cst__custo_produto_acabado", {"SEQUENCIAL_PRODUTO", "VALOR_KG"}},
    {"zdb_roles", {"NAME", "PASSWORD_SHA256"}},
    {"zdb_server_settings", {"NAME", "VALUE"}},
};

// Read from both box views, the current one and the one for a base date, so the two have to offer
// the same columns. A column added to one view's readers belongs here and in both views.
const std::vector<const char*> kBoxColumns = {
    "ID_CAMARA", "SEQUENCIAL_LINHA", "SEQUENCIAL_PRODUTO", "CODIGO_PRODUTO", "DESCRICAO_PRODUTO", "PESO",
    "QUANTIDADE", "NUMERO_CAIXA", "ID_ITEM_RECEPCAO_PRODUTO", "ID_TABELA_PCP", "CODIGO_ALMOXARIFADO",
    "CANCELADO", "EXPEDIDO", "BLOQUEADO", "TIPO", "TIPO_CLASSIFICACAO", "DATA_PRODUCAO", "CODIGO_SIF",
    "ID_ORDEM_VENDA", "ESPECIE_MOVIMENTO", "ID_TIPO_CONSERVACAO"};

std::map<std::string, std::string> declaredColumns(Connection& c, const std::string& object) {
    std::map<std::string, std::string> out;
    for (const auto& row : c.rows("PRAGMA table_info(" + object + ")"))
        out[std::get<std::string>(row[1])] = std::get<std::string>(row[2]);
    return out;
}

TEST(DemoPlant, EveryObjectAndColumnTheStatementsReadExists) {
    Connection c(demoFile());
    // A copy, because the two views are appended to it while kObjects is constant.
    std::vector<ObjectColumns> all = kObjects;
    all.push_back({"zepra__v_posicao_etiqueta", kBoxColumns});
    all.push_back({"zepra__v_posicao_etiqueta_dbase", kBoxColumns});
    for (const auto& o : all) {
        const auto columns = declaredColumns(c, o.object);
        // An empty map means that the object itself is absent; the loop below then reports each of
        // its columns too.
        EXPECT_FALSE(columns.empty()) << o.object << " is missing";
        for (const char* col : o.columns) EXPECT_TRUE(columns.count(col)) << o.object << "." << col << " is missing";
    }
}

// The declared type decides how SQLite compares. NUMBER and DATE give numeric affinity, so a text
// parameter '2001' matches the number 2001, while VARCHAR2(3) contains CHAR and gives text
// affinity. A view column shows its table's declared type only while it refers straight to the
// table column, so putting an expression there can break this test.
TEST(DemoPlant, DeclaredTypesGiveOracleComparisonsAndDateFields) {
    Connection c(demoFile());
    struct Case {
        const char* object;
        const char* column;
        const char* type;
    };
    const Case cases[] = {
        {"zepra__v_posicao_etiqueta", "CODIGO_PRODUTO", "NUMBER"},
        {"zepra__v_posicao_etiqueta", "CODIGO_SIF", "NUMBER"},
        {"zepra__v_posicao_etiqueta", "SEQUENCIAL_LINHA", "NUMBER"},
        {"zepra__v_posicao_etiqueta", "ID_CAMARA", "NUMBER"},
        {"zepra__v_posicao_etiqueta", "DATA_PRODUCAO", "DATE"},
        {"zepra__v_posicao_etiqueta_dbase", "DATA_PRODUCAO", "DATE"},
        {"zepra__v_posicao_etiqueta", "TIPO_CLASSIFICACAO", "VARCHAR2(3)"},
        {"zepra_ven__linha", "CODIGO_LINHA", "NUMBER"},
        {"zepra_mat__camara", "CODIGO_CAMARA", "NUMBER"},
        {"zepra_fis__empresa", "LOGOTIPO", "BLOB"},
        {"zepra__clausula_in", "DATA", "DATE"},
        {"zepra_ven__recepcao_produto", "DATA_RECEPCAO", "DATE"},
        {"zepra_pcp__tabela_pcp", "DATA_ENCERRAMENTO", "DATE"},
        {"zepra_fis__inconsistencia_contabilizacao", "DATA", "DATE"},
    };
    // Indexing the returned map gives an empty string for a missing column, so that case fails as
    // a type mismatch instead of throwing.
    for (const Case& k : cases) EXPECT_EQ(declaredColumns(c, k.object)[k.column], k.type) << k.object << "." << k.column;
}

// The views join other tables to the boxes. A join that multiplies rows would raise the count
// above the 20000 boxes, and an inner join without a match would lower it.
TEST(DemoPlant, ViewsShowOneRowPerBox) {
    Connection c(demoFile());
    EXPECT_EQ(c.integer("SELECT count(*) FROM zepra_pcp__lote_entrada"), 20000);
    EXPECT_EQ(c.integer("SELECT count(*) FROM zepra__v_posicao_etiqueta"), 20000);
    // Equal total and distinct counts show that no box number appears twice.
    EXPECT_EQ(c.integer("SELECT count(DISTINCT NUMERO_CAIXA) FROM zepra__v_posicao_etiqueta"), 20000);
    // Fills zepra_pcp__estoque_data_base as a side effect of a SELECT, and must run before the
    // counts below, which compare the base-date view with what it generated.
    c.exec("SELECT zepra_pcp__pkg_lote_entrada_dtbase__gerar_estoque_data_base(0, " + std::to_string(kToday) + ")");
    const long long generated = c.integer("SELECT count(*) FROM zepra_pcp__estoque_data_base");
    // Without a lower bound the equalities below would also hold for an empty table.
    EXPECT_GT(generated, 10000);
    EXPECT_EQ(c.integer("SELECT count(*) FROM zepra__v_posicao_etiqueta_dbase"), generated);
    EXPECT_EQ(c.integer("SELECT count(DISTINCT NUMERO_CAIXA) FROM zepra__v_posicao_etiqueta_dbase"), generated);
}

// The suite's active flags are numbers, 1 active and 0 inactive: the lookups filter ATIVO = 1.
TEST(DemoPlant, ActiveFlagsAreOneOrZero) {
    Connection c(demoFile());
    // NULL needs its own test: NULL NOT IN (0, 1) is itself NULL and would not count the row.
    EXPECT_EQ(c.integer("SELECT count(*) FROM zepra_mat__almoxarifado WHERE ATIVO IS NULL OR ATIVO NOT IN (0, 1)"), 0);
    // typeof looks at how the value is stored. A real 1.0 equals 1 and would pass the query above,
    // but not this one.
    EXPECT_EQ(c.integer("SELECT count(*) FROM zepra_mat__almoxarifado WHERE typeof(ATIVO) <> 'integer'"), 0);
}

// Covers the variety that other tests rely on. The query comparing DATA_PRODUCAO with its integer
// part finds boxes whose production date has a time of day, since that is the fraction of the day
// number. The one on EXPEDIDO + CANCELADO finds boxes that left stock without a date of exit.
TEST(DemoPlant, EveryKindOfBoxAndRecordOccurs) {
    Connection c(demoFile());
    // Each query counts the rows of one kind; every kind must be present.
    const char* const kinds[] = {
        "SELECT count(*) FROM zepra_pcp__lote_entrada WHERE CANCELADO = 1",
        "SELECT count(*) FROM zepra_pcp__lote_entrada WHERE EXPEDIDO = 1",
        "SELECT count(*) FROM zepra_pcp__lote_entrada WHERE BLOQUEADO = 1",
        "SELECT count(*) FROM zepra_pcp__lote_entrada WHERE CANCELADO = 0 AND EXPEDIDO = 0 AND BLOQUEADO = 0",
        "SELECT count(*) FROM zepra_pcp__lote_entrada WHERE TIPO = 'E'",
        "SELECT count(*) FROM zepra_pcp__lote_entrada WHERE TIPO <> 'E'",
        "SELECT count(*) FROM zepra_pcp__lote_entrada WHERE ID_CAMARA IS NULL",
        "SELECT count(*) FROM zepra_pcp__lote_entrada WHERE ID_ORDEM_VENDA IS NULL",
        "SELECT count(*) FROM zepra_pcp__lote_entrada WHERE ID_ORDEM_VENDA IS NOT NULL",
        "SELECT count(*) FROM zepra_pcp__lote_entrada WHERE PESO IS NULL",
        "SELECT count(*) FROM zepra_pcp__lote_entrada WHERE QUANTIDADE IS NULL",
        "SELECT count(*) FROM zepra_pcp__lote_entrada WHERE CODIGO_SIF IS NULL",
        "SELECT count(*) FROM zepra_pcp__lote_entrada WHERE DATA_PRODUCAO <> CAST(DATA_PRODUCAO AS INTEGER)",
        "SELECT count(*) FROM zepra_pcp__lote_entrada WHERE EXPEDIDO + CANCELADO > 0 AND DATA_MOVIMENTACAO_SAIDA IS NULL",
        "SELECT count(*) FROM zepra__v_posicao_etiqueta WHERE TIPO_CLASSIFICACAO = 'CCO'",
        "SELECT count(*) FROM zepra__v_posicao_etiqueta WHERE TIPO_CLASSIFICACAO = 'CSO'",
        "SELECT count(*) FROM zepra__v_posicao_etiqueta WHERE TIPO_CLASSIFICACAO = 'MIU'",
        "SELECT count(*) FROM zepra__v_posicao_etiqueta WHERE TIPO_CLASSIFICACAO = 'SUB'",
        "SELECT count(*) FROM zepra_mat__camara WHERE NAO_DISPONIVEL_VENDA = 1",
        "SELECT count(*) FROM zepra_mat__camara WHERE NAO_DISPONIVEL_VENDA IS NULL",
        "SELECT count(*) FROM zepra_mat__camara WHERE NAO_DISPONIVEL_VENDA = 0",
        "SELECT count(*) FROM zepra_mat__almoxarifado WHERE ATIVO = 0",
        "SELECT count(*) FROM zepra_mat__almoxarifado WHERE ATIVO = 1",
        "SELECT count(*) FROM zepra_ven__recepcao_produto WHERE NUMERO_NOTA_ENTRADA IS NULL",
        "SELECT count(*) FROM zepra_ven__recepcao_produto WHERE NUMERO_NOTA_ENTRADA IS NOT NULL",
        "SELECT count(*) FROM zepra_pcp__tabela_pcp WHERE OPERACAO = 'R'",
        "SELECT count(*) FROM zepra_pcp__tabela_pcp WHERE OPERACAO <> 'R'",
        "SELECT count(*) FROM zepra_pcp__tabela_pcp WHERE DATA_ENCERRAMENTO IS NULL",
        "SELECT count(*) FROM zepra_ven__produto P WHERE NOT EXISTS (SELECT 1 FROM zepra_cst__custo_produto_acabado C "
        "WHERE C.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO)",
        "SELECT count(*) FROM zepra_ven__entidade WHERE TIPO_ENTIDADE = 'F'",
        "SELECT count(*) FROM zepra_ven__produto_mix_item",
        "SELECT count(*) FROM zepra_mat__especie",
        "SELECT count(*) FROM zepra_fis__erro_contabilizacao WHERE length(DESCRICAO_ERRO) > 250",
        "SELECT count(*) FROM zdb_server_settings WHERE NAME = 'CLOCK_OFFSET_SECONDS' AND VALUE = 0",
    };
    // count(*) returns a row even when nothing matches, so a missing kind fails here as 0, with
    // its query printed.
    for (const char* sql : kinds) EXPECT_GT(c.integer(sql), 0) << sql;
}

// Checks the fixed records next to the boxes: companies, their default warehouses, the companies
// open to the demo user, the logo and the stored role verifier.
TEST(DemoPlant, CompaniesPermissionsWarehousesAndLogo) {
    Connection c(demoFile());
    EXPECT_EQ(c.integer("SELECT count(*) FROM zepra_fis__empresa"), 4);
    // Each company's default warehouse is one of its own.
    EXPECT_EQ(c.integer("SELECT count(*) FROM zepra_ven__parametros P JOIN zepra_mat__almoxarifado A "
                        "ON A.CODIGO_ALMOXARIFADO = P.ALMOXARIFADO_PADRAO AND A.CODIGO_EMPRESA = P.CODIGO_EMPRESA"),
              4);
    // The demo user is linked to three of the four companies, which leaves one outside its reach.
    // The LL suffix selects the long long alternative of Cell, the type in which integers arrive.
    EXPECT_EQ(c.rows("SELECT CODIGO_EMPRESA FROM zepra__usuario_empresa WHERE USUARIO = 'ZEPRA_DEMO' ORDER BY 1"),
              (std::vector<std::vector<Connection::Cell>>{{1LL}, {2LL}, {3LL}}));
    // The order matters: the checks below expect the logo in the first row and NULL in the rest.
    const auto logo = c.rows("SELECT CODIGO_EMPRESA, LOGOTIPO FROM zepra_fis__empresa ORDER BY 1");
    ASSERT_EQ(logo.size(), 4u);
    const std::string bmp = std::get<std::string>(logo[0][1]);
    // Must be longer than the 14-byte file header and 40-byte information header of a bitmap, so
    // some pixel data follows them. ASSERT stops the test here, before the bytes are indexed.
    ASSERT_GT(bmp.size(), 54u);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    // A bitmap stores its file size from byte 2 on, lowest byte first. Bytes 0x36, 0x10, 0x00 give
    // 0x1036, which is 4150. The casts keep bytes above 127 from turning negative, and three bytes
    // are enough for sizes below 16 MiB.
    const auto declared = static_cast<unsigned char>(bmp[2]) | static_cast<unsigned char>(bmp[3]) << 8 |
                          static_cast<unsigned char>(bmp[4]) << 16;
    EXPECT_EQ(static_cast<size_t>(declared), bmp.size());
    for (size_t i = 1; i < logo.size(); ++i) EXPECT_TRUE(isNull(logo[i][1]));
    const std::string verifier = c.text("SELECT PASSWORD_SHA256 FROM zdb_roles WHERE NAME = 'ZEPRA_USER'");
    // rfind with position 0 can match only at the start, so this tests the prefix without
    // searching the rest.
    EXPECT_EQ(verifier.rfind("pbkdf2-sha256$", 0), 0u) << verifier;
    // The salt differs in each file, so the verifier cannot be compared with a fixed text; the
    // password is checked against it instead.
    EXPECT_TRUE(zdb::secrets::roleVerifierMatches(QByteArray::fromStdString(kTestPassword), QString::fromStdString(verifier)));
}

// The stock the report starts from: boxes in stock ('E', neither cancelled nor shipped), joined as
// the report joins them.
const std::string kStock =
    "SELECT count(*) FROM zepra__v_posicao_etiqueta V "
    "JOIN zepra_mat__almoxarifado A ON A.CODIGO_ALMOXARIFADO = V.CODIGO_ALMOXARIFADO "
    "LEFT JOIN zepra_mat__camara CA ON CA.ID_CAMARA = V.ID_CAMARA "
    "WHERE V.CANCELADO = 0 AND V.EXPEDIDO = 0 AND V.TIPO = 'E' ";

// A filter must select at least one box and fewer than all of them. One that finds nothing fails,
// and so does one that has no effect, because its count equals the whole stock.
TEST(DemoPlant, EveryReportFilterSelectsSomeStockAndLeavesSomeOut) {
    Connection c(demoFile());
    const long long stock = c.integer(kStock);
    ASSERT_GT(stock, 0);
    // Becomes a decimal literal in the conditions, and SQLite does the subtraction of days itself.
    const std::string today = std::to_string(kToday);
    struct Filter {
        const char* name;
        std::string condition;
    };
    // Each condition is appended to kStock and may use its aliases V, A and CA. The chamber is
    // joined with LEFT JOIN, so for a box without one CA's columns are NULL, and IFNULL then
    // counts it as available for sale. The stock days floor both dates, so a time of day does not
    // shift the difference.
    const Filter filters[] = {
        {"company", "A.CODIGO_EMPRESA = 1"},
        {"line", "V.SEQUENCIAL_LINHA = (SELECT SEQUENCIAL_LINHA FROM zepra_ven__linha WHERE CODIGO_LINHA = 2)"},
        {"contract", "V.ID_ORDEM_VENDA = 70001"},
        {"without contract", "V.ID_ORDEM_VENDA IS NULL"},
        {"chamber", "CA.CODIGO_CAMARA = 11"},
        {"without chamber", "V.ID_CAMARA IS NULL"},
        {"production period", "V.DATA_PRODUCAO BETWEEN " + today + " - 30 AND " + today},
        {"warehouse", "V.CODIGO_ALMOXARIFADO = 101"},
        {"movement species", "V.ESPECIE_MOVIMENTO IN ('REC', 'DEV')"},
        {"product mix", "V.SEQUENCIAL_PRODUTO IN (SELECT SEQUENCIAL_PRODUTO FROM zepra_ven__produto_mix_item "
                        "WHERE ID_PRODUTO_MIX = 1)"},
        {"conservation type", "V.ID_TIPO_CONSERVACAO = 2"},
        {"available for sale", "IFNULL(CA.NAO_DISPONIVEL_VENDA, 0) = 0"},
        {"production not blocked", "V.BLOQUEADO = 0"},
        {"SIF", "V.CODIGO_SIF IN (1234, 337)"},
        {"product", "V.CODIGO_PRODUTO = 2001"},
        {"Tendal", "V.TIPO_CLASSIFICACAO = 'CCO'"},
        {"Desossa", "V.TIPO_CLASSIFICACAO = 'CSO'"},
        {"Miudos", "V.TIPO_CLASSIFICACAO = 'MIU'"},
        {"Sub-Produto", "V.TIPO_CLASSIFICACAO = 'SUB'"},
        {"stock days", "(floor(" + today + ") - floor(V.DATA_PRODUCAO)) BETWEEN 0 AND 30"},
        {"value per kg known", "zepra_cst__pkg_industrializado__valor_produto_acabado_kg_cx(V.NUMERO_CAIXA) IS NOT NULL"},
    };
    for (const Filter& f : filters) {
        // kStock ends inside its WHERE clause with a trailing space, so a further AND can follow
        // directly.
        const long long n = c.integer(kStock + "AND " + f.condition);
        EXPECT_GT(n, 0) << f.name;
        EXPECT_LT(n, stock) << f.name;
    }
}

TEST(DemoPlant, EveryProductAndChamberHasStock) {
    Connection c(demoFile());
    EXPECT_EQ(c.integer("SELECT count(*) FROM zepra_ven__produto P WHERE NOT EXISTS (" + kStock +
                        "AND V.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO)"),
              0);
    EXPECT_EQ(c.integer("SELECT count(*) FROM zepra_mat__camara C WHERE NOT EXISTS (" + kStock +
                        "AND V.ID_CAMARA = C.ID_CAMARA)"),
              0);
}

// Looks for each combination of reception, invoice number and production table that decides which
// document a box shows, within the stock only.
TEST(DemoPlant, AnalyticDocumentsOfEveryKindOccurInStock) {
    Connection c(demoFile());
    // LEFT JOINs keep boxes that have no reception or no production table, with NULL in the joined
    // columns. Inner joins would drop the very boxes that some of the conditions below look for.
    const std::string from = "FROM zepra__v_posicao_etiqueta V "
                             "LEFT JOIN zepra_ven__item_recepcao_produto IRP "
                             "ON IRP.ID_ITEM_RECEPCAO_PRODUTO = V.ID_ITEM_RECEPCAO_PRODUTO "
                             "LEFT JOIN zepra_ven__recepcao_produto RP ON RP.ID_RECEPCAO_PRODUTO = IRP.ID_RECEPCAO_PRODUTO "
                             "LEFT JOIN zepra_ven__entidade E ON E.ID_ENTIDADE = RP.ID_ENTIDADE "
                             "LEFT JOIN zepra_pcp__tabela_pcp T ON T.ID_TABELA_PCP = V.ID_TABELA_PCP "
                             "WHERE V.CANCELADO = 0 AND V.EXPEDIDO = 0 AND V.TIPO = 'E' ";
    // A comparison with NULL is never true, so both OPERACAO conditions require a production table
    // to be present. Boxes without one are found through ID_TABELA_PCP IS NULL instead.
    const char* const kinds[] = {
        "AND RP.NUMERO_NOTA_ENTRADA IS NOT NULL AND E.NOME IS NOT NULL",     // invoice (NF)
        "AND RP.NUMERO_NOTA_ENTRADA IS NULL AND T.OPERACAO <> 'R'",          // production order (OP)
        "AND RP.NUMERO_NOTA_ENTRADA IS NULL AND T.OPERACAO = 'R'",           // reprocessing (RP)
        "AND RP.NUMERO_NOTA_ENTRADA IS NULL AND T.ID_TABELA_PCP IS NULL",    // no document
        "AND IRP.ID_ITEM_RECEPCAO_PRODUTO IS NOT NULL AND RP.NUMERO_NOTA_ENTRADA IS NULL AND T.OPERACAO = 'R'",
        "AND T.ID_TABELA_PCP IS NOT NULL AND T.DATA_ENCERRAMENTO IS NULL",   // cost date unknown
    };
    // The explicit std::string starts the concatenation; the literal then joins with from and the
    // condition.
    for (const char* k : kinds) EXPECT_GT(c.integer(std::string("SELECT count(*) ") + from + k), 0) << k;
}

// Boxes that left stock without a date of exit must exist, but only among older production, so
// that the report's check passes at the demo's today.
TEST(DemoPlant, BaseDateCheckFindsNoRecentUndatedExitSoTheBaseDateCanBeUsed) {
    Connection c(demoFile());
    // The check of the report, with the server's day at the demo's today: nothing recent is undated.
    const std::string check = "SELECT count(*) FROM zepra_pcp__lote_entrada l, zepra_mat__almoxarifado a "
                              "WHERE ifnull(l.expedido,0)+ifnull(l.cancelado,0) > 0 "
                              "AND l.data_movimentacao_saida IS NULL AND a.codigo_almoxarifado = l.codigo_almoxarifado "
                              "AND l.data_producao >= ";
    // The check text ends at the comparison, and each call supplies its own first day of
    // production.
    EXPECT_EQ(c.integer(check + std::to_string(kToday) + " - 100"), 0);
    // Reaching back 720 days instead of 100 must find some. This shows that the zero above comes
    // from the dates and not from a lack of undated exits.
    EXPECT_GT(c.integer(check + std::to_string(kToday) + " - 720"), 0);
}

// The report's synthetic query, written out for SQLite, over the views and the cost function, agrees
// with the same totals computed from the base tables and the cost table.
TEST(DemoPlant, StockQueryOverTheViewsMatchesTheBaseTables) {
    Connection c(demoFile());
    // The inner query prices each box, the middle one groups by line and product, and the outer
    // one counts the groups and adds them up. COUNT(IFNULL(PESO,0)) includes boxes without a
    // weight, which COUNT(PESO) would skip.
    const std::string viaViews =
        "SELECT count(*), sum(CAIXAS), round(sum(PESO), 3), round(sum(VALOR_TOTAL), 2) FROM ("
        " SELECT SEQUENCIAL_LINHA, SEQUENCIAL_PRODUTO, COUNT(IFNULL(PESO,0)) CAIXAS, SUM(IFNULL(PESO,0)) PESO,"
        " SUM(IFNULL(PESO,0) * VALOR_UNITARIO) VALOR_TOTAL FROM ("
        "  SELECT V.SEQUENCIAL_LINHA, V.SEQUENCIAL_PRODUTO, V.PESO,"
        "  zepra_cst__pkg_industrializado__valor_produto_acabado_kg_cx(V.NUMERO_CAIXA) VALOR_UNITARIO"
        "  FROM zepra__v_posicao_etiqueta V JOIN zepra_mat__almoxarifado A ON V.CODIGO_ALMOXARIFADO = A.CODIGO_ALMOXARIFADO"
        "  JOIN zepra_ven__linha LI ON V.SEQUENCIAL_LINHA = LI.SEQUENCIAL_LINHA"
        "  WHERE V.CANCELADO = 0 AND V.EXPEDIDO = 0 AND V.TIPO = 'E' AND V.BLOQUEADO = 0"
        "  AND A.CODIGO_EMPRESA = 1 AND V.CODIGO_ALMOXARIFADO = 101)"
        " GROUP BY SEQUENCIAL_LINHA, SEQUENCIAL_PRODUTO)";
    // Gives the same four figures without grouping. Two products with 3 and 2 boxes give 2 groups
    // and a sum of 5 above, and 2 distinct products and 5 rows here. LEFT JOIN keeps products
    // without a cost in the count, while their NULL value is skipped by sum on both sides. There
    // is no company filter, so agreement also depends on warehouse 101 belonging to company 1.
    const std::string viaTables =
        "SELECT count(DISTINCT P.SEQUENCIAL_PRODUTO), count(*), round(sum(IFNULL(E.PESO,0)), 3),"
        " round(sum(IFNULL(E.PESO,0) * C.VALOR_KG), 2)"
        " FROM zepra_pcp__lote_entrada E JOIN zepra_ven__produto P ON P.SEQUENCIAL_PRODUTO = E.SEQUENCIAL_PRODUTO"
        " LEFT JOIN zepra_cst__custo_produto_acabado C ON C.SEQUENCIAL_PRODUTO = E.SEQUENCIAL_PRODUTO"
        " WHERE E.CANCELADO = 0 AND E.EXPEDIDO = 0 AND E.TIPO = 'E' AND E.BLOQUEADO = 0"
        " AND E.CODIGO_ALMOXARIFADO = 101";
    const auto a = c.rows(viaViews);
    const auto b = c.rows(viaTables);
    ASSERT_EQ(a.size(), 1u);
    // Cell 1 is the number of boxes. Requiring more than 100 keeps the comparison from succeeding
    // on an almost empty selection.
    EXPECT_GT(std::get<long long>(a[0][1]), 100);
    // Cells are variants, so they must agree in type as well as in value. The rounding in both
    // queries absorbs small floating-point differences that come from adding in another order.
    EXPECT_EQ(a, b);
}
