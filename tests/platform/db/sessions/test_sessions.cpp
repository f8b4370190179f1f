// Several users on one suite database at once: what a session writes for itself (its IN-clause lists, the
// host's parameter rows, its base-date position, the inconsistencies it shows) is seen by that session only,
// and readers and writers work side by side.
#include "DbError.h"
#include "Session.h"
#include "SuiteDb.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace zdb;

namespace {

// Runs SQL of the suite on connection H with ?1..?N bound; the rows, each a list of values.
std::vector<std::vector<QVariant>> run(Handle h, const QString& sql, const std::vector<BoundValue>& values = {}) {
    ConnectionBackend* c = Session::defaultSession().connection(h);
    auto s = c->prepare(sql);
    s->execute(values);
    std::vector<std::vector<QVariant>> rows;
    if (s->returnsRows())
        while (s->fetch()) {
            std::vector<QVariant> r;
            for (int i = 0; i < s->columnCount(); ++i) r.push_back(s->columnValue(i));
            rows.push_back(std::move(r));
        }
    s->close();
    return rows;
}

double count(Handle h, const QString& sql, const std::vector<BoundValue>& values = {}) {
    return run(h, sql, values).at(0).at(0).toDouble();
}

BoundValue number(double v) { return {ParamType::Float, v}; }
BoundValue text(const QString& v) { return {ParamType::String, v}; }

// A plain SQLite count on the file, for expected values computed without the engine.
double fileCount(const QString& path, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    const double v = s && sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_double(s, 0) : -1;
    sqlite3_finalize(s);
    sqlite3_close(db);
    return v;
}

const QString kStockBySifList = QStringLiteral(
    "SELECT COUNT(*) FROM ZEPRA.V_POSICAO_ETIQUETA V WHERE V.CODIGO_ALMOXARIFADO = 101 "
    "AND V.CODIGO_SIF IN (SELECT NUMERO FROM ZEPRA.CLAUSULA_IN WHERE CHAVE = 2)");

void writeSifList(Handle h, const std::vector<double>& sifs) {
    run(h, QStringLiteral("DELETE ZEPRA.CLAUSULA_IN WHERE CHAVE = ?1"), {number(2)});
    for (double sif : sifs)
        run(h, QStringLiteral("INSERT INTO ZEPRA.CLAUSULA_IN ( CHAVE , NUMERO ) VALUES ( ?1 , ?2 )"),
            {number(2), number(sif)});
}

double boxesOfSifs(const QString& path, const std::vector<double>& sifs) {
    std::string in;
    for (double s : sifs) in += (in.empty() ? "" : ",") + std::to_string(static_cast<long long>(s));
    return fileCount(path, "SELECT COUNT(*) FROM zepra_pcp__lote_entrada WHERE CODIGO_ALMOXARIFADO = 101 "
                           "AND CODIGO_SIF IN (" + in + ")");
}

class SessionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = testsupport::demoDatabase(2000);
        a = testsupport::connectHost(path);
        b = testsupport::connectHost(path);
    }
    void TearDown() override {
        Session::defaultSession().closeConnection(a);
        Session::defaultSession().closeConnection(b);
    }
    QString path;
    Handle a = 0, b = 0;
};

// The steps of two users interleaved as they fall on a busy morning: each deletes and writes its own
// lists and session rows while the other is between its own writes and reads.
TEST_F(SessionsTest, InterleavedSessionsEachSeeOnlyTheirOwnRows) {
    const std::vector<double> sifsA{3310}, sifsB{2546, 1234};
    writeSifList(a, sifsA);
    writeSifList(b, sifsB);
    EXPECT_EQ(count(a, kStockBySifList), boxesOfSifs(path, sifsA));
    EXPECT_EQ(count(b, kStockBySifList), boxesOfSifs(path, sifsB));
    EXPECT_GT(boxesOfSifs(path, sifsA), 0);
    writeSifList(b, {}); // B's delete leaves A's list alone
    EXPECT_EQ(count(a, kStockBySifList), boxesOfSifs(path, sifsA));
    EXPECT_EQ(count(b, kStockBySifList), 0);

    // Two hosts hand their parameters over at once: each reads, and deletes, only its own rows.
    const QString insert = QStringLiteral("insert into zepra.zepra_session (name, c_value, n_value) values (?1, ?2, ?3)");
    run(a, insert, {text("*BDE*LANGUAGE"), text("2"), number(1)});
    run(b, insert, {text("*BDE*LANGUAGE"), text("3"), number(1)});
    run(b, insert, {text("*BDE*USER NAME"), text("OUTRO"), number(2)});
    const QString read = QStringLiteral("select * from zepra.zepra_session where name like '*BDE*%' order by n_value");
    const auto rowsA = run(a, read);
    ASSERT_EQ(rowsA.size(), 1u);
    EXPECT_EQ(rowsA[0][1].toString(), QStringLiteral("2"));
    run(a, QStringLiteral("delete zepra.zepra_session where name like '*BDE*%'"));
    const auto rowsB = run(b, read);
    ASSERT_EQ(rowsB.size(), 2u);
    EXPECT_EQ(rowsB[0][1].toString(), QStringLiteral("3"));
    EXPECT_EQ(rowsB[1][1].toString(), QStringLiteral("OUTRO"));

    // Each user's base-date position stands until that user generates another.
    const QString generate = QStringLiteral("BEGIN ZEPRA_PCP.PKG_LOTE_ENTRADA_DTBASE.GERAR_ESTOQUE_DATA_BASE(?1, ?2); END;");
    const QString position = QStringLiteral("SELECT COUNT(*), MIN(DATA_BASE), MAX(DATA_BASE) FROM ZEPRA.V_POSICAO_ETIQUETA_DBASE");
    run(a, generate, {number(101), {ParamType::Date, QDate(2025, 6, 1)}});
    const auto before = run(a, position).at(0);
    ASSERT_GT(before[0].toDouble(), 0);
    run(b, generate, {number(0), {ParamType::Date, QDate(2025, 6, 25)}});
    EXPECT_EQ(run(a, position).at(0), before);
    EXPECT_GT(count(b, position), before[0].toDouble());

    // The inconsistencies one user is shown are not emptied by another's listing.
    const QString recorded = QStringLiteral("SELECT COUNT(*) FROM ZEPRA_FIS.INCONSISTENCIA_CONTABILIZACAO");
    run(a, QStringLiteral("BEGIN ZEPRA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia; END;"));
    const double shown = count(a, recorded);
    ASSERT_GT(shown, 0);
    EXPECT_EQ(count(b, recorded), 0);
    run(b, QStringLiteral("BEGIN DELETE ZEPRA_FIS.INCONSISTENCIA_CONTABILIZACAO; END;"));
    EXPECT_EQ(count(a, recorded), shown);
}

// Readers on their own connections (and threads) write their lists and read the stock again and again while
// a writer ships and moves boxes of another company: no reader waits into an error, none reads another's
// list, and the writer is never refused.
TEST_F(SessionsTest, ReadersAndAWriterWorkSideBySide) {
    const std::vector<std::vector<double>> lists{{3310}, {2546}, {1234, 337}, {4021}};
    std::vector<Handle> readers;
    std::vector<double> expected;
    for (const auto& l : lists) {
        readers.push_back(testsupport::connectHost(path));
        expected.push_back(boxesOfSifs(path, l));
    }
    const Handle writer = testsupport::connectHost(path);
    std::vector<ConnectionBackend*> backends;
    for (Handle h : readers) backends.push_back(Session::defaultSession().connection(h));
    ConnectionBackend* writing = Session::defaultSession().connection(writer);

    std::atomic<bool> readersDone{false};
    std::atomic<int> wrong{0}, failures{0}, writes{0};
    std::vector<std::string> errors(lists.size() + 1);
    auto statement = [](ConnectionBackend* c, const QString& sql, const std::vector<BoundValue>& v) {
        auto s = c->prepare(sql);
        s->execute(v);
        double first = 0;
        if (s->returnsRows() && s->fetch()) first = s->columnValue(0).toDouble();
        s->close();
        return first;
    };
    std::vector<std::thread> threads;
    for (size_t i = 0; i < lists.size(); ++i)
        threads.emplace_back([&, i] {
            try {
                for (int round = 0; round < 25; ++round) {
                    statement(backends[i], QStringLiteral("DELETE ZEPRA.CLAUSULA_IN WHERE CHAVE = ?1"), {number(2)});
                    for (double sif : lists[i])
                        statement(backends[i], QStringLiteral("INSERT INTO ZEPRA.CLAUSULA_IN ( CHAVE , NUMERO ) VALUES ( ?1 , ?2 )"),
                                  {number(2), number(sif)});
                    if (statement(backends[i], kStockBySifList, {}) != expected[i]) ++wrong;
                }
            } catch (const std::exception& e) {
                ++failures;
                errors[i] = e.what();
            }
        });
    threads.emplace_back([&] {
        // Company 2's boxes (warehouses 2xx) shipped and moved, a short transaction at a time.
        try {
            for (int round = 0; !readersDone && round < 2000; ++round) {
                statement(writing, QStringLiteral("UPDATE ZEPRA_PCP.LOTE_ENTRADA SET EXPEDIDO = 1 - NVL(EXPEDIDO, 0), "
                                                  "CODIGO_ALMOXARIFADO = 403 - CODIGO_ALMOXARIFADO "
                                                  "WHERE CODIGO_ALMOXARIFADO IN (201, 202) AND SEQUENCIAL_PRODUTO = ?1"),
                          {number(1000 + round % 200)});
                ++writes;
            }
        } catch (const std::exception& e) {
            ++failures;
            errors.back() = e.what();
        }
    });
    for (size_t i = 0; i < lists.size(); ++i) threads[i].join();
    readersDone = true;
    threads.back().join();
    for (const auto& e : errors) EXPECT_EQ(e, "");
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_GT(writes.load(), 0);
    for (Handle h : readers) Session::defaultSession().closeConnection(h);
    Session::defaultSession().closeConnection(writer);
}

// A file that cannot serve as the suite database says why, and a lock held longer than the wait says so:
// never the network error of a server that does not exist.
TEST(UnusableFiles, SayWhyTheyCannotServe) {
    QTemporaryDir dir;
    const QString demo = testsupport::demoDatabase(2000);
    const auto write = [&](const char* name, const QByteArray& bytes) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    QFile whole(demo);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    sqlite3* other = nullptr;
    const QString plain = dir.filePath(QStringLiteral("plain.db"));
    sqlite3_open(plain.toUtf8().constData(), &other);
    sqlite3_exec(other, "CREATE TABLE t (x)", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    struct Case {
        const char* name;
        QString server;
        const char* says;
    };
    const std::vector<Case> cases{
        {"no such file", dir.filePath(QStringLiteral("nao-existe.db")), "ORA-12154"},
        {"a text file", write("texto.db", QByteArray("relatório de estoque\n").repeated(300)), "ORA-01122"},
        {"an empty file", write("vazio.db", {}), "ORA-01122"},
        {"another program's database", plain, "ORA-01122"},
        {"a copy cut in half", write("metade.db", bytes.left(bytes.size() / 2)), "ORA-01578"},
        {"opened read-only", QStringLiteral("file:%1?mode=ro").arg(demo), "ORA-16000"},
    };
    for (const Case& c : cases) {
        ParamList p;
        p.setValue(QStringLiteral("SERVER NAME"), c.server);
        try {
            Session::defaultSession().openConnection(p);
            ADD_FAILURE() << c.name << ": connected";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.message().startsWith(QString::fromLatin1(c.says))) << c.name << ": " << e.message().toStdString();
        }
    }

    // Another program holding the whole file: the connection waits its "LOCK WAIT" and gives up saying so; a
    // write lock held past the wait ends the writing statement the same way, and the session goes on.
    sqlite3_open(demo.toUtf8().constData(), &other);
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; "
                                  "UPDATE zdb_server_settings SET VALUE = VALUE", nullptr, nullptr, nullptr), SQLITE_OK);
    ParamList p;
    p.setValue(QStringLiteral("SERVER NAME"), demo);
    p.setValue(QStringLiteral("LOCK WAIT"), QStringLiteral("1"));
    try {
        Session::defaultSession().openConnection(p);
        ADD_FAILURE() << "connected to a file another program holds";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("ORA-00054"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("locked by another user for more than 1 s")))
            << e.message().toStdString();
    }
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other); // an exclusive hold on a write-ahead-logged file ends with the connection
    sqlite3_open(demo.toUtf8().constData(), &other);

    const Handle h = Session::defaultSession().openConnection(p);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(count(h, QStringLiteral("SELECT COUNT(*) FROM ZEPRA_PCP.LOTE_ENTRADA")), 2000) << "a reader waits for no writer";
    try {
        run(h, QStringLiteral("UPDATE ZEPRA_PCP.LOTE_ENTRADA SET PESO = PESO WHERE NUMERO_CAIXA = 1"));
        ADD_FAILURE() << "wrote past another writer";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("ORA-00054"))) << e.message().toStdString();
    }
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    run(h, QStringLiteral("UPDATE ZEPRA_PCP.LOTE_ENTRADA SET PESO = PESO WHERE NUMERO_CAIXA = 1"));
    Session::defaultSession().closeConnection(h);
}

} // namespace
