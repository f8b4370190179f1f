// The engine on a demo suite database, on every backend: the suite's statements run as the screens write them,
// with the Oracle semantics the results depend on.
#include "Database.h"
#include "DbError.h"
#include "OdbcTargets.h"
#include "PgDemo.h"
#include "Query.h"
#include "SuiteDb.h"
#include "ValueFormat.h"

#include <QDateTime>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace zdb;

namespace {

// A plain SQLite reading of the same file, for expected values.
class Reference {
public:
    // Opened read-only, so reading expected values cannot change the demo file the engine works
    // on. A failed open is not reported here; it shows at the prepare check in scalar.
    explicit Reference(const QString& path) { sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READONLY, nullptr); }
    // Closing a null handle does nothing. An open statement would keep the connection from
    // closing, which is why scalar finalizes its own before it returns.
    ~Reference() { sqlite3_close(db_); }
    // Gives the first column of the first row. Integers and floats both come back as a double. No
    // row, a NULL or a blob gives an invalid QVariant, whose isNull() is true; the lookup test
    // relies on that for a key that does not exist.
    QVariant scalar(const char* sql) const {
        sqlite3_stmt* s = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db_, sql, -1, &s, nullptr), SQLITE_OK) << sqlite3_errmsg(db_) << " in " << sql;
        QVariant v;
        // The prepare check above does not stop the test, so a statement that failed to prepare
        // arrives here as null and must not be stepped.
        if (s && sqlite3_step(s) == SQLITE_ROW) {
            switch (sqlite3_column_type(s, 0)) {
            case SQLITE_INTEGER:
            case SQLITE_FLOAT: v = sqlite3_column_double(s, 0); break;
            // The text belongs to SQLite and lasts only until the statement is stepped or
            // finalized, so it is copied into a QString first.
            case SQLITE_TEXT: v = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))); break;
            default: break;
            }
        }
        sqlite3_finalize(s);
        return v;
    }

private:
    sqlite3* db_ = nullptr;
};

// The engine on each backend the build has: the demo file, and the same demo plant on the test cluster. The
// file is also the reference the expected values are read from (both hold the same rows).
class EmbeddedTest : public ::testing::TestWithParam<const char*> {
protected:
    // Turns the backend's name into a connection target, connects, and attaches the session to the
    // database name the queries use. A skip returns at once and leaves handle at 0 and db null,
    // and TearDown still runs after it.
    void SetUp() override {
        // The file is prepared for the server backends too, because Reference reads the expected
        // values from it whatever the engine is connected to.
        path = testsupport::demoDatabase(2000);
        const std::string kind = GetParam();
        const bool server = kind == "postgresql" || kind == "odbc_postgresql";
        // Both PostgreSQL kinds need the cluster, so this comes before the driver check and before
        // anything asks for a server database.
        if (server && !pgtest::available()) GTEST_SKIP() << "EST_PG_URI names no test cluster";
        if ((kind == "odbc_postgresql" && odbctest::postgresDriver().empty()) ||
            (kind == "odbc_sqlite" && odbctest::sqliteDriver().empty()))
            GTEST_SKIP() << "the " << kind << " driver is not installed";
        // The target is built in two steps: first the plain URI or file path, then, for the ODBC
        // kinds, that target is rewritten as a driver connection string behind an
        // "odbc+postgresql:" or "odbc+sqlite:" prefix. The plain kinds pass through unchanged.
        std::string target = server ? pgtest::demoDatabaseUri(2000) : path.toStdString();
        if (kind == "odbc_postgresql") target = "odbc+postgresql:" + odbctest::postgresConnectionString(target);
        if (kind == "odbc_sqlite") target = "odbc+sqlite:" + odbctest::sqliteConnectionString(target);
        handle = testsupport::connectHost(QString::fromStdString(target));
        // Queries find this object by name alone. The helpers below write the name with different
        // capitals, so the tests also need that lookup to ignore case.
        db = std::make_unique<Database>(QStringLiteral("Data_Base"));
        db->attach(handle);
        // The format is shared beyond this fixture, so it is set again for each test instead of
        // relying on what an earlier one left.
        valueFormat().decimalSeparator = u',';
    }
    // The Database is attached to the connection, so it goes first and the handle is closed after
    // it. The handle is 0 when SetUp skipped, and then there is nothing to close.
    void TearDown() override {
        db.reset();
        if (handle) Session::defaultSession().closeConnection(handle);
    }
    // Opens SQL (lines) with the parameters bound by SETUP and returns the query.
    std::unique_ptr<Query> open(const QStringList& sql, const std::function<void(Query&)>& setup = {}) {
        // The caller owns the query. In a chain such as open(...)->field(0).asInteger() it lives
        // until the end of the full expression, long enough for the value to be read.
        auto q = std::make_unique<Query>(QStringLiteral("data_base"));
        q->setSql(sql);
        // Parameters are looked up by the names in the statement, so setup has to run after setSql
        // and before open. The default setup is an empty function, which tests false.
        if (setup) setup(*q);
        q->open();
        return q;
    }
    // The counterpart of open for statements without a result: the same order of steps, but the
    // query ends with the call. Errors leave as DbError, which the error tests catch.
    void exec(const QStringList& sql, const std::function<void(Query&)>& setup = {}) {
        Query q(QStringLiteral("Data_Base"));
        q.setSql(sql);
        if (setup) setup(q);
        q.execSql();
    }
    QString path;
    Handle handle = 0;
    std::unique_ptr<Database> db;
};

// The rows go in with n_value 2, 1 and 0, so reading them in insertion order would fail. The
// asterisks in the pattern are plain characters and only % is a wildcard, so 'XBDE*OTHER' matches
// neither the select nor the delete.
TEST_P(EmbeddedTest, SessionTableIsReadInOrderAndDeleted) {
    exec({"insert into zepra.zepra_session (name, c_value, n_value) values ('*BDE*USER NAME', 'zepra', 2)"});
    exec({"insert into zepra.zepra_session (name, c_value, n_value) values ('*BDE*LANGUAGE', '2', 1)"});
    exec({"insert into zepra.zepra_session (name, c_value, n_value) values ('XBDE*OTHER', 'x', 0)"});
    auto q = open({"select * from zepra.zepra_session where name like '*BDE*%' order by n_value"});
    ASSERT_FALSE(q->isEmpty());
    EXPECT_EQ(q->fieldByName("name").asString(), "*BDE*LANGUAGE");
    q->next();
    EXPECT_EQ(q->fieldByName("NAME").asString(), "*BDE*USER NAME");
    q->next();
    EXPECT_TRUE(q->eof());
    // Oracle lets DELETE go without FROM, and the engine has to accept that form on each backend.
    exec({"delete zepra.zepra_session where name like '*BDE*%'"});
    // The count has no filter: it is 1 only if the table held no other rows when the test began.
    EXPECT_EQ(open({"select count(*) n from zepra.zepra_session"})->field(0).asInteger(), 1);
}

TEST_P(EmbeddedTest, CompanyRoutinesAndLookupsByKey) {
    Reference ref(path);
    EXPECT_EQ(open({"select ZEPRA.PKG_ZEPRA.Get_Empresa EMPRESA from dual"})->fieldByName("EMPRESA").asInteger(), 1);
    // The company is state of the session: set by one query, it must be seen by the next one,
    // which is a separate Query on the same connection.
    exec({"BEGIN ZEPRA.PKG_ZEPRA.SET_EMPRESA(:empresa); END;"},
         [](Query& q) { q.paramByName("empresa").setAsFloat(2); });
    EXPECT_EQ(open({"select ZEPRA.PKG_ZEPRA.Get_Empresa EMPRESA from dual"})->fieldByName("EMPRESA").asInteger(), 2);

    // The session's company is 2 by now. Asking for company 1 shows that the bound value picks the
    // row, not the session's state.
    auto nome = open({"select RAZAO_SOCIAL NOME from ZEPRA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa"},
                     [](Query& q) { q.paramByName("empresa").setAsFloat(1); });
    EXPECT_EQ(nome->fieldByName("NOME").asString(),
              ref.scalar("select RAZAO_SOCIAL from zepra_fis__empresa where CODIGO_EMPRESA = 1").toString());

    // BuscaValor binds the key as text; the database converts it for the numeric key column.
    struct Lookup {
        // The reference statement names the table as the demo file stores it, with schema and
        // table joined by two underscores: ZEPRA_VEN.LINHA is zepra_ven__linha.
        QString table, field, key, value, reference;
    } lookups[] = {
        {"ZEPRA_FIS.Empresa", "Razao_Social", "Codigo_empresa", "1",
         "select RAZAO_SOCIAL from zepra_fis__empresa where CODIGO_EMPRESA = 1"},
        {"ZEPRA_VEN.LINHA", "DESCRICAO", "CODIGO_LINHA", "2", "select DESCRICAO from zepra_ven__linha where CODIGO_LINHA = 2"},
        {"ZEPRA_VEN.LINHA", "SEQUENCIAL_LINHA", "CODIGO_LINHA", "2",
         "select SEQUENCIAL_LINHA from zepra_ven__linha where CODIGO_LINHA = 2"},
        {"ZEPRA_MAT.CAMARA", "DESCRICAO", "CODIGO_CAMARA", "11", "select DESCRICAO from zepra_mat__camara where CODIGO_CAMARA = 11"},
        {"ZEPRA_VEN.ORDEM_VENDA", "DESCRICAO", "ID_ORDEM_VENDA", "70001",
         "select DESCRICAO from zepra_ven__ordem_venda where ID_ORDEM_VENDA = 70001"},
        {"ZEPRA_VEN.PRODUTO_MIX", "DESCRICAO", "ID_PRODUTO_MIX", "1", "select DESCRICAO from zepra_ven__produto_mix where ID_PRODUTO_MIX = 1"},
        {"ZEPRA_VEN.TIPO_CONSERVACAO", "DESCRICAO", "ID_TIPO_CONSERVACAO", "1",
         "select DESCRICAO from zepra_ven__tipo_conservacao where ID_TIPO_CONSERVACAO = 1"},
        {"ZEPRA_VEN.LINHA", "DESCRICAO", "CODIGO_LINHA", "99999", "select NULL"},
    };
    for (const Lookup& l : lookups) {
        // The parameter's name is the digit itself, so ":1" is bound through paramByName("1").
        auto q = open({"SELECT " + l.field + " FROM " + l.table + " WHERE " + l.key + " = :1"},
                      [&](Query& q) { q.paramByName("1").setAsString(l.value); });
        const QVariant expected = ref.scalar(l.reference.toUtf8().constData());
        // Key 99999 has "select NULL" as its reference, which reads as a null value and so asks
        // for an empty result. For the others the reference may be a double, so a text ending in
        // ".0" loses those two characters before it is compared with the field's text.
        if (expected.isNull())
            EXPECT_TRUE(q->isEmpty()) << l.table.toStdString();
        else
            EXPECT_EQ(q->field(0).asString(), expected.toString().endsWith(".0") ? expected.toString().chopped(2) : variantToText(expected))
                << l.table.toStdString();
    }
}

TEST_P(EmbeddedTest, ServerClockAndLogo) {
    // The quoted alias keeps its mixed case, where an unquoted one would be folded to upper case.
    auto q = open({"SELECT SYSDATE \"Data\" FROM DUAL"});
    const QDateTime server = q->fieldByName("Data").asDateTime();
    // The two seconds allow for the time between the statement and the local reading. The clocks
    // compared are the engine's and this machine's, so both must give the same local time.
    EXPECT_LE(std::abs(server.secsTo(QDateTime::currentDateTime())), 2);
    // An Oracle DATE holds whole seconds, so a backend clock with a finer reading has to be cut.
    EXPECT_EQ(server.time().msec(), 0);
    // The statement comes as two lines and calls the package function without parentheses, so the
    // name must be taken as a call and not as a column.
    auto logo = open({"SELECT LOGOTIPO FROM ZEPRA_FIS.EMPRESA", " WHERE CODIGO_EMPRESA = ZEPRA.PKG_ZEPRA.GET_EMPRESA"});
    EXPECT_FALSE(logo->isEmpty());
    EXPECT_FALSE(logo->fieldByName("LOGOTIPO").asBytes().isEmpty());
}

TEST_P(EmbeddedTest, InClauseTableTakesNumbersWithDecimalCommaDatesAndTexts) {
    // Clears this key first, so that the three rows read back below are the ones this test
    // inserts.
    exec({"DELETE ZEPRA.CLAUSULA_IN WHERE CHAVE = :Chave"}, [](Query& q) { q.paramByName("Chave").setAsInteger(2); });
    // The column argument brings its own closing parenthesis, so the statement is split in the
    // middle of its column list. The value is bound as text whatever the column's type, which
    // leaves the conversion to the database.
    const auto insert = [&](const QString& column, const QString& text) {
        exec({"INSERT INTO ZEPRA.CLAUSULA_IN ( CHAVE , ", column, "VALUES ( :CHAVE , :DADOS )"}, [&](Query& q) {
            q.paramByName("CHAVE").setAsInteger(2);
            q.paramByName("DADOS").setAsString(text);
        });
    };
    insert("NUMERO ) ", "1,5");
    insert("DATA )", "15/12/2026");
    insert("CARACTER ) ", "PRD");
    // Each row fills one column and leaves the other two NULL. Oracle sorts NULL last in ascending
    // order, so the number row comes first, then the date row, then the text row. With NULL first,
    // as SQLite sorts by default, the reads below would meet the rows in another order.
    auto q = open({"select numero, data, caracter from zepra.clausula_in where chave = 2 order by numero, data, caracter"});
    EXPECT_DOUBLE_EQ(q->fieldByName("NUMERO").asFloat(), 1.5);
    q->next();
    // The text is read day first, and a date without a time means midnight.
    EXPECT_EQ(q->fieldByName("DATA").asDateTime(), QDateTime(QDate(2026, 12, 15), QTime(0, 0)));
    q->next();
    EXPECT_EQ(q->fieldByName("CARACTER").asString(), "PRD");
    try {
        // The same insert as above, so what is refused is the text itself. The error has to carry
        // Oracle's number on each backend, not the backend's own wording.
        insert("NUMERO ) ", "abc");
        FAIL() << "a text that is not a number was stored as a number";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().startsWith("ORA-01722")) << e.message().toStdString();
    }
}

TEST_P(EmbeddedTest, OracleSemanticsTheResultsDependOn) {
    // LIKE is case-sensitive; '' is NULL; date minus date counts days; DECODE matches NULL with NULL.
    EXPECT_EQ(open({"select count(*) n from zepra_ven.linha where descricao like 'z%'"})->field(0).asInteger(), 0);
    EXPECT_TRUE(open({"select 1 x from dual where '' is null"})->field(0).asInteger() == 1);
    // Since '' is NULL, the comparison is unknown rather than true, and the row is dropped.
    EXPECT_TRUE(open({"select 1 x from dual where '' = ''"})->isEmpty());
    auto days = open({"select TRUNC(SYSDATE) - TRUNC(SYSDATE - 10) d from dual"});
    EXPECT_DOUBLE_EQ(days->field(0).asFloat(), 10.0);
    EXPECT_EQ(open({"select DECODE(NULL, NULL, 'x', 'y') d from dual"})->field(0).asString(), "x");
    // The leading blank is the place Oracle keeps for a minus sign, so the result has three
    // characters.
    EXPECT_EQ(open({"select TO_CHAR(1,'09') c from dual"})->field(0).asString(), " 01");
    // SQLite and PostgreSQL divide two integers to 2, so the engine must make this a decimal
    // division.
    EXPECT_EQ(open({"select 5/2 d from dual"})->field(0).asFloat(), 2.5);
    // SQLite gives NULL for a division by zero; here it must be an error, as in Oracle.
    EXPECT_THROW(open({"select 1/0 d from dual"}), DbError);
    // A chamber outer join keeps the boxes without a chamber.
    Reference ref(path);
    const auto all = open({"select count(*) n from zepra.v_posicao_etiqueta v, zepra_mat.camara ca "
                           "where v.id_camara = ca.id_camara(+)"})
                         ->field(0)
                         .asInteger();
    // Equal counts mean that the join neither drops a box without a chamber nor repeats one that
    // has a chamber.
    EXPECT_EQ(all, ref.scalar("select count(*) from zepra__v_posicao_etiqueta").toLongLong());
    // Guards the check above: without boxes whose chamber is NULL, an inner join would pass it
    // too.
    EXPECT_GT(ref.scalar("select count(*) from zepra__v_posicao_etiqueta where id_camara is null").toLongLong(), 0);
}

// The box cost read through a join by product, where the argument is a box column of a table or view the server
// declares, equals the routine's own answer (called here on an expression, which no declaration covers), for
// every box, the ones whose product has no cost included.
TEST_P(EmbeddedTest, BoxCostReadThroughAJoinEqualsTheRoutine) {
    // the base-date view needs this session's position first
    exec({"begin ZEPRA_PCP.PKG_LOTE_ENTRADA_DTBASE.GERAR_ESTOQUE_DATA_BASE(0, SYSDATE); end;"});
    for (const char* source : {"zepra_pcp.lote_entrada", "zepra.v_posicao_etiqueta", "zepra.v_posicao_etiqueta_dbase"}) {
        const QString from = QString::fromLatin1(source);
        // n counts the boxes and c those with a cost, since count skips NULL. DECODE takes two
        // NULLs as equal, so a box without a cost on both paths adds 0 to differ. A plain
        // comparison would be unknown there and could not tell a match from a cost missing on one
        // side.
        auto q = open({"select count(*) n, count(zepra_cst.pkg_industrializado.valor_produto_acabado_kg_cx(b.numero_caixa)) c,",
                       "sum(decode(zepra_cst.pkg_industrializado.valor_produto_acabado_kg_cx(b.numero_caixa),",
                       "  zepra_cst.pkg_industrializado.valor_produto_acabado_kg_cx(b.numero_caixa + 0), 0, 1)) differ",
                       "from " + from + " b"});
        EXPECT_GT(q->field(0).asInteger(), 0) << source;
        // Makes sure the source has boxes without a cost; otherwise the NULL case would go
        // untested.
        EXPECT_LT(q->field(1).asInteger(), q->field(0).asInteger()) << source << ": some box should have no cost";
        EXPECT_EQ(q->field(2).asInteger(), 0) << source;
    }
}

TEST_P(EmbeddedTest, ErrorsCarryTheServerMessageAndNoSecret) {
    try {
        // The password stands in the statement text, so a message that quoted the statement would
        // reveal it.
        exec({"SET ROLE ZEPRA_USER IDENTIFIED BY WRONGPASSWORD123"});
        FAIL();
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().startsWith("ORA-01979")) << e.message().toStdString();
        EXPECT_FALSE(e.message().contains("WRONGPASSWORD123"));
    }
    try {
        open({"select * from zepra_ven.nao_existe"});
        FAIL();
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().startsWith("ORA-00942")) << e.message().toStdString();
    }
    try {
        // A construct the engine does not translate has to be named as such in the error, rather
        // than passed on for the backend to reject in its own words.
        open({"select level from dual connect by level < 3"});
        FAIL();
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().startsWith("ORA-00900: invalid SQL statement: unsupported Oracle construct: ")) << e.message().toStdString();
    }
}

// SQLite reads statements and compares texts only up to a NUL character: a statement or a bound text holding
// one is refused with the server's kind of error, which quotes nothing of the statement.
TEST_P(EmbeddedTest, ANulCharacterIsRefusedNeverCutShort) {
    // Built from a QChar, this is a string of length one. A literal "\0" would be read as a C
    // string that ends at once.
    const QString nul(QChar(0));
    const QString secret = QStringLiteral("QXZSECRET99");
    struct Case {
        const char* name;
        QStringList sql;
        QString bound; // empty: nothing bound
        const char* error;
    };
    // Where the NUL stands decides the error: in the statement text it is ORA-00911, in a bound
    // text ORA-01480. The secret is split after its third character, so the part before the NUL is
    // "QXZ", which a statement cut short would still hold.
    const std::vector<Case> cases{
        {"role password", {"SET ROLE ZEPRA_USER IDENTIFIED BY " + secret.left(3) + nul + secret.mid(3)}, {}, "ORA-00911"},
        {"literal", {"select count(*) n from zepra_mat.especie where descricao like '%PRODU" + nul + "x%'"}, {}, "ORA-00911"},
        {"bound pattern", {"select count(*) n from zepra_mat.especie where descricao like :p"}, "%PRODU" + nul + "x%",
         "ORA-01480"},
        {"bound value", {"select count(*) n from zepra_mat.especie where descricao = :p"}, "PRODU" + nul, "ORA-01480"},
    };
    for (const Case& c : cases) {
        try {
            open(c.sql, [&](Query& q) {
                // The first two cases have no :p in their text, so the parameter is looked up only
                // when the case has something to bind.
                if (!c.bound.isEmpty()) q.paramByName(QStringLiteral("p")).setAsString(c.bound);
            });
            // Records the failure without leaving the test, so the cases that follow still run.
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.message().startsWith(QLatin1String(c.error))) << c.name << ": " << e.message().toStdString();
            EXPECT_FALSE(e.message().contains(QLatin1String("QXZ"))) << c.name;
            EXPECT_FALSE(e.message().contains(QLatin1String("PRODU"))) << c.name;
        }
    }
    // Without the NUL the same statements run.
    EXPECT_EQ(open({"select count(*) n from zepra_mat.especie where descricao like '%PRODU%'"})->field(0).asInteger(), 2);
}

TEST_P(EmbeddedTest, ErrorMessageFunctionAndInconsistencyPackage) {
    // The routine has to turn the server's text into another message, so the result may be neither
    // empty nor the text that went in.
    auto m = open({"select zepra.pkg_erro.mensagem_erro(:1) mensagem from dual"},
                  [](Query& q) { q.paramByName("1").setAsString("ORA-01476: divisor is equal to zero"); });
    EXPECT_FALSE(m->fieldByName("mensagem").asString().isEmpty());
    EXPECT_NE(m->fieldByName("mensagem").asString(), "ORA-01476: divisor is equal to zero");
    // The whole block arrives as one line. Starting from a QString makes each + a concatenation,
    // which two plain literals would not allow.
    exec({QStringLiteral("BEGIN") + "  ZEPRA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;" + "END;"});
    // The list adds a computed column after i.*, and the statement ends with a blank line; both
    // have to get through the translation.
    auto listing = open({"select i.*,", "       substr(i.descricao_erro, 1, 250) descricao",
                         "  from zepra_fis.inconsistencia_contabilizacao i", "order by i.data,", "         i.especie", " "});
    EXPECT_GE(listing->fieldCount(), 7);
    // One block runs a package procedure and a plain DELETE, so the engine must carry out its
    // statements in turn.
    exec({QStringLiteral("BEGIN") + "  ZEPRA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;" +
          "  DELETE ZEPRA_FIS.INCONSISTENCIA_CONTABILIZACAO;" + "END;"});
    EXPECT_TRUE(open({"select * from zepra_fis.inconsistencia_contabilizacao"})->isEmpty());
}

} // namespace

#include "QueryCsv.h"

namespace {

TEST_P(EmbeddedTest, CsvOfAQueryUsesDisplayNamesCLocaleNumbersIsoDatesAndQuoting) {
    valueFormat().decimalSeparator = u','; // the library's format must not leak into the file
    auto q = open({"select 1.5 \"Número\", 'a,\"b\"' texto, TRUNC(SYSDATE) - 0 dia, TRUNC(SYSDATE) data, NULL vazio from dual"});
    QString text;
    QTextStream out(&text);
    // The result counts the data row only, not the header line.
    EXPECT_EQ(writeCsv(*q, out), 1);
    out.flush();
    const QStringList lines = text.split(u'\n');
    // The quoted alias keeps its case and its accent, while the unquoted ones come out in upper
    // case.
    EXPECT_EQ(lines[0], "Número,TEXTO,DIA,DATA,VAZIO");
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    // The comma forces quotes around the text and each inner quote is doubled: a,"b" is written as
    // "a,""b""". The number keeps its point although the format above asks for a comma.
    EXPECT_TRUE(lines[1].startsWith("1.5,\"a,\"\"b\"\"\",")) << lines[1].toStdString();
    // The trailing comma is followed by nothing: NULL is written as an empty field.
    EXPECT_TRUE(lines[1].endsWith("," + today + " 00:00:00,")) << lines[1].toStdString();
}

// A spreadsheet opening the file runs nothing: texts that would start a formula begin with an apostrophe, a
// text that is a plain number and the numbers themselves stay as they are.
TEST_P(EmbeddedTest, CsvTextsASpreadsheetWouldRunStartWithAnApostrophe) {
    // The column t holds the text '-12.5' and n the number, and both must print alike. '-2+3' also
    // begins with a minus but is no number, so it gets the apostrophe; in 'a=1' the sign is not in
    // first place.
    auto q = open({"select '=HYPERLINK(1)' f, '+cmd|x' p, '-2+3' m, '@SUM(1)' a, '-12.5' t, -12.5 n, 'a=1' ok "
                   "from dual"});
    QString text;
    QTextStream out(&text);
    EXPECT_EQ(writeCsv(*q, out), 1);
    out.flush();
    EXPECT_EQ(text.section(u'\n', 1, 1), QStringLiteral("'=HYPERLINK(1),'+cmd|x,'-2+3,'@SUM(1),-12.5,-12.5,a=1"));
}

// A server computing in decimal and a file computing in binary give floats a few units apart in the last
// place; the file prints the decimal both stand for.
TEST_P(EmbeddedTest, CsvNumbersAreTheDecimalsTheyStandFor) {
    struct Case {
        const char* expression;
        const char* csv;
    };
    // In binary, 0.1 + 0.2 is 0.30000000000000004, and at 15 significant digits it becomes 0.3.
    // One third shows the same limit with its 15 threes. The large and the small value check that
    // no exponent form appears.
    const Case cases[] = {{"0.1 + 0.2", "0.3"},
                          {"6.877 * 25.1825 / 6.877", "25.1825"},
                          {"1378.1487708 + 0", "1378.1487708"},
                          {"21.943 + 11.512 + 27.252", "60.707"},
                          {"1 / 3", "0.333333333333333"},
                          {"-2.5 * 1", "-2.5"},
                          {"123456789012 + 0", "123456789012"},
                          {"0.000125 * 1", "0.000125"}};
    for (const Case& c : cases) {
        auto q = open({QStringLiteral("select %1 n from dual").arg(QString::fromLatin1(c.expression))});
        QString text;
        QTextStream out(&text);
        EXPECT_EQ(writeCsv(*q, out), 1);
        out.flush();
        EXPECT_EQ(text.section(u'\n', 1, 1).toStdString(), c.csv) << c.expression;
    }
}

TEST_P(EmbeddedTest, ParametersEchoedInTheSelectListAreNamedAfterThemAndKeepTheirDates) {
    const QDateTime base(QDate(2025, 6, 30), QTime(8, 30));
    // P_LINHA stands in the statement three times, in two spellings, and is bound once. An echo is
    // named after the parameter with its colon, and an alias wins over that.
    auto q = open({"select :P_LINHA, :DATA_BASE, :P_Texto, :p_linha + 1 soma, :P_LINHA * 2 from dual"},
                  [&](Query& q) {
                      q.paramByName("P_LINHA").setAsInteger(7);
                      q.paramByName("DATA_BASE").setAsDateTime(base);
                      q.paramByName("P_Texto").setAsString("x");
                  });
    // Unknown means that the type is not compared for that column. Only the date's type is
    // checked, because a date bound on some backends could come back as plain text.
    struct Column {
        const char* name;
        FieldType type;
        QVariant value;
    } columns[] = {
        {":P_LINHA", FieldType::Unknown, 7},
        {":DATA_BASE", FieldType::DateTime, base},
        {":P_Texto", FieldType::Unknown, "x"},
        {"SOMA", FieldType::Unknown, 8},
    };
    // Stops here on a wrong count, since the loop and the check after it read fields by position.
    ASSERT_EQ(q->fieldCount(), 5);
    for (int i = 0; i < 4; ++i) {
        const Column& c = columns[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(q->field(i).fieldName(), QString::fromUtf8(c.name));
        if (c.type == FieldType::DateTime) {
            EXPECT_EQ(q->field(i).dataType(), FieldType::DateTime);
            EXPECT_EQ(q->field(i).asDateTime(), c.value.toDateTime());
        } else {
            EXPECT_EQ(q->field(i).asString(), c.value.toString());
        }
    }
    // An expression over a parameter is no echo: Oracle names it after its text, as before.
    EXPECT_FALSE(q->field(4).fieldName().startsWith(u':')) << q->field(4).fieldName().toStdString();
    // A lookup by the echoed name includes the colon and ignores case.
    EXPECT_EQ(q->fieldByName(":data_base").asDateTime(), base);
}

// Runs each test above once per backend. The backend's name ends the test's name, as in
// ServerClockAndLogo/odbc_sqlite, so it has to be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Backends, EmbeddedTest,
                         ::testing::Values("embedded", "postgresql", "odbc_postgresql", "odbc_sqlite"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
