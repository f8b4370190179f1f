// The stock's ageing on the EST026 form, on every backend the build has (the embedded file, PostgreSQL, and
// both through ODBC): its totals are the report's own for the same filters, its buckets are the "Dias
// Estoque" reckoning, and boxes at the edges fall where their age in whole days puts them.
#include "Est026Fixture.h"
#include "EveryBackend.h"

#include "LibraryObjects.h"
#include "Query.h"
#include "Session.h"
#include "StockAgeingBuckets.h"
#include "TDataModule_Library.h"
#include "ui/DateEdit.h"
#include "ui/DialogService.h"
#include "ui/Errors.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <map>

namespace {

constexpr long long kBoxes = 2000;
const QDate kToday(2025, 6, 30); // the demo's today, where the tests pin the server clock
const QDate kBaseDate(2025, 6, 20);

using est026test::connectionTo;
using est026test::kBackends;

// The report's own totals, per line code and for the whole report, summed from its rows as its group
// footers and summary sum them.
struct Totals {
    qint64 boxes = 0;
    double kg = 0, value = 0;
};
struct UnvaluedProduct {
    QString line, description;
    Totals totals;
};
struct ReportTotals {
    std::map<QString, Totals> lines; // by line code
    Totals total;
    Totals unvalued;                                    // the rows the report prints without a value
    std::map<double, UnvaluedProduct> unvaluedProducts; // by product code
};

ReportTotals reportTotals(zdb::Query& q) {
    ReportTotals t;
    for (q.first(); !q.eof(); q.next()) {
        const QString code = QString::number(q.fieldByName(QStringLiteral("CODIGO_LINHA")).asFloat(), 'g', 15);
        for (Totals* to : {&t.lines[code], &t.total}) {
            to->boxes += q.fieldByName(QStringLiteral("CAIXAS")).asInteger();
            to->kg += q.fieldByName(QStringLiteral("PESO")).asFloat();
            to->value += q.fieldByName(QStringLiteral("VALOR_TOTAL")).asFloat();
        }
        if (q.fieldByName(QStringLiteral("VALOR_TOTAL")).isNull()) {
            UnvaluedProduct& p =
                t.unvaluedProducts[q.fieldByName(QStringLiteral("CODIGO_PRODUTO")).asFloat()];
            p.line = code;
            p.description = q.fieldByName(QStringLiteral("DESCRICAO_PRODUTO")).asString();
            for (Totals* to : {&p.totals, &t.unvalued}) {
                to->boxes += q.fieldByName(QStringLiteral("CAIXAS")).asInteger();
                to->kg += q.fieldByName(QStringLiteral("PESO")).asFloat();
            }
        }
    }
    return t;
}

// Equal to the cent (kilograms to the gram).
::testing::AssertionResult sameTotals(const StockAgeingCell& got, const Totals& want) {
    if (got.boxes == want.boxes && std::fabs(got.kg - want.kg) < 0.0005 && std::fabs(got.value - want.value) < 0.005)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "ageing " << got.boxes << " boxes, " << got.kg << " kg, " << got.value
                                         << "; report " << want.boxes << " boxes, " << want.kg << " kg, "
                                         << want.value;
}

StockAgeingCell sum(const std::vector<StockAgeingCell>& cells) {
    StockAgeingCell s;
    for (const StockAgeingCell& c : cells) {
        s.boxes += c.boxes;
        s.kg += c.kg;
        s.value += c.value;
    }
    return s;
}

class AgeingOnEveryBackend : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        handle_ = connectionTo(GetParam(), kBoxes);
        if (!handle_) GTEST_SKIP() << "no " << GetParam() << " backend here (EST_PG_URI names the test cluster)";
        DataModule_Library->Database1.attach(handle_);
        dialogs_ = std::make_shared<ui::testing::RecordingDialogService>();
        ui::setDialogService(dialogs_);
        form = TForm::Create<TF_REstoqueFisicoValorizadoTellari>();
        form->show();
        QApplication::setActiveWindow(form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    }
    void TearDown() override {
        if (form) form->Free();
        form = nullptr;
        if (!handle_) return;
        ui::resetDialogService();
        DataModule_Library->Database1.detach();
    }

public:
    // The filter sets of the table use these.
    void type(QLineEdit* field, const QString& text) {
        field->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Tab);
        QApplication::processEvents();
    }
    void baseDate(const QDate& day) {
        if (!form->ckbDataBase->isChecked()) form->ckbDataBase->click();
        form->edtDataBase->setDate(day);
    }

    // Boxes of the form's warehouse that every default filter lets through, lowest numbers first.
    std::vector<double> boxesInStock(int count) {
        zdb::Query q;
        q.setSql({QStringLiteral("SELECT V.NUMERO_CAIXA FROM ZEPRA.V_POSICAO_ETIQUETA V"),
                  QStringLiteral(" WHERE V.CODIGO_ALMOXARIFADO = :ALMOXARIFADO AND V.CANCELADO = 0 AND V.EXPEDIDO = 0"),
                  QStringLiteral("   AND V.BLOQUEADO = 0 AND V.TIPO = 'E'"),
                  QStringLiteral("   AND V.TIPO_CLASSIFICACAO IN ('CCO', 'CSO', 'MIU', 'SUB')"),
                  QStringLiteral(" ORDER BY V.NUMERO_CAIXA")});
        q.paramByName(QStringLiteral("ALMOXARIFADO")).setAsFloat(form->Edt_Almoxarifado->text().toDouble());
        q.open();
        std::vector<double> out;
        for (; !q.eof() && int(out.size()) < count; q.next()) out.push_back(q.field(0).asFloat());
        return out;
    }
    // Gives box NUMBER the SIF number and the production moment, as the plant's labelling would.
    static void label(double number, double sif, const QDateTime& produced) {
        zdb::Query q;
        q.setSql({QStringLiteral("UPDATE ZEPRA_PCP.LOTE_ENTRADA SET CODIGO_SIF = :SIF, DATA_PRODUCAO = :PRODUCAO"),
                  QStringLiteral(" WHERE NUMERO_CAIXA = :CAIXA")});
        q.paramByName(QStringLiteral("SIF")).setAsFloat(sif);
        q.paramByName(QStringLiteral("PRODUCAO")).setAsDateTime(produced);
        q.paramByName(QStringLiteral("CAIXA")).setAsFloat(number);
        q.execSql();
    }
    static std::vector<qint64> boxesPerBucket(const StockAgeing& a) {
        std::vector<qint64> out;
        for (const StockAgeingCell& c : a.bucketTotals) out.push_back(c.boxes);
        return out;
    }

    TF_REstoqueFisicoValorizadoTellari* form = nullptr;

private:
    zdb::Handle handle_ = 0;
    std::shared_ptr<ui::testing::RecordingDialogService> dialogs_;
};

struct FilterSet {
    const char* name;
    std::function<void(AgeingOnEveryBackend&)> apply;
    bool rows = true; // whether the set selects stock in the demo plant
};

} // namespace

// Every total of the ageing is the report's own for the same filters: per line, per bucket summed, per
// chamber summed and for the whole stock, to the cent.
TEST_P(AgeingOnEveryBackend, TotalsAreTheReportsForEveryFilterSet) {
    using F = AgeingOnEveryBackend;
    const FilterSet sets[] = {
        {"defaults", [](F&) {}},
        {"base_date", [](F& t) { t.baseDate(kBaseDate); }},
        {"sif_list", [](F& t) { t.form->MemoSIF->setPlainText(QStringLiteral("337\n4021")); }},
        {"stock_days_cutting_a_bucket",
         [](F& t) {
             t.type(t.form->EdtDiasEstoqueIni, QStringLiteral("10"));
             t.type(t.form->EdtDiasEstoqueFim, QStringLiteral("45"));
         }},
        {"analytic", [](F& t) { t.form->setRdgItemIndex(1); }},
        {"analytic_at_base_date_of_every_company",
         [](F& t) {
             t.form->setRdgItemIndex(1);
             t.type(t.form->edt_empresa, QStringLiteral("0"));
             t.type(t.form->Edt_Almoxarifado, QStringLiteral("0"));
             t.baseDate(kBaseDate);
         }},
        {"without_chamber", [](F& t) { t.type(t.form->edCamara, QStringLiteral("-1")); }},
        {"no_rows", [](F& t) { t.form->MemoSIF->setPlainText(QStringLiteral("9999")); }, false},
    };
    for (const FilterSet& set : sets) {
        SCOPED_TRACE(set.name);
        TearDown();
        SetUp();
        set.apply(*this);
        for (const std::vector<int>& edges : {StockAgeingBuckets::defaultEdges(), std::vector<int>{15, 30, 60}}) {
            const StockAgeing a = form->PreparaIdadeEstoque(edges);
            const ReportTotals report = reportTotals(form->Q_Linha);
            ASSERT_EQ(a.bucketNames.size(), qsizetype(edges.size() + 1));
            EXPECT_EQ(a.reportDate, form->ckbDataBase->isChecked() ? kBaseDate : kToday);
            EXPECT_EQ(set.rows, report.total.boxes > 0) << "the filter set no longer selects what it was made for";
            EXPECT_TRUE(sameTotals(a.total, report.total));
            EXPECT_TRUE(sameTotals(sum(a.bucketTotals), report.total));
            StockAgeingCell chambers;
            for (const StockAgeingChamber& c : a.chambers) chambers = sum({chambers, c.total});
            EXPECT_TRUE(sameTotals(chambers, report.total));
            // What has no value is what the report prints without one, product by product.
            EXPECT_TRUE(sameTotals(a.unvalued, report.unvalued));
            if (std::string(set.name) == "defaults") {
                EXPECT_GT(report.unvalued.boxes, 0) << "the demo has products without cost";
            }
            ASSERT_EQ(a.unvaluedProducts.size(), report.unvaluedProducts.size());
            for (const StockAgeingUnvalued& p : a.unvaluedProducts) {
                SCOPED_TRACE(p.code.toStdString());
                ASSERT_EQ(report.unvaluedProducts.count(p.code.toDouble()), 1u);
                const UnvaluedProduct& want = report.unvaluedProducts.at(p.code.toDouble());
                EXPECT_EQ(p.lineCode, want.line);
                EXPECT_EQ(p.description, want.description);
                EXPECT_TRUE(sameTotals({p.boxes, p.kg, 0}, want.totals));
            }
            EXPECT_EQ(a.atBaseDate, form->ckbDataBase->isChecked());
            EXPECT_EQ(a.dataMoment.date(), a.reportDate);
            ASSERT_EQ(a.lines.size(), report.lines.size());
            QString previous;
            for (const StockAgeingLine& line : a.lines) {
                SCOPED_TRACE(line.code.toStdString());
                ASSERT_EQ(line.buckets.size(), edges.size() + 1);
                ASSERT_EQ(report.lines.count(line.code), 1u) << "a line the report does not show";
                EXPECT_TRUE(sameTotals(line.total, report.lines.at(line.code)));
                EXPECT_TRUE(sameTotals(sum(line.buckets), report.lines.at(line.code)));
                EXPECT_FALSE(line.description.isEmpty());
                if (!previous.isEmpty()) {
                    EXPECT_LT(previous.toDouble(), line.code.toDouble()) << "not in line-code order";
                }
                previous = line.code;
            }
        }
    }
}

// Each bucket holds exactly the stock the report lists for the same ages as "Dias Estoque" (no base date:
// both reckon to the server's today).
TEST_P(AgeingOnEveryBackend, EachBucketIsTheReportForItsStockDays) {
    const std::vector<int> edges = StockAgeingBuckets::defaultEdges();
    const StockAgeing a = form->PreparaIdadeEstoque(edges);
    int filled = 0;
    for (size_t k = 0; k <= edges.size(); ++k) {
        SCOPED_TRACE(a.bucketNames[qsizetype(k)].toStdString());
        type(form->EdtDiasEstoqueIni, QString::number(k == 0 ? 0 : edges[k - 1] + 1));
        type(form->EdtDiasEstoqueFim, QString::number(k == edges.size() ? 9999 : edges[k]));
        form->PreparaConsulta();
        const ReportTotals report = reportTotals(form->Q_Linha);
        EXPECT_TRUE(sameTotals(a.bucketTotals[k], report.total));
        filled += report.total.boxes > 0;
        for (const StockAgeingLine& line : a.lines) {
            const auto it = report.lines.find(line.code);
            EXPECT_TRUE(sameTotals(line.buckets[k], it == report.lines.end() ? Totals{} : it->second)) << line.code.toStdString();
        }
    }
    EXPECT_GE(filled, 3) << "the demo's stock should spread over the buckets";
}

// Boxes at the edges: ages in whole days from the production day to the report's day, whatever the time of
// day; 30 days is still "0-30", 31 is "31-60", 0 is "0-30", and a box produced after the report's day counts
// in the first bucket. With a base date, ages are reckoned to the base date.
TEST_P(AgeingOnEveryBackend, BoxesAtTheEdgesFallInTheirBuckets) {
    const std::vector<double> boxes = boxesInStock(10);
    ASSERT_EQ(boxes.size(), 10u);
    const double today = 987650, atBase = 987651; // SIF numbers of the demo's plant never use
    label(boxes[0], today, QDateTime(kToday.addDays(-30), QTime(23, 30)));
    label(boxes[1], today, QDateTime(kToday.addDays(-30), QTime(0, 0)));
    label(boxes[2], today, QDateTime(kToday.addDays(-31), QTime(23, 59)));
    label(boxes[3], today, QDateTime(kToday.addDays(-31), QTime(0, 0)));
    label(boxes[4], today, QDateTime(kToday, QTime(8, 0)));
    label(boxes[5], today, QDateTime(kToday.addDays(1), QTime(6, 0)));
    label(boxes[6], today, QDateTime(kToday.addDays(-365), QTime(12, 0)));
    label(boxes[7], today, QDateTime(kToday.addDays(-366), QTime(0, 0)));
    label(boxes[8], atBase, QDateTime(kBaseDate.addDays(-30), QTime(0, 0)));
    label(boxes[9], atBase, QDateTime(kBaseDate.addDays(-31), QTime(23, 59)));

    form->MemoSIF->setPlainText(QStringLiteral("987650"));
    type(form->EdtDiasEstoqueIni, QStringLiteral("-5")); // the box of tomorrow is -1 day old
    StockAgeing a = form->PreparaIdadeEstoque(StockAgeingBuckets::defaultEdges());
    EXPECT_EQ(reportTotals(form->Q_Linha).total.boxes, 8);
    EXPECT_EQ(boxesPerBucket(a), (std::vector<qint64>{4, 2, 0, 0, 1, 1}));
    EXPECT_TRUE(sameTotals(a.total, reportTotals(form->Q_Linha).total));
    a = form->IdadeEstoque({15, 30, 60});
    EXPECT_EQ(a.bucketNames, (QStringList{"0-15", "16-30", "31-60", "61+"}));
    EXPECT_EQ(boxesPerBucket(a), (std::vector<qint64>{2, 2, 2, 2}));
    a = form->IdadeEstoque({0, 30});
    EXPECT_EQ(boxesPerBucket(a), (std::vector<qint64>{2, 2, 4})) << "0 days and tomorrow are \"0-0\"";

    form->MemoSIF->setPlainText(QStringLiteral("987651"));
    type(form->EdtDiasEstoqueIni, QStringLiteral("0"));
    baseDate(kBaseDate);
    a = form->PreparaIdadeEstoque(StockAgeingBuckets::defaultEdges());
    EXPECT_EQ(a.reportDate, kBaseDate);
    EXPECT_EQ(reportTotals(form->Q_Linha).total.boxes, 2);
    EXPECT_EQ(boxesPerBucket(a), (std::vector<qint64>{1, 1, 0, 0, 0, 0}));
}

// The ageing runs the report's checks first: a check that stops the report stops it too.
TEST_P(AgeingOnEveryBackend, TheReportsChecksStopIt) {
    type(form->EdtDiasEstoqueIni, QStringLiteral("50"));
    type(form->EdtDiasEstoqueFim, QStringLiteral("10"));
    EXPECT_THROW(form->PreparaIdadeEstoque(StockAgeingBuckets::defaultEdges()), ui::Abort);
}

INSTANTIATE_TEST_SUITE_P(Backends, AgeingOnEveryBackend, ::testing::ValuesIn(kBackends),
                         [](const auto& info) { return std::string(info.param); });

// Before any run there are no filters to age the stock by.
TEST(StockAgeingForm, NeedsARunFirst) {
    auto* form = TForm::Create<TF_REstoqueFisicoValorizadoTellari>();
    EXPECT_THROW(form->IdadeEstoque(StockAgeingBuckets::defaultEdges()), std::logic_error);
    form->Free();
}
