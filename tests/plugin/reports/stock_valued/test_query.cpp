// Q_Linha: the sections switched for the filters, the parameters bound, and the rows against a plain
// SQLite computation over the base tables.
#include "Est026Fixture.h"

#include "ui/DateEdit.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

using namespace est026test;

namespace {

// check() walks this whole list, so a section that is on without being named by its case fails
// just as a named one that is off. A section left out of the list is not compared by check().
const QStringList kOptional{"P_EXPEDIDO",   "P_DATA_BASE",         "P_CANCELADO",   "P_CODIGO_EMPRESA",
                            "P_LINHA",      "P_CONTRATO",          "SEM_CONTRATO",  "P_CAMARA",
                            "P_SEM_CAMARA", "P_DATA",              "P_ALMOXARIFADO", "P_ESPECIE_MOVIMENTO",
                            "P_MIX_PRODUTO", "P_ID_TIPO_CONSERVACAO", "P_DISPONIVEL_VENDA", "P_BLOQUEADO"};

// Both sides of a comparison fill this. expected() puts the number of distinct products in rows,
// fromQuery() the number of records it read, so the two agree only while the query gives one
// record per product.
struct Totals {
    int rows = 0;
    double caixas = 0, peso = 0, valor = 0;
};

// Boxes, weight and value of the stock computed straight from the tables; EXTRA adds conditions on
// e (box), p (product), a (warehouse), ca (chamber).
Totals expected(const QString& dbFile, const QString& extra, bool perProduct = true) {
    // The age of a box is this day minus its production day, so a box produced on 20 June 2025 is
    // 10 days old. It is the same day the run binds as DATA_BASE, and ages 0 to 9999 are kept.
    const double today = dayNumber(QDate(2025, 6, 30));
    // The left joins keep boxes without a chamber or a cost: a box without a cost still counts and
    // weighs but adds nothing to the value, since total() skips nulls. The text ends in a space,
    // so the extra conditions must start with "and".
    const QString sql =
        QStringLiteral("select count(*), total(coalesce(e.peso,0)), total(coalesce(e.peso,0)*c.valor_kg), "
                       "count(distinct p.sequencial_produto) "
                       "from zepra_pcp__lote_entrada e join zepra_ven__produto p on p.sequencial_produto=e.sequencial_produto "
                       "join zepra_ven__linha li on li.sequencial_linha=p.sequencial_linha "
                       "join zepra_mat__almoxarifado a on a.codigo_almoxarifado=e.codigo_almoxarifado "
                       "left join zepra_mat__camara ca on ca.id_camara=e.id_camara "
                       "left join zepra_cst__custo_produto_acabado c on c.sequencial_produto=e.sequencial_produto "
                       "where e.tipo='E' and e.cancelado=0 and p.tipo_classificacao in ('CCO','CSO','MIU','SUB') "
                       "and (%1 - cast(e.data_producao as integer)) between 0 and 9999 ")
            .arg(today) +
        extra;
    // An aggregate without GROUP BY gives one record even when no box matches, so r[0] exists and
    // holds zeros.
    const auto r = rows(dbFile, sql);
    Totals t;
    t.caixas = r[0][0].toDouble();
    t.peso = r[0][1].toDouble();
    t.valor = r[0][2].toDouble();
    t.rows = perProduct ? r[0][3].toInt() : 0;
    return t;
}

// Starts with first(), so it can be called again on the same open query. It leaves the cursor at
// the end: a caller that then reads fields must go back to first().
Totals fromQuery(zdb::Query& q) {
    Totals t;
    for (q.first(); !q.eof(); q.next()) {
        ++t.rows;
        t.caixas += q.fieldByName("CAIXAS").asFloat();
        t.peso += q.fieldByName("PESO").asFloat();
        t.valor += q.fieldByName("VALOR_TOTAL").asFloat();
    }
    return t;
}

void expectSame(const Totals& got, const Totals& want, const char* what) {
    // Without this check two empty results would agree and the case would prove nothing.
    EXPECT_GT(want.caixas, 0) << what << ": the fixture should hold boxes for this case";
    EXPECT_EQ(got.rows, want.rows) << what;
    EXPECT_DOUBLE_EQ(got.caixas, want.caixas) << what;
    // Box counts are whole numbers and compare exactly. Weight and value are sums of fractions
    // added in a different order on each side, hence the tolerances.
    EXPECT_NEAR(got.peso, want.peso, 1e-6) << what;
    EXPECT_NEAR(got.valor, want.valor, 1e-4) << what;
}

// One filter setting described twice: setUp enters it in the form, extra states the same filter as
// SQL for expected(). The list in between names the sections that must be on; those of kOptional
// it omits must be off.
struct QueryCase {
    const char* name;
    std::function<void(Est026Test&, TF_REstoqueFisicoValorizadoTellari&)> setUp;
    QStringList on;
    const char* extra;
};

class Est026QueryTest : public Est026Test {
public:
    // An ASSERT here leaves only check(), so the loop that calls it still goes on to the next
    // case.
    void check(const QueryCase& c) {
        c.setUp(*this, *form);
        // Cleared after setUp, so messages raised while the filters are typed do not count against
        // the run.
        dialogs->clear();
        runToPrinter();
        ASSERT_TRUE(dialogs->messages.empty()) << c.name << ": " << messages().join('|').toStdString();
        ASSERT_TRUE(form->Q_Linha.active()) << c.name;
        for (const QString& s : kOptional)
            EXPECT_EQ(sectionOn(s), c.on.contains(s)) << c.name << " section " << s.toStdString();
        expectSame(fromQuery(form->Q_Linha), expected(dbFile, QString::fromUtf8(c.extra)), c.name);
    }
    // Public, so the setUp lambdas can type through the fixture. They receive an Est026Test& and
    // cast it down, which is valid because check() passes its own object.
    void TypeAndLeave(QLineEdit* e, const QString& t) { typeAndLeave(e, t); }
};

TEST_F(Est026QueryTest, SectionsAndRowsFollowTheFilters) {
    const std::vector<QueryCase> cases{
        {"defaults", [](Est026Test&, TF_REstoqueFisicoValorizadoTellari&) {},
         {"P_EXPEDIDO", "P_CANCELADO", "P_CODIGO_EMPRESA", "P_ALMOXARIFADO", "P_BLOQUEADO"},
         "and e.expedido=0 and e.bloqueado=0 and a.codigo_empresa=1 and e.codigo_almoxarifado=101"},
        {"no chamber, no contract",
         [](Est026Test& t, TF_REstoqueFisicoValorizadoTellari& f) {
             // In both fields -1 asks for boxes that have none: the SEM sections come on instead
             // of P_CAMARA and P_CONTRATO, and the expected rows have null ids.
             static_cast<Est026QueryTest&>(t).TypeAndLeave(f.edCamara, "-1");
             static_cast<Est026QueryTest&>(t).TypeAndLeave(f.edContrato, "-1");
         },
         {"P_EXPEDIDO", "P_CANCELADO", "P_CODIGO_EMPRESA", "P_ALMOXARIFADO", "P_BLOQUEADO", "P_SEM_CAMARA",
          "SEM_CONTRATO"},
         "and e.expedido=0 and e.bloqueado=0 and a.codigo_empresa=1 and e.codigo_almoxarifado=101 "
         "and e.id_camara is null and e.id_ordem_venda is null"},
        {"chamber -2",
         [](Est026Test& t, TF_REstoqueFisicoValorizadoTellari& f) {
             // Unlike -1, the value -2 switches on neither chamber section, so the expected rows
             // are those of the defaults.
             static_cast<Est026QueryTest&>(t).TypeAndLeave(f.edCamara, "-2");
         },
         {"P_EXPEDIDO", "P_CANCELADO", "P_CODIGO_EMPRESA", "P_ALMOXARIFADO", "P_BLOQUEADO"},
         "and e.expedido=0 and e.bloqueado=0 and a.codigo_empresa=1 and e.codigo_almoxarifado=101"},
        {"company 0, warehouse 0, blocked listed, available chambers",
         [](Est026Test& t, TF_REstoqueFisicoValorizadoTellari& f) {
             // Zero in the company and the warehouse drops their sections instead of looking for
             // code 0.
             static_cast<Est026QueryTest&>(t).TypeAndLeave(f.edt_empresa, "0");
             static_cast<Est026QueryTest&>(t).TypeAndLeave(f.Edt_Almoxarifado, "0");
             // Listing blocked boxes works by removing a condition: P_BLOQUEADO goes off. The box
             // below adds one, P_DISPONIVEL_VENDA, which still keeps boxes without a chamber, as
             // the coalesce in the expected SQL shows.
             f.ckbListarCaixasProducaoBloqueada->setChecked(true);
             f.chkListarSomenteCaixasDisponivel->setChecked(true);
         },
         {"P_EXPEDIDO", "P_CANCELADO", "P_DISPONIVEL_VENDA"},
         "and e.expedido=0 and coalesce(ca.nao_disponivel_venda,0)=0"},
        {"line and conservation",
         [](Est026Test& t, TF_REstoqueFisicoValorizadoTellari& f) {
             // The number typed is the line's codigo_linha, not the sequencial_linha that joins
             // products to lines.
             static_cast<Est026QueryTest&>(t).TypeAndLeave(f.edLinha, "2");
             f.edtConservacao->setText("1");
         },
         {"P_EXPEDIDO", "P_CANCELADO", "P_CODIGO_EMPRESA", "P_ALMOXARIFADO", "P_BLOQUEADO", "P_LINHA",
          "P_ID_TIPO_CONSERVACAO"},
         "and e.expedido=0 and e.bloqueado=0 and a.codigo_empresa=1 and e.codigo_almoxarifado=101 "
         "and li.codigo_linha=2 and p.id_tipo_conservacao=1"},
    };
    for (const QueryCase& c : cases) {
        // Each case counts on the default filters: the last one expects warehouse 101 although the
        // one before it typed 0.
        openForm();
        check(c);
    }
}

TEST_F(Est026QueryTest, TheRunBindsEveryParameter) {
    typeAndLeave(form->edCamara, "-1");
    runToPrinter();
    ASSERT_TRUE(form->Q_Linha.active()) << messages().join('|').toStdString();
    EXPECT_EQ(param("P_CODIGO_EMPRESA").toDouble(), 1.0);
    // No line or contract was typed, so both read as 0 while their sections stay off; the
    // parameters are checked apart from the sections.
    EXPECT_EQ(param("P_LINHA").toDouble(), 0.0);
    EXPECT_EQ(param("P_CAMARA").toDouble(), -1.0);
    EXPECT_EQ(param("P_CONTRATO").toDouble(), 0.0);
    EXPECT_EQ(param("P_ALMOXARIFADO").toDouble(), 101.0);
    // The upper age limit, the same 9999 that expected() writes into its SQL.
    EXPECT_EQ(param("P_DIA_ESTOQUE_FIM").toDouble(), 9999.0);
    EXPECT_EQ(param("FILTRA_SIF").toDouble(), 0.0);
    EXPECT_EQ(param("litar_fornecedor").toInt(), 0);
    EXPECT_EQ(param("P_TENDAL").toDouble(), 1.0);
    EXPECT_EQ(param("DATA_BASE").toDateTime().date(), QDate(2025, 6, 30));
    form->Q_Linha.first();
    EXPECT_EQ(form->Q_Linha.fieldByName("P_EMPRESA").asString(),
              QStringLiteral("( 01) - ") + rows(dbFile, "select razao_social from zepra_fis__empresa where codigo_empresa=1")[0][0].toString());
}

TEST_F(Est026QueryTest, CompanyZeroPrintsAllCompanies) {
    typeAndLeave(form->edt_empresa, "0");
    runToPrinter();
    ASSERT_TRUE(form->Q_Linha.active());
    form->Q_Linha.first();
    // The text is compared exactly, with its trailing space. A single company prints as "( 01) - "
    // and its name instead.
    EXPECT_EQ(form->Q_Linha.fieldByName("P_EMPRESA").asString(), QStringLiteral("(0) - Todas "));
    EXPECT_FALSE(sectionOn("P_CODIGO_EMPRESA"));
}

// Both runs use the same form and query, so a section left on by the first run would still narrow
// the second.
TEST_F(Est026QueryTest, ASecondRunWithoutTheLineFilterDropsTheLineSection) {
    typeAndLeave(form->edLinha, "2");
    runToPrinter();
    ASSERT_TRUE(sectionOn("P_LINHA"));
    // Taken before the second run, which replaces the query's rows.
    const Totals withLine = fromQuery(form->Q_Linha);
    typeAndLeave(form->edLinha, "0");
    runToPrinter();
    EXPECT_FALSE(sectionOn("P_LINHA"));
    expectSame(fromQuery(form->Q_Linha),
               expected(dbFile, "and e.expedido=0 and e.bloqueado=0 and a.codigo_empresa=1 and e.codigo_almoxarifado=101"),
               "after removing the line");
    // Shows that the line filter did leave boxes out in the first run; otherwise the comparison
    // above would pass without any change.
    EXPECT_LT(withLine.caixas, fromQuery(form->Q_Linha).caixas);
}

TEST_F(Est026QueryTest, TheBaseDateReadsTheGeneratedPosition) {
    // Every shipped or cancelled lot has its exit date, so the base date is allowed.
    execute(dbFile, "update zepra_pcp__lote_entrada set data_movimentacao_saida=data_producao+1 "
                    "where coalesce(expedido,0)+coalesce(cancelado,0)>0 and data_movimentacao_saida is null");
    // A QCheckBox reacts only to clicks on its indicator and label, so the point matters: 6 pixels
    // inside the right edge.
    QTest::mouseClick(form->ckbDataBase, Qt::LeftButton, {}, QPoint(form->ckbDataBase->width() - 6, 10));
    form->edtDataBase->setDate(QDate(2025, 6, 30));
    runToPrinter();
    ASSERT_TRUE(dialogs->messages.empty()) << messages().join('|').toStdString();
    ASSERT_TRUE(form->Q_Linha.active());
    // With a base date the P_EXPEDIDO and P_BLOQUEADO conditions are off, while cancelled boxes
    // are still filtered.
    EXPECT_TRUE(sectionOn("P_DATA_BASE"));
    EXPECT_TRUE(sectionOn("P_CANCELADO"));
    EXPECT_FALSE(sectionOn("P_EXPEDIDO"));
    EXPECT_FALSE(sectionOn("P_BLOQUEADO"));
    EXPECT_TRUE(form->Q_Linha.text().contains("V_POSICAO_ETIQUETA_DBASE V,"));
    // The run itself fills this table with the position at the base date, and the query then reads
    // it.
    const double generated = sessionScalar("select count(*) from zepra_pcp.estoque_data_base");
    EXPECT_GT(generated, 0);
    const Totals got = fromQuery(form->Q_Linha);
    const double today = dayNumber(QDate(2025, 6, 30));
    // Counted from the generated rows. Warehouse and cancelled flag come from the position d, not
    // from the lot e, whose present state may differ; only type and production day come from the
    // lot.
    const double want = scalar(
        dbFile, QStringLiteral("select count(*) from zepra_pcp__estoque_data_base d join zepra_pcp__lote_entrada e on "
                               "e.numero_caixa=d.numero_caixa join zepra_ven__produto p on p.sequencial_produto=e.sequencial_produto "
                               "join zepra_mat__almoxarifado a on a.codigo_almoxarifado=d.codigo_almoxarifado "
                               "where e.tipo='E' and d.cancelado=0 and a.codigo_empresa=1 and d.codigo_almoxarifado=101 "
                               "and (%1 - cast(e.data_producao as integer)) between 0 and 9999")
                    .arg(today),
        QDate(2025, 6, 30));
    EXPECT_DOUBLE_EQ(got.caixas, want);
}

TEST_F(Est026QueryTest, TheAnalyticModeSplitsProductsBySupplierAndDocument) {
    runToPrinter();
    const Totals synthetic = fromQuery(form->Q_Linha);
    form->setRdgItemIndex(1);
    runToPrinter();
    EXPECT_EQ(param("litar_fornecedor").toInt(), 1);
    const Totals analytic = fromQuery(form->Q_Linha);
    // The same boxes spread over more rows: a product received under two documents gives two rows
    // instead of one. Equal boxes and value below show that the split neither loses nor repeats a
    // box.
    EXPECT_GT(analytic.rows, synthetic.rows);
    EXPECT_DOUBLE_EQ(analytic.caixas, synthetic.caixas);
    EXPECT_NEAR(analytic.valor, synthetic.valor, 1e-4);
    // Set once a row with an invoice is met. Without it the checks inside the loop could be
    // skipped for every row and the test would still pass.
    bool invoice = false;
    for (form->Q_Linha.first(); !form->Q_Linha.eof(); form->Q_Linha.next()) {
        const QString doc = form->Q_Linha.fieldByName("DOCUMENTO").asString();
        if (doc.endsWith(" (NF)")) {
            invoice = true;
            EXPECT_FALSE(form->Q_Linha.fieldByName("RAZAO_SOCIAL").isNull());
            EXPECT_EQ(form->Q_Linha.fieldByName("data_entrada").dataType(), zdb::FieldType::DateTime);
            EXPECT_TRUE(form->Q_Linha.fieldByName("data_entrada").asDateTime().isValid());
        }
    }
    EXPECT_TRUE(invoice) << "the demo holds boxes received with an invoice";
}

} // namespace
