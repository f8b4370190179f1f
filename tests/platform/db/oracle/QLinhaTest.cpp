// The stock report query, text as stored in the report form, switched and scanned as the screens and the engine
// do, translated and run on a small plant.

#include "TestDirs.h"
#include "TestDb.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <set>
#include <sstream>

using namespace oracle_test;

namespace {

// Checks that the stock report's stored query, translated from Oracle to SQLite, gives the
// expected rows, weights and values. The text is prepared in a fixed order: sections are switched
// off and on, then the parameters still live become numbers, and the fixture binds its values to
// those numbers. Each test gets a fresh small plant and may change the bound values or the boxes
// before it runs the query. Most tests compare row summaries and single cells, while two inspect
// the translated SQL or its plan instead.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    // A path that cannot be opened gives an empty string here and no error, so the failure shows
    // only where the text is used.
    std::string s = ss.str();
    while (!s.empty() && s.back() == '\n') s.pop_back();
    return s;
}


// The search resumes after each match in the source text, so a replacement is never searched
// again. That is what lets ":" become "::" without looping. FROM must not be empty, or the
// position would never advance.
std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
    std::string out;
    std::size_t pos = 0;
    for (;;) {
        const std::size_t f = s.find(from, pos);
        if (f == std::string::npos) break;
        out += s.substr(pos, f - pos) + to;
        pos = f + from.size();
    }
    return out + s.substr(pos);
}

// Section switching as the screens do it: an off section is one comment with its colons doubled.
std::string switchSection(std::string s, const std::string& n, bool on) {
    const std::string onStart = "/*" + n + "(I)*/", onEnd = "/*" + n + "(F)*/";
    const std::string offStart = "/*" + n + "(R)", offEnd = n + "(R)*/";
    const std::string& findStart = on ? offStart : onStart;
    const std::string& findEnd = on ? offEnd : onEnd;
    for (;;) {
        // Each pass rewrites the first section that is still in the other state, which removes its
        // old markers and so ends the loop. A section already in the wanted state has no such
        // markers and stays as it is, so its colons are not doubled twice.
        const std::size_t a = s.find(findStart), b = s.find(findEnd);
        if (a == std::string::npos || b == std::string::npos) return s;
        std::string sec = s.substr(a, b + findEnd.size() - a);
        sec = replaceAll(sec, findStart, on ? onStart : offStart);
        sec = replaceAll(sec, findEnd, on ? onEnd : offEnd);
        // Doubling takes the parameters of an off section out of the scan: ":P_LINHA" becomes
        // "::P_LINHA", which scan turns into plain ":P_LINHA" inside the comment without giving it
        // a number. Switching on halves the colons again.
        sec = on ? replaceAll(sec, "::", ":") : replaceAll(sec, ":", "::");
        s = s.substr(0, a) + sec + s.substr(b + findEnd.size());
    }
}

// The engine's parameter scan: :NAME -> ?N (one N per name, any case), :: -> :, quoted literals untouched.
std::string scan(const std::string& s, std::map<std::string, int>& names) {
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        const char c = s[i];
        if (c == '\'' || c == '"') {
            // A literal is copied with both quotes, so the colon in a format such as 'HH24:MI' is
            // not taken for a parameter. A doubled quote inside a literal reads as two literals
            // side by side, with the same output.
            const std::size_t e = s.find(c, i + 1);
            out += s.substr(i, e - i + 1);
            i = e + 1;
        } else if (c == ':' && i + 1 < s.size() && s[i + 1] == ':') {
            // This test has to come before the one for names. Otherwise the second colon of
            // "::P_LINHA" would start a parameter.
            out += ':';
            i += 2;
        } else if (c == ':' && i + 1 < s.size() && (std::isalnum((unsigned char)s[i + 1]) || s[i + 1] == '_')) {
            std::size_t e = i + 1;
            while (e < s.size() && (std::isalnum((unsigned char)s[e]) || s[e] == '_')) ++e;
            std::string n = s.substr(i + 1, e - i - 1);
            for (char& ch : n) ch = char(std::toupper((unsigned char)ch));
            // The number is worked out before the insertion and emplace keeps an entry that
            // exists, so ":A + :b + :a" gives "?1 + ?2 + ?1".
            auto it = names.emplace(n, int(names.size()) + 1).first;
            out += "?" + std::to_string(it->second);
            i = e;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

// The sections that qLinha puts in a known state. One missing from this list would keep the state
// it has in the stored file unless a test switches it on by name.
const std::vector<std::string> kAllOff = {"P_LINHA",         "P_CONTRATO",     "SEM_CONTRATO",
                                          "P_CAMARA",        "P_SEM_CAMARA",   "P_DATA",
                                          "P_CODIGO_EMPRESA", "P_ALMOXARIFADO", "P_ESPECIE_MOVIMENTO",
                                          "P_MIX_PRODUTO",   "P_DATA_BASE",    "P_ID_TIPO_CONSERVACAO",
                                          "P_DISPONIVEL_VENDA", "P_BLOQUEADO", "P_EXPEDIDO"};

// A query ready to translate, with the number given to each upper-case parameter name. The two
// belong together, since the numbers are valid for this text only.
struct Prepared {
    std::string sql;
    std::map<std::string, int> names;
};

Prepared qLinha(const std::vector<std::string>& on) {
    // The form's own query text, as the plug-in compiles it in.
    std::string s = readFile((testdirs::sourceDir() + "/plugin/reports/stock_valued/Q_Linha.sql").toStdString());
    // Everything goes off first, so the result depends on the list ON and not on how the form was
    // last saved.
    for (const auto& n : kAllOff) s = switchSection(s, n, false);
    for (const auto& n : on) s = switchSection(s, n, true);
    Prepared p;
    // The scan must come last. Run earlier, it would also number the parameters of sections that
    // end up off.
    p.sql = scan(s, p.names);
    return p;
}

// With these on, box 9 of warehouse 2, shipped box 6 and blocked box 10 of the plant are left out.
const std::vector<std::string> kDefault = {"P_CODIGO_EMPRESA", "P_ALMOXARIFADO", "P_BLOQUEADO", "P_EXPEDIDO"};

class QLinha : public ::testing::Test {
protected:
    TestDb db;
    // Starting values for the parameters by name. Dates are day numbers with the time as a
    // fraction, so 45000.5 is noon of day 45000. Entries the query does not mention are ignored,
    // and a test overwrites an entry before it calls run.
    std::map<std::string, Value> params = {
        {"P_CODIGO_EMPRESA", 1.0}, {"P_LINHA", 0.0},       {"P_CAMARA", 0.0},         {"P_CONTRATO", 0.0},
        {"P_DATA_INICIAL", 44000.0}, {"P_DATA_FINAL", 46000.0}, {"DATA_BASE", 45000.5},
        {"P_ID_TIPO_CONSERVACAO", 0.0}, {"LITAR_FORNECEDOR", 0LL}, {"P_TENDAL", 1.0}, {"P_DESOSSA", 1.0},
        {"P_MIUDO", 1.0},          {"P_SUBPRODUTO", 0.0},  {"P_DIA_ESTOQUE_INI", 0.0}, {"P_DIA_ESTOQUE_FIM", 9999.0},
        {"P_CODIGO_PRODUTO", 0.0}, {"FILTRA_SIF", 0.0},    {"P_ALMOXARIFADO", 1.0}};

    void SetUp() override {
        // One column list serves both box tables, so the query can read either. The rows below are
        // inserted by position, so a change of order here must be made in them too.
        const char* box = "(NUMERO_CAIXA INTEGER, SEQUENCIAL_LINHA INTEGER, SEQUENCIAL_PRODUTO INTEGER, "
                          "CODIGO_PRODUTO INTEGER, DESCRICAO_PRODUTO VARCHAR2(60), PESO NUMBER, QUANTIDADE NUMBER, "
                          "ID_CAMARA INTEGER, ID_ITEM_RECEPCAO_PRODUTO INTEGER, ID_TABELA_PCP INTEGER, "
                          "CODIGO_ALMOXARIFADO INTEGER, CANCELADO INTEGER, EXPEDIDO INTEGER, TIPO VARCHAR2(1), "
                          "TIPO_CLASSIFICACAO VARCHAR2(3), DATA_PRODUCAO DATE, CODIGO_SIF INTEGER, "
                          "ID_ORDEM_VENDA INTEGER, ESPECIE_MOVIMENTO VARCHAR2(10), ID_TIPO_CONSERVACAO INTEGER, "
                          "BLOQUEADO INTEGER)";
        // Boxes 1 to 4 pass the default conditions. Boxes 5 to 10 each fail for one reason:
        // cancelled, shipped, TIPO S, class SUB, warehouse 2, blocked. The links have gaps on
        // purpose of the joins: box 2 has no chamber, the reception item of box 3 points to
        // reception 99, which does not exist, and reception 2 of box 4 has neither supplier nor
        // invoice.
        db.exec(std::string("CREATE TABLE zepra__etiqueta ") + box + ";" +
                "CREATE VIEW zepra__v_posicao_etiqueta AS SELECT * FROM zepra__etiqueta;" +
                "CREATE TABLE zepra__v_posicao_etiqueta_dbase " + box + ";" +
                R"(
CREATE TABLE zepra_fis__empresa (CODIGO_EMPRESA INTEGER PRIMARY KEY, RAZAO_SOCIAL VARCHAR2(60), LOGOTIPO BLOB);
INSERT INTO zepra_fis__empresa VALUES (1, 'EMPRESA UM', NULL), (2, 'EMPRESA DOIS', NULL);
CREATE TABLE zepra_mat__almoxarifado (CODIGO_ALMOXARIFADO INTEGER PRIMARY KEY, CODIGO_EMPRESA INTEGER,
  NOME VARCHAR2(40), ATIVO INTEGER);
INSERT INTO zepra_mat__almoxarifado VALUES (1, 1, 'CENTRAL', 1), (2, 2, 'FILIAL', 1);
CREATE TABLE zepra_ven__linha (SEQUENCIAL_LINHA INTEGER PRIMARY KEY, CODIGO_LINHA INTEGER, DESCRICAO VARCHAR2(40));
INSERT INTO zepra_ven__linha VALUES (10, 1, 'BOVINO'), (20, 2, 'SUINO');
CREATE TABLE zepra_mat__camara (ID_CAMARA INTEGER PRIMARY KEY, CODIGO_CAMARA INTEGER, DESCRICAO VARCHAR2(40),
  NUMERO_CAMARA INTEGER, NAO_DISPONIVEL_VENDA INTEGER);
INSERT INTO zepra_mat__camara VALUES (1, 11, 'CAMARA A', 1, 0), (2, 12, 'CAMARA B', 2, 1);
CREATE TABLE zepra_ven__entidade (ID_ENTIDADE INTEGER PRIMARY KEY, CODIGO_ENTIDADE INTEGER, NOME VARCHAR2(60));
INSERT INTO zepra_ven__entidade VALUES (1, 900, 'FORNECEDOR A');
CREATE TABLE zepra_ven__recepcao_produto (ID_RECEPCAO_PRODUTO INTEGER PRIMARY KEY, ID_ENTIDADE INTEGER,
  NUMERO_NOTA_ENTRADA INTEGER, DATA_RECEPCAO DATE);
INSERT INTO zepra_ven__recepcao_produto VALUES (1, 1, 1234, 44990.0), (2, NULL, NULL, 44991.0);
CREATE TABLE zepra_ven__item_recepcao_produto (ID_ITEM_RECEPCAO_PRODUTO INTEGER PRIMARY KEY,
  ID_RECEPCAO_PRODUTO INTEGER);
INSERT INTO zepra_ven__item_recepcao_produto VALUES (1, 1), (2, 2), (3, 99);
CREATE TABLE zepra_pcp__tabela_pcp (ID_TABELA_PCP INTEGER PRIMARY KEY, OPERACAO VARCHAR2(1), DATA_ENCERRAMENTO DATE);
INSERT INTO zepra_pcp__tabela_pcp VALUES (1, 'P', 44995.25), (2, 'R', 44996.0);
CREATE TABLE zepra__clausula_in (CHAVE INTEGER, NUMERO NUMBER, DATA DATE, CARACTER VARCHAR2(100));
INSERT INTO zepra__etiqueta VALUES
 (1, 10, 100, 500, 'PICANHA', 10.0, 1, 1, 1, NULL, 1, 0, 0, 'E', 'CCO', 44999.7, 5, NULL, 'PRD', 1, 0),
 (2, 10, 100, 500, 'PICANHA', 12.5, 1, NULL, NULL, 1, 1, 0, 0, 'E', 'CCO', 44998.2, 5, NULL, 'PRD', 1, 0),
 (3, 10, 101, 7, 'COSTELA', 5.0, 2, 2, 3, 2, 1, 0, 0, 'E', 'CSO', 44990.0, 6, 77, 'TRF', 1, 0),
 (4, 20, 200, 30, 'LOMBO', 4.0, 1, NULL, 2, NULL, 1, 0, 0, 'E', 'MIU', 45000.1, 6, NULL, 'PRD', 2, 0),
 (5, 10, 100, 500, 'PICANHA', 7.0, 1, NULL, NULL, NULL, 1, 1, 0, 'E', 'CCO', 44999.0, 5, NULL, 'PRD', 1, 0),
 (6, 10, 100, 500, 'PICANHA', 7.0, 1, NULL, NULL, NULL, 1, 0, 1, 'E', 'CCO', 44999.0, 5, NULL, 'PRD', 1, 0),
 (7, 10, 100, 500, 'PICANHA', 7.0, 1, NULL, NULL, NULL, 1, 0, 0, 'S', 'CCO', 44999.0, 5, NULL, 'PRD', 1, 0),
 (8, 10, 100, 500, 'PICANHA', 7.0, 1, NULL, NULL, NULL, 1, 0, 0, 'E', 'SUB', 44999.0, 5, NULL, 'PRD', 1, 0),
 (9, 10, 100, 500, 'PICANHA', 3.0, 1, NULL, NULL, NULL, 2, 0, 0, 'E', 'CCO', 44999.0, 5, NULL, 'PRD', 1, 0),
 (10, 10, 100, 500, 'PICANHA', 7.0, 1, NULL, NULL, NULL, 1, 0, 0, 'E', 'CCO', 44999.0, 5, NULL, 'PRD', 1, 1);
INSERT INTO zepra__v_posicao_etiqueta_dbase VALUES
 (21, 10, 100, 500, 'PICANHA', 2.0, 1, NULL, NULL, NULL, 1, 0, 1, 'E', 'CCO', 44999.0, 5, NULL, 'PRD', 1, 0),
 (22, 10, 100, 500, 'PICANHA', 9.0, 1, NULL, NULL, NULL, 1, 1, 0, 'E', 'CCO', 44999.0, 5, NULL, 'PRD', 1, 0);
)");
        // Cost per kilogram by box number, from which the expected VALOR_TOTAL figures follow.
        db.costPerKg = {{1, 20}, {2, 22}, {3, 10}, {4, 30}, {9, 1}, {21, 5}, {22, 5}};
    }

    Result run(const std::vector<std::string>& on) {
        const Prepared p = qLinha(on);
        std::map<int, Value> byNumber;
        for (const auto& [name, n] : p.names) {
            auto it = params.find(name);
            // A parameter without a value stops the test with its name instead of reaching the
            // database unbound.
            if (it == params.end()) throw std::runtime_error("unbound parameter " + name);
            byNumber[n] = it->second;
        }
        return db.run(p.sql, byNumber);
    }

    // The name must match the result's column exactly, case included. A missing column throws
    // rather than giving a wrong cell.
    static std::size_t col(const Result& r, const std::string& name) {
        for (std::size_t i = 0; i < r.columns.size(); ++i)
            if (r.columns[i] == name) return i;
        throw std::runtime_error("no column " + name);
    }

    // "line/product: boxes" per row, in the order of the result
    static std::vector<std::string> summary(const Result& r) {
        std::vector<std::string> out;
        for (const Row& row : r.rows)
            out.push_back(show(row[col(r, "CODIGO_LINHA")]) + "/" + show(row[col(r, "CODIGO_PRODUTO")]) + ": " +
                          show(row[col(r, "CAIXAS")]));
        return out;
    }
};

// Covers three states: the defaults, the base date, and all listed sections but the base date.
// Only the text and its acceptance by SQLite are checked; no row is read.
TEST_F(QLinha, TranslatesInEverySwitchState) {
    std::vector<std::string> everything;
    for (const auto& n : kAllOff)
        if (n != "P_DATA_BASE") everything.push_back(n);
    const std::vector<std::vector<std::string>> states = {
        kDefault, {"P_CODIGO_EMPRESA", "P_DATA_BASE", "P_BLOQUEADO"}, everything};
    for (const auto& st : states) {
        const Prepared p = qLinha(st);
        const zdb::oracle::Translation t = zdb::oracle::translate(p.sql, db.catalog());
        // Fatal, because the first statement is read just below.
        ASSERT_EQ(t.statements.size(), 1u);
        EXPECT_TRUE(t.returnsRows);
        const std::string& s = t.statements[0];
        // the box view drives: every optional table is a LEFT JOIN, the chain IRP -> RP -> E in order
        const std::size_t irp = s.find("LEFT JOIN zepra_ven__item_recepcao_produto AS IRP ON");
        // The tables hang on one another by key: the reception item names its reception, and the
        // reception names its supplier.
        const std::size_t rp = s.find("LEFT JOIN zepra_ven__recepcao_produto AS RP ON");
        const std::size_t e = s.find("LEFT JOIN zepra_ven__entidade AS E ON");
        EXPECT_NE(s.find("LEFT JOIN zepra_mat__camara AS CA ON"), std::string::npos);
        EXPECT_NE(s.find("LEFT JOIN zepra_pcp__tabela_pcp AS T ON"), std::string::npos);
        ASSERT_NE(irp, std::string::npos);
        EXPECT_LT(irp, rp);
        EXPECT_LT(rp, e);
        // SQLite has no (+) marker, so any left over would be a syntax error.
        EXPECT_EQ(s.find("(+)"), std::string::npos);
        // all six DECODEs are inline
        EXPECT_EQ(s.find("decode"), std::string::npos);
        // The search is case-sensitive, hence the second spelling.
        EXPECT_EQ(s.find("DECODE"), std::string::npos);
        // parameters compared with numbers convert as numbers, dates as dates
        EXPECT_EQ(t.bindKinds.at(p.names.at("P_CODIGO_EMPRESA")), zdb::oracle::ValueKind::Number);
        EXPECT_EQ(t.bindKinds.at(p.names.at("LITAR_FORNECEDOR")), zdb::oracle::ValueKind::Number);
        EXPECT_EQ(t.bindKinds.at(p.names.at("P_DIA_ESTOQUE_INI")), zdb::oracle::ValueKind::Number);
        EXPECT_EQ(t.bindKinds.at(p.names.at("P_CODIGO_PRODUTO")), zdb::oracle::ValueKind::Number);
        // Looked up only in this state, because names.at throws for a parameter whose section is
        // off and so has no number.
        if (st == everything) {
            EXPECT_EQ(t.bindKinds.at(p.names.at("P_DATA_INICIAL")), zdb::oracle::ValueKind::Date);
            EXPECT_EQ(t.bindKinds.at(p.names.at("P_LINHA")), zdb::oracle::ValueKind::Number);
        }
        // Checked both ways: the base-date table is read when its section is on, and is absent
        // when it is off.
        const bool dbase = std::find(st.begin(), st.end(), "P_DATA_BASE") != st.end();
        EXPECT_EQ(s.find("zepra__v_posicao_etiqueta_dbase AS V") != std::string::npos, dbase);
        // and SQLite accepts it
        sqlite3_stmt* stmt = nullptr;
        // Preparing resolves tables, columns and functions without running the query, so no
        // parameter needs a value here.
        EXPECT_EQ(sqlite3_prepare_v2(db.db(), s.c_str(), -1, &stmt, nullptr), SQLITE_OK) << sqlite3_errmsg(db.db());
        sqlite3_finalize(stmt);
    }
}

// With LITAR_FORNECEDOR at 0, boxes 1 and 2 fall into one row although their origins differ, while
// boxes 3 and 4 each make a row of their own.
TEST_F(QLinha, SyntheticDefaultsGiveOneRowPerLineAndProduct) {
    const Result r = run(kDefault);
    ASSERT_EQ(summary(r), (std::vector<std::string>{"1/7: 1", "1/500: 2", "2/30: 1"}));
    const Row& costela = r.rows[0];
    const Row& picanha = r.rows[1];
    const Row& lombo = r.rows[2];
    EXPECT_EQ(show(picanha[col(r, "DESCRICAO_LINHA")]), "'1 BOVINO'");
    EXPECT_EQ(show(picanha[col(r, "DESC_LINHA")]), "'BOVINO'");
    EXPECT_EQ(show(picanha[col(r, "PESO")]), "22.5");
    EXPECT_EQ(show(picanha[col(r, "CAIXAS_NAO_END")]), "1");
    // Box 2 is the one without a chamber, so its 12.5 kg are the weight not addressed, and the 10
    // kg of box 1 are the rest.
    EXPECT_EQ(show(picanha[col(r, "PESO_NAO_END")]), "12.5");
    EXPECT_EQ(show(picanha[col(r, "CAIXAS_END")]), "1");
    EXPECT_EQ(show(picanha[col(r, "PESO_END")]), "10");
    // Weight per box: 22.5 / 2.
    EXPECT_EQ(show(picanha[col(r, "MEDIA")]), "11.25");
    EXPECT_EQ(show(picanha[col(r, "VALOR_TOTAL")]), "475");                 // 10*20 + 12.5*22
    // 475 / 22.5 has no exact decimal form, so it is compared with a tolerance.
    EXPECT_NEAR(std::get<double>(picanha[col(r, "VALOR_UNITARIO")]), 475 / 22.5, 1e-9);
    EXPECT_EQ(show(picanha[col(r, "QTDE_ENDERECADA")]), "1");
    EXPECT_EQ(show(picanha[col(r, "QTDE_NAO_ENDERECADAS")]), "1");
    EXPECT_EQ(show(costela[col(r, "CAIXAS_NAO_END")]), "0");
    // The only box of this row has a chamber. Its count of boxes without one is 0, but a sum over
    // no values is NULL.
    EXPECT_EQ(show(costela[col(r, "PESO_NAO_END")]), "NULL");
    // Box 3 has a QUANTIDADE of 2, so pieces and boxes are counted apart.
    EXPECT_EQ(show(costela[col(r, "QUANTIDADE_TOTAL")]), "2");
    EXPECT_EQ(show(lombo[col(r, "VALOR_TOTAL")]), "120");
    EXPECT_EQ(show(lombo[col(r, "DESCRICAO_LINHA")]), "'2 SUINO'");
    for (const Row& row : r.rows) {
        // The blank before 01 is the place Oracle's number format keeps for the sign.
        EXPECT_EQ(show(row[col(r, "P_EMPRESA")]), "'( 01) - EMPRESA UM'");
        EXPECT_EQ(show(row[col(r, "USUARIO")]), "'ZEPRA_TEST'");
        EXPECT_EQ(show(row[col(r, "DOCUMENTO")]), "NULL");
        EXPECT_EQ(show(row[col(r, "RAZAO_SOCIAL")]), "NULL");
    }
}

// The same four boxes as with the defaults, but the row 1/500 splits in two, because box 1 came in
// by invoice 1234 and box 2 from production table 1.
TEST_F(QLinha, AnalyticSplitsBySupplierDocumentAndCostDate) {
    params["LITAR_FORNECEDOR"] = 1LL;
    const Result r = run(kDefault);
    ASSERT_EQ(summary(r), (std::vector<std::string>{"1/7: 1", "1/500: 1", "1/500: 1", "2/30: 1"}));
    auto cell = [&](std::size_t row, const char* name) { return show(r.rows[row][col(r, name)]); };
    // reception item without its reception (chained outer join) and a production table of operation R
    EXPECT_EQ(cell(0, "DOCUMENTO"), "'2 (RP)'");
    EXPECT_EQ(cell(0, "DATA_ENTRADA"), "44996");
    EXPECT_EQ(cell(0, "RAZAO_SOCIAL"), "NULL");
    // the invoice row sorts before the one without a supplier
    EXPECT_EQ(cell(1, "DOCUMENTO"), "'1234 (NF)'");
    EXPECT_EQ(cell(1, "RAZAO_SOCIAL"), "'FORNECEDOR A'");
    EXPECT_EQ(cell(1, "CODIGO_FORNECEDOR"), "900");
    EXPECT_EQ(cell(1, "DATA_ENTRADA"), "44990");
    // Box 1 alone: 10 kg at 20.
    EXPECT_EQ(cell(1, "VALOR_TOTAL"), "200");
    EXPECT_EQ(cell(2, "DOCUMENTO"), "'1 (OP)'");
    // The closing date of production table 1 is 44995.25, compared here through its shown text.
    EXPECT_EQ(cell(2, "DATA_ENTRADA"), "44995.2");
    // a reception without invoice or supplier, and no production table
    EXPECT_EQ(cell(3, "DOCUMENTO"), "NULL");
    // Reception 2 does have a date, 44991, yet the entry date stays NULL along with the document.
    EXPECT_EQ(cell(3, "DATA_ENTRADA"), "NULL");
}

// One filter case: sections added to the defaults, parameter values that replace the fixture's,
// and the summary expected.
struct SectionCase {
    std::vector<std::string> extraOn;
    std::map<std::string, Value> values;
    std::vector<std::string> expected;
};

// CTest names each case after what it prints: sections, bound names and the rows expected.
void PrintTo(const SectionCase& c, std::ostream* os) {
    // GoogleTest finds this function through the namespace of SectionCase, so the two must stay
    // together.
    for (const auto& s : c.extraOn) *os << s << ' ';
    for (const auto& [k, v] : c.values) *os << k << ' ';
    *os << "gives";
    // The rows also tell apart cases that bind the same name, such as the two for
    // P_CODIGO_PRODUTO.
    for (const auto& e : c.expected) *os << ' ' << e;
}

class QLinhaSections : public QLinha, public ::testing::WithParamInterface<SectionCase> {};

TEST_P(QLinhaSections, FilterTheBoxes) {
    std::vector<std::string> on = kDefault;
    for (const auto& s : GetParam().extraOn) on.push_back(s);
    for (const auto& [k, v] : GetParam().values) params[k] = v;
    // The lists some filters read, told apart by CHAVE. They are present in all cases, so a case
    // with such a filter off also shows that the lists are then ignored. The 6 matches the
    // CODIGO_SIF of boxes 3 and 4, TRF the movement of box 3, and 100 the product of boxes 1 and
    // 2.
    db.exec("INSERT INTO zepra__clausula_in (CHAVE, NUMERO) VALUES (2, 6), (4, 100);"
            "INSERT INTO zepra__clausula_in (CHAVE, CARACTER) VALUES (3, 'TRF');");
    EXPECT_EQ(summary(run(on)), GetParam().expected);
}

// The expected rows follow from the plant. For stock days 0 to 1, counted from day 45000, box 4 is
// 0 days old and box 1 is 1, while box 2 at 2 and box 3 at 10 drop out. For dates 44999 to 45000,
// box 1 at 44999.7 stays, but box 4 at 45000.1 is past the upper bound. P_DISPONIVEL_VENDA drops
// box 3, whose chamber is not for sale, and keeps boxes with no chamber. The product given as text
// "7" must match the numeric code.
INSTANTIATE_TEST_SUITE_P(
    Sections, QLinhaSections,
    ::testing::Values(
        SectionCase{{"P_LINHA"}, {{"P_LINHA", 20.0}}, {"2/30: 1"}},
        SectionCase{{"P_CAMARA"}, {{"P_CAMARA", 11.0}}, {"1/500: 1"}},
        SectionCase{{"P_SEM_CAMARA"}, {}, {"1/500: 1", "2/30: 1"}},
        SectionCase{{"P_CONTRATO"}, {{"P_CONTRATO", 77.0}}, {"1/7: 1"}},
        SectionCase{{"SEM_CONTRATO", "P_SEM_CAMARA"}, {}, {"1/500: 1", "2/30: 1"}},
        SectionCase{{"P_DISPONIVEL_VENDA"}, {}, {"1/500: 2", "2/30: 1"}},
        SectionCase{{"P_DATA"}, {{"P_DATA_INICIAL", 44999.0}, {"P_DATA_FINAL", 45000.0}}, {"1/500: 1"}},
        SectionCase{{"P_ID_TIPO_CONSERVACAO"}, {{"P_ID_TIPO_CONSERVACAO", 2.0}}, {"2/30: 1"}},
        SectionCase{{"P_ESPECIE_MOVIMENTO"}, {}, {"1/7: 1"}},
        SectionCase{{"P_MIX_PRODUTO"}, {}, {"1/500: 2"}},
        SectionCase{{}, {{"FILTRA_SIF", 1.0}}, {"1/7: 1", "2/30: 1"}},
        SectionCase{{}, {{"P_CODIGO_PRODUTO", 500.0}}, {"1/500: 2"}},
        SectionCase{{}, {{"P_CODIGO_PRODUTO", std::string("7")}}, {"1/7: 1"}},
        SectionCase{{}, {{"P_DIA_ESTOQUE_INI", 0.0}, {"P_DIA_ESTOQUE_FIM", 1.0}}, {"1/500: 1", "2/30: 1"}},
        SectionCase{{}, {{"P_DESOSSA", 0.0}, {"P_MIUDO", 0.0}}, {"1/500: 2"}},
        SectionCase{{}, {{"P_SUBPRODUTO", 1.0}}, {"1/7: 1", "1/500: 3", "2/30: 1"}}));

TEST_F(QLinha, BaseDateReadsThePositionAtTheBaseDate) {
    const Result r = run({"P_CODIGO_EMPRESA", "P_DATA_BASE", "P_BLOQUEADO", "P_ALMOXARIFADO"});
    // shipped box 21 counts (no shipped-box condition), cancelled box 22 does not
    ASSERT_EQ(summary(r), (std::vector<std::string>{"1/500: 1"}));
    // 2 kg of box 21 at 5.
    EXPECT_EQ(show(r.rows[0][col(r, "VALOR_TOTAL")]), "10");
}

// Without the company and warehouse sections, box 9 of the other company joins 1/500 and makes
// three. The parameter is still bound, and its 0 gives the heading for all companies.
TEST_F(QLinha, CompanyZeroHasNoCompanyCondition) {
    params["P_CODIGO_EMPRESA"] = 0.0;
    const Result r = run({"P_BLOQUEADO", "P_EXPEDIDO"});
    ASSERT_EQ(summary(r), (std::vector<std::string>{"1/7: 1", "1/500: 3", "2/30: 1"}));
    EXPECT_EQ(show(r.rows[0][col(r, "P_EMPRESA")]), "'(0) - Todas '");
}

TEST_F(QLinha, AGroupWeighingNothingFailsTheWholeQuery) {
    // Box 4 is alone in 2/30, so this leaves that group without weight while the other two keep
    // theirs.
    db.exec("UPDATE zepra__etiqueta SET PESO = NULL WHERE NUMERO_CAIXA = 4");
    try {
        run(kDefault);
        ADD_FAILURE() << "query ran";
    } catch (const std::runtime_error& e) {
        // The text is compared whole, so another failure, such as an unbound parameter, does not
        // pass for this one.
        EXPECT_STREQ(e.what(), "ORA-01476: divisor is equal to zero");
    }
}

TEST_F(QLinha, TheBoxViewDrivesThePlan) {
    const Prepared p = qLinha(kDefault);
    const zdb::oracle::Translation t = zdb::oracle::translate(p.sql, db.catalog());
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db.db(), ("EXPLAIN QUERY PLAN " + t.statements[0]).c_str(), -1, &st, nullptr),
              SQLITE_OK);
    // Column 3 of each EXPLAIN QUERY PLAN row holds the readable step. The plan needs no bound
    // values.
    std::string plan;
    while (sqlite3_step(st) == SQLITE_ROW) plan += std::string((const char*)sqlite3_column_text(st, 3)) + "\n";
    sqlite3_finalize(st);
    // every optional table is reached by its key, never scanned
    for (const char* t : {"CA", "IRP", "RP", "E", "T"}) {
        // This depends on the INTEGER PRIMARY KEY declarations in SetUp as much as on the joins. A
        // SEARCH by that key visits at most one row per box.
        EXPECT_NE(plan.find(std::string("SEARCH ") + t + " USING INTEGER PRIMARY KEY"), std::string::npos)
            << t << "\n" << plan;
    }
}

} // namespace
