// The same demo plant on the embedded file, on a PostgreSQL server, and behind the ODBC drivers (psqlODBC on the same
// cluster, the SQLite ODBC driver on a copy of the file): every statement the library runs gives the same rows on
// all of them (row order where the SQL orders, texts byte for byte, numbers to 1e-9 relative).
#include "TestDirs.h"
#include "Database.h"
#include "Query.h"
#include "QLinhaText.h"
#include "SqlSections.h"
#include "OdbcTargets.h"
#include "PgDemo.h"
#include "PgPlant.h"
#include "SuiteDb.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

namespace {

constexpr long long kBoxes = 600;

// A box in stock, in a chamber free for sale, with a contract: one that every filter of the form can select.
#define PICKED_BOX                                                                                                   \
    "SELECT MIN(V.NUMERO_CAIXA) FROM ZEPRA.V_POSICAO_ETIQUETA V, ZEPRA_MAT.CAMARA C WHERE V.ID_CAMARA = C.ID_CAMARA " \
    "AND V.ID_ORDEM_VENDA IS NOT NULL AND V.CANCELADO = 0 AND V.EXPEDIDO = 0 AND V.BLOQUEADO = 0 AND V.TIPO = 'E' " \
    "AND C.NAO_DISPONIVEL_VENDA = 0"

struct Side {
    const char* name;
    zdb::Handle handle = 0;
    std::unique_ptr<zdb::Database> db;
};

struct Rows {
    QStringList columns;
    std::vector<std::vector<QVariant>> rows;
};

Rows read(zdb::Query& q) {
    Rows r;
    for (int i = 0; i < q.fieldCount(); ++i) r.columns << q.field(i).fieldName().toUpper();
    for (; !q.eof(); q.next()) {
        std::vector<QVariant> row;
        for (int i = 0; i < q.fieldCount(); ++i) row.push_back(q.field(i).value());
        r.rows.push_back(row);
    }
    return r;
}

bool sameValue(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull();
    if (a.typeId() == QMetaType::Double || b.typeId() == QMetaType::Double) {
        const double x = a.toDouble(), y = b.toDouble();
        return std::fabs(x - y) <= 1e-9 * std::max({1.0, std::fabs(x), std::fabs(y)});
    }
    if (a.typeId() == QMetaType::QDateTime || b.typeId() == QMetaType::QDateTime)
        return a.toDateTime() == b.toDateTime();
    return a.toString() == b.toString();
}

::testing::AssertionResult sameRows(const Rows& a, const Rows& b) {
    if (a.columns != b.columns)
        return ::testing::AssertionFailure() << "columns " << a.columns.join(u',').toStdString() << " vs "
                                             << b.columns.join(u',').toStdString();
    if (a.rows.size() != b.rows.size())
        return ::testing::AssertionFailure() << a.rows.size() << " rows vs " << b.rows.size();
    for (std::size_t i = 0; i < a.rows.size(); ++i)
        for (std::size_t c = 0; c < a.rows[i].size(); ++c)
            // a bound value echoed back ("?5") is the test's own input, typed by the binding, not data
            if (!a.columns[int(c)].startsWith(u'?') && !sameValue(a.rows[i][c], b.rows[i][c]))
                return ::testing::AssertionFailure()
                       << "row " << i << " column " << a.columns[int(c)].toStdString() << ": '"
                       << a.rows[i][c].toString().toStdString() << "' vs '" << b.rows[i][c].toString().toStdString()
                       << "'";
    return ::testing::AssertionSuccess();
}

class Parity : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!pgtest::available()) return;
        const QString file = testsupport::demoDatabase(kBoxes);
        sides_[0].handle = testsupport::connectHost(file);
        // on a server only its owner moves the clock, never a plant user
        const auto pinned = [](const std::string& uri) {
            pgtest::pinServerClock(pgtest::adminUriFor(pgtest::databaseOf(uri)));
            return uri;
        };
        sides_[1].handle = testsupport::connectHost(QString::fromStdString(pinned(pgtest::demoDatabaseUri(kBoxes))));
        if (!odbctest::postgresDriver().empty())
            sides_[2].handle = testsupport::connectHost(QString::fromStdString(
                "odbc+postgresql:" + odbctest::postgresConnectionString(pinned(pgtest::demoDatabaseUri(kBoxes)))));
        if (!odbctest::sqliteDriver().empty()) {
            // a copy of its own: the session rows each side adds stay apart
            static QTemporaryDir dir;
            const QString copy = dir.filePath(QStringLiteral("parity.db"));
            QFile::copy(file, copy);
            sides_[3].handle = testsupport::connectHost(
                QString::fromStdString("odbc+sqlite:" + odbctest::sqliteConnectionString(copy.toStdString())));
        }
        for (Side& s : sides_) {
            if (!s.handle) continue;
            if (s.name == std::string("embedded") || s.name == std::string("odbc_sqlite"))
                testsupport::pinServerClockToDemoToday(s.handle);
            s.db = std::make_unique<zdb::Database>(QStringLiteral("parity_") + QString::fromLatin1(s.name));
            s.db->attach(s.handle);
            // the IN-clause keys the filters read: SIF numbers (2), movement species (3), mix products (4), all
            // taken from the box the other filters pick
            exec(s, "INSERT INTO ZEPRA.CLAUSULA_IN (CHAVE, NUMERO) SELECT 2, CODIGO_SIF FROM ZEPRA.V_POSICAO_ETIQUETA "
                    "WHERE NUMERO_CAIXA = (" PICKED_BOX ")");
            exec(s, "INSERT INTO ZEPRA.CLAUSULA_IN (CHAVE, CARACTER) SELECT 3, ESPECIE_MOVIMENTO FROM "
                    "ZEPRA.V_POSICAO_ETIQUETA WHERE NUMERO_CAIXA = (" PICKED_BOX ")");
            exec(s, "INSERT INTO ZEPRA.CLAUSULA_IN (CHAVE, NUMERO) SELECT 4, SEQUENCIAL_PRODUTO FROM "
                    "ZEPRA.V_POSICAO_ETIQUETA WHERE NUMERO_CAIXA = (" PICKED_BOX ")");
            exec(s, "begin zepra_pcp.pkg_lote_entrada_dtbase.gerar_estoque_data_base(1, :d); end;",
                 QDateTime(QDate(2025, 6, 20), QTime(12, 0)));
        }
    }
    static void TearDownTestSuite() {
        for (Side& s : sides_) {
            s.db.reset();
            if (s.handle) zdb::Session::defaultSession().closeConnection(s.handle);
            s.handle = 0;
        }
    }
    void SetUp() override {
        if (!pgtest::available()) GTEST_SKIP() << "EST_PG_URI names no test cluster";
    }

    static void exec(Side& s, const char* sql, const QVariant& date = {}) {
        zdb::Query q(s.db->aliasName());
        q.setSql({QString::fromUtf8(sql)});
        if (date.isValid()) q.params()[0].setAsDateTime(date.toDateTime());
        q.execSql();
    }

    static Rows query(Side& s, const QStringList& sql, const std::function<void(zdb::Query&)>& prepare = {}) {
        zdb::Query q(s.db->aliasName());
        q.setSql(sql);
        if (prepare) prepare(q);
        q.open();
        return read(q);
    }

    // Each other side's rows against the embedded file's.
    static ::testing::AssertionResult sameOnEverySide(const QStringList& sql,
                                                      const std::function<void(zdb::Query&)>& prepare = {}) {
        const Rows reference = query(sides_[0], sql, prepare);
        for (std::size_t k = 1; k < std::size(sides_); ++k) {
            if (!sides_[k].db) continue;
            const ::testing::AssertionResult r = sameRows(reference, query(sides_[k], sql, prepare));
            if (!r) return ::testing::AssertionFailure() << sides_[k].name << ": " << r.message();
        }
        return ::testing::AssertionSuccess();
    }

    static Side sides_[4];
};

Side Parity::sides_[4] = {
    {"embedded", 0, nullptr}, {"postgresql", 0, nullptr}, {"odbc_postgresql", 0, nullptr}, {"odbc_sqlite", 0, nullptr}};

std::vector<std::string> suiteStatements() {
    std::ifstream in((testdirs::sourceDir() + "/tests/platform/db/oracle/fixtures/suite_statements.txt").toStdString());
    std::stringstream ss;
    ss << in.rdbuf();
    std::vector<std::string> out;
    std::string all = ss.str(), cur;
    for (std::size_t pos = 0;;) {
        const std::size_t sep = all.find("\n====", pos);
        cur = all.substr(pos, sep == std::string::npos ? std::string::npos : sep - pos);
        out.push_back(cur);
        if (sep == std::string::npos) break;
        pos = all.find('\n', sep + 1);
        if (pos == std::string::npos) break;
        ++pos;
    }
    return out;
}

TEST_F(Parity, SuiteStatementsAndLookupsGiveTheSameRows) {
    int compared = 0;
    for (const std::string& text : suiteStatements()) {
        const QString sql = QString::fromStdString(text).trimmed();
        // queries without parameters; the statements with parameters run in the report tests on both backends
        if (!sql.startsWith(QStringLiteral("select"), Qt::CaseInsensitive) || sql.contains(u'?')) continue;
        SCOPED_TRACE(text);
        EXPECT_TRUE(sameOnEverySide({sql}));
        ++compared;
    }
    EXPECT_GT(compared, 3);
}

// What the form switches in Q_Linha, each with its levels: the sections a level turns on (none for "off"),
// and two choices that are bound values, not sections (the mode and the SIF filter).
struct Factor {
    const char* name;
    std::vector<QStringList> levels;
};

const std::vector<Factor>& stockQueryFactors() {
    static const std::vector<Factor> factors = [] {
        std::vector<Factor> f;
        for (const char* n : {"P_CODIGO_EMPRESA", "P_LINHA", "P_DATA", "P_ESPECIE_MOVIMENTO", "P_MIX_PRODUTO",
                              "P_ALMOXARIFADO", "P_ID_TIPO_CONSERVACAO", "P_DISPONIVEL_VENDA", "P_BLOQUEADO"})
            f.push_back({n, {{}, {QString::fromLatin1(n)}}});
        f.push_back({"contract", {{}, {"P_CONTRATO"}, {"SEM_CONTRATO"}}});
        f.push_back({"chamber", {{}, {"P_CAMARA"}, {"P_SEM_CAMARA"}}});
        f.push_back({"position", {{"P_CANCELADO", "P_EXPEDIDO"}, {"P_DATA_BASE"}}});
        f.push_back({"analytic", {{}, {}}});
        f.push_back({"FILTRA_SIF", {{}, {}}});
        return f;
    }();
    return factors;
}

// Rows of levels, one per factor, in which every STRENGTH factors take every combination of their levels
// at least once. Built greedily: each row starts from the first combination still missing and fills the
// other factors with the candidate (of a fixed-seed stream) that covers the most missing ones, so the
// sample is the same on every run and machine.
std::vector<std::vector<int>> coveringRows(const std::vector<int>& levels, int strength) {
    const int n = static_cast<int>(levels.size());
    struct Group {
        std::vector<int> factors;
        std::vector<char> covered; // by the mixed-radix number of the levels
    };
    std::vector<Group> groups;
    std::vector<int> pick;
    const std::function<void(int)> choose = [&](int from) {
        if (static_cast<int>(pick.size()) == strength) {
            int size = 1;
            for (int f : pick)
                size *= levels[static_cast<size_t>(f)];
            groups.push_back({pick, std::vector<char>(static_cast<size_t>(size), 0)});
            return;
        }
        for (int f = from; f < n; ++f) {
            pick.push_back(f);
            choose(f + 1);
            pick.pop_back();
        }
    };
    choose(0);
    const auto index = [&](const Group& g, const std::vector<int>& row) {
        int i = 0;
        for (int f : g.factors)
            i = i * levels[static_cast<size_t>(f)] + row[static_cast<size_t>(f)];
        return static_cast<size_t>(i);
    };
    std::mt19937 random(26016);
    std::vector<std::vector<int>> rows;
    for (;;) {
        // the first combination still missing
        const Group* seed = nullptr;
        size_t missing = 0;
        for (const Group& g : groups) {
            const auto it = std::find(g.covered.begin(), g.covered.end(), 0);
            if (it != g.covered.end()) {
                seed = &g;
                missing = static_cast<size_t>(it - g.covered.begin());
                break;
            }
        }
        if (!seed) return rows;
        std::vector<int> fixed(static_cast<size_t>(n), -1);
        for (int k = strength - 1; k >= 0; --k) {
            const int f = seed->factors[static_cast<size_t>(k)];
            fixed[static_cast<size_t>(f)] =
                static_cast<int>(missing % static_cast<size_t>(levels[static_cast<size_t>(f)]));
            missing /= static_cast<size_t>(levels[static_cast<size_t>(f)]);
        }
        std::vector<int> best;
        int bestGain = -1;
        for (int c = 0; c < 50; ++c) {
            std::vector<int> row(fixed);
            for (int f = 0; f < n; ++f)
                if (row[static_cast<size_t>(f)] < 0)
                    row[static_cast<size_t>(f)] =
                        static_cast<int>(random() % static_cast<unsigned>(levels[static_cast<size_t>(f)]));
            int gain = 0;
            for (const Group& g : groups)
                gain += g.covered[index(g, row)] ? 0 : 1;
            if (gain > bestGain) {
                bestGain = gain;
                best = row;
            }
        }
        for (Group& g : groups)
            g.covered[index(g, best)] = 1;
        rows.push_back(best);
    }
}

// The full product of the form's switches is 18,432 texts, in two modes, with the SIF filter on or off:
// 73,728 runs, about ten minutes on both backends. The sample is a covering array of strength 6: every six
// switches (sections, the mode, the SIF filter) meet in every combination of their levels, in under 500
// runs (about 5 s here).
constexpr int kSampleStrength = 6;

const std::vector<std::vector<int>>& stockQuerySample() {
    static const std::vector<std::vector<int>> rows = [] {
        std::vector<int> levels;
        for (const Factor& f : stockQueryFactors())
            levels.push_back(static_cast<int>(f.levels.size()));
        return coveringRows(levels, kSampleStrength);
    }();
    return rows;
}

// The sample itself, checked row by row rather than by the builder's own book-keeping: every choice of
// switches takes every combination of its levels in some row, and the sample stays small.
TEST(StockQuerySample, EverySixSwitchesMeetInEveryCombination) {
    const auto& factors = stockQueryFactors();
    const auto& rows = stockQuerySample();
    std::vector<size_t> chosen;
    long long combinations = 0;
    const std::function<void(size_t)> check = [&](size_t from) {
        if (chosen.size() == static_cast<size_t>(kSampleStrength)) {
            size_t size = 1;
            for (size_t f : chosen)
                size *= factors[f].levels.size();
            std::vector<char> met(size, 0);
            for (const std::vector<int>& r : rows) {
                size_t i = 0;
                for (size_t f : chosen)
                    i = i * factors[f].levels.size() + static_cast<size_t>(r[f]);
                met[i] = 1;
            }
            combinations += static_cast<long long>(size);
            const auto missing = std::find(met.begin(), met.end(), 0);
            std::string names;
            for (size_t f : chosen)
                names += std::string(" ") + factors[f].name;
            EXPECT_EQ(missing, met.end()) << "switches" << names << " miss a combination";
            return;
        }
        for (size_t f = from; f < factors.size(); ++f) {
            chosen.push_back(f);
            check(f + 1);
            chosen.pop_back();
        }
    };
    check(0);
    EXPECT_GT(combinations, 0);
    EXPECT_LT(rows.size(), 600u);
}

// Q_Linha as the form switches it, over the sample above.
TEST_F(Parity, StockQueryUnderTheSwitchesSample) {
    const QStringList all{"P_LINHA",        "P_CONTRATO",  "SEM_CONTRATO",        "P_CAMARA",
                          "P_SEM_CAMARA",   "P_DATA",      "P_CODIGO_EMPRESA",    "P_ALMOXARIFADO",
                          "P_ESPECIE_MOVIMENTO", "P_MIX_PRODUTO", "P_DATA_BASE", "P_ID_TIPO_CONSERVACAO",
                          "P_DISPONIVEL_VENDA", "P_BLOQUEADO", "P_EXPEDIDO"};
    // filter values that select some boxes of the demo plant on both sides
    const Rows pick = query(sides_[0], {QStringLiteral(
        "select v.sequencial_linha l, v.id_ordem_venda o, c.codigo_camara c, v.id_tipo_conservacao t, v.data_producao d "
        "from zepra.v_posicao_etiqueta v, zepra_mat.camara c where v.id_camara = c.id_camara and v.numero_caixa = ("
        PICKED_BOX ")")});
    ASSERT_EQ(pick.rows.size(), 1u);
    const QDate produced = pick.rows[0][4].toDateTime().date();
    const auto& factors = stockQueryFactors();
    const auto level = [&](const std::vector<int>& row, const char* name) {
        for (size_t f = 0; f < factors.size(); ++f)
            if (qstrcmp(factors[f].name, name) == 0) return row[f];
        ADD_FAILURE() << "no switch " << name;
        return 0;
    };
    long long nonEmpty = 0, runs = 0;
    for (const std::vector<int>& row : stockQuerySample()) {
        QStringList on;
        for (size_t f = 0; f < factors.size(); ++f)
            on << factors[f].levels[static_cast<size_t>(row[f])];
        const int mode = level(row, "analytic");
        const int sif = level(row, "FILTRA_SIF");
        auto prepare = [&](zdb::Query& q) {
            AlternaSecoesSQL(q, all, false);
            for (const QString& s : on)
                AlternaSecoesSQL(q, {s}, true);
            const auto f = [&](const char* n, const QVariant& v) {
                if (q.params().find(QString::fromLatin1(n)))
                    q.paramByName(QString::fromLatin1(n)).setAsFloat(v.toDouble());
            };
            f("P_CODIGO_EMPRESA", 1);
            f("P_LINHA", pick.rows[0][0]);
            f("P_CONTRATO", pick.rows[0][1]);
            f("P_CAMARA", pick.rows[0][2]);
            f("P_ID_TIPO_CONSERVACAO", pick.rows[0][3]);
            f("P_ALMOXARIFADO", 1);
            q.paramByName(QStringLiteral("P_DATA_INICIAL")).setAsDate(produced.addDays(-30));
            q.paramByName(QStringLiteral("P_DATA_FINAL")).setAsDate(produced.addDays(1));
            q.paramByName(QStringLiteral("DATA_BASE"))
                .setAsDateTime(QDateTime(QDate(2025, 6, 20), QTime(12, 0)));
            q.paramByName(QStringLiteral("litar_fornecedor")).setAsInteger(mode);
            for (const char* t : {"P_TENDAL", "P_DESOSSA", "P_MIUDO", "P_SUBPRODUTO"})
                f(t, 1);
            f("P_DIA_ESTOQUE_INI", 0);
            f("P_DIA_ESTOQUE_FIM", 9999);
            f("P_CODIGO_PRODUTO", 0);
            f("FILTRA_SIF", sif);
        };
        const Rows a = query(sides_[0], QLinhaLines(), prepare);
        ASSERT_TRUE(sameOnEverySide(QLinhaLines(), prepare)) << "sections " << on.join(u' ').toStdString() << ", mode " << mode
                                    << ", SIF " << sif;
        ++runs;
        if (!a.rows.empty()) ++nonEmpty;
    }
    EXPECT_EQ(runs, static_cast<long long>(stockQuerySample().size()));
    // the filters must leave rows often enough for the comparison to mean something (the "without contract",
    // "without chamber" and base-date variants empty many combinations by design)
    EXPECT_GT(nonEmpty, runs / 16);
}

} // namespace
