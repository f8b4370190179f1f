/*
 * Lets code that speaks to an Oracle backend run against one SQLite database held in memory.
 * Connecting through SqliteBackend yields a SqliteConnection, whose prepare builds a
 * SqliteStatement, and each of them holds only a reference to the same SqliteServer, so that
 * object must outlive them. Statements report back through it: sent lists the texts prepared,
 * fetched counts the rows stepped, and failOn makes preparation throw. Errors surface as
 * zdb::DbError, several of them worded with an ORA number.
 */
#pragma once
// A stand-in server for the lookup tests and benchmark: runs the statements on an in-memory SQLite
// database with the Oracle habits the lookups rely on (LIKE is case-sensitive, an empty literal is NULL).
#include "DbError.h"
#include "backend/Backend.h"

#include <QRegularExpression>
#include <memory>
#include <sqlite3.h>

class SqliteServer {
public:
    SqliteServer() {
        sqlite3_open(":memory:", &db_);
        // SQLite's LIKE ignores the case of ASCII letters unless told otherwise; without this,
        // 'Abc%' would also find ABC and abc.
        exec("PRAGMA case_sensitive_like = ON");
    }
    ~SqliteServer() { sqlite3_close(db_); }
    void exec(const QString& sql) {
        char* err = nullptr;
        if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
            const QString m = QString::fromUtf8(err);
            sqlite3_free(err);
            throw zdb::DbError(m);
        }
    }
    sqlite3* db() const { return db_; }
    // Texts in the order prepared, noted before the failure check and before any rewriting, so a
    // statement that fails is listed too.
    std::vector<QString> sent;
    QString failOn; // a statement containing this text fails as the server would

    long long fetched = 0;

private:
    sqlite3* db_ = nullptr;
};

class SqliteStatement : public zdb::StatementBackend {
public:
    SqliteStatement(SqliteServer& s, const QString& sql) : s_(s) {
        s.sent.push_back(sql);
        if (!s.failOn.isEmpty() && sql.contains(s.failOn, Qt::CaseInsensitive))
            throw zdb::DbError(QStringLiteral("ORA-01722: invalid number"));
        // Oracle reads an empty text literal as NULL.
        static const QRegularExpression emptyLiteral(QStringLiteral("([=<>]) '' "));
        QString text = sql;
        // Needs a blank on both sides of the quotes: >= '' followed by a blank turns into >= NULL,
        // which no row satisfies, while 'o''neil' and LIKE '%%' keep their quotes.
        text.replace(emptyLiteral, QStringLiteral("\\1 NULL "));
        if (sqlite3_prepare_v2(s.db(), text.toUtf8().constData(), -1, &st_, nullptr) != SQLITE_OK)
            throw zdb::DbError(QStringLiteral("ORA-00900: ") + QString::fromUtf8(sqlite3_errmsg(s.db())));
    }
    ~SqliteStatement() override { close(); }
    void execute(const std::vector<zdb::BoundValue>& values) override {
        sqlite3_reset(st_);
        for (size_t i = 0; i < values.size(); ++i) {
            const int n = static_cast<int>(i) + 1;
            const auto& v = values[i];
            if (v.value.isNull() || (v.type == zdb::ParamType::String && v.value.toString().isEmpty()))
                sqlite3_bind_null(st_, n);
            else if (v.type == zdb::ParamType::String) {
                const QByteArray b = v.value.toString().toUtf8();
                // SQLITE_TRANSIENT makes SQLite copy the bytes, because the byte array is gone
                // before the first step.
                sqlite3_bind_text(st_, n, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
            } else
                sqlite3_bind_double(st_, n, v.value.toDouble());
        }
        done_ = false;
    }
    bool returnsRows() const override { return sqlite3_column_count(st_) > 0; }
    bool fetch() override {
        // Stepping a finished statement again would restart it, so the end is remembered until the
        // next execute.
        if (done_) return false;
        const int rc = sqlite3_step(st_);
        if (rc == SQLITE_ROW) {
            ++s_.fetched;
            return true;
        }
        done_ = true;
        if (rc != SQLITE_DONE) throw zdb::DbError(QStringLiteral("ORA-01722: ") + QString::fromUtf8(sqlite3_errmsg(s_.db())));
        return false;
    }
    int columnCount() const override { return sqlite3_column_count(st_); }
    QString columnName(int c) const override { return QString::fromUtf8(sqlite3_column_name(st_, c)); }
    zdb::FieldType columnType(int c) const override {
        // An expression or literal column has no declared type; the null pointer then leads to
        // Unknown.
        const char* d = sqlite3_column_decltype(st_, c);
        const QString t = d ? QString::fromLatin1(d).toUpper() : QString();
        if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("TEXT"))) return zdb::FieldType::String;
        if (t.contains(QLatin1String("NUM")) || t.contains(QLatin1String("INT")) || t.contains(QLatin1String("REAL")))
            return zdb::FieldType::Float;
        return zdb::FieldType::Unknown;
    }
    QVariant columnValue(int c) const override {
        switch (sqlite3_column_type(st_, c)) {
        case SQLITE_INTEGER:
        case SQLITE_FLOAT:
            // Integers are handed over as doubles too, in line with the Float type reported for
            // number columns.
            return sqlite3_column_double(st_, c);
        case SQLITE_TEXT:
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st_, c)));
        default:
            return {};
        }
    }
    void close() override {
        if (st_) sqlite3_finalize(st_);
        // Cleared so that the destructor can call close again without finalizing twice.
        st_ = nullptr;
    }

private:
    SqliteServer& s_;
    sqlite3_stmt* st_ = nullptr;
    bool done_ = false;
};

class SqliteConnection : public zdb::ConnectionBackend {
public:
    explicit SqliteConnection(SqliteServer& s) : s_(s) {}
    std::unique_ptr<zdb::StatementBackend> prepare(const QString& sql) override {
        return std::make_unique<SqliteStatement>(s_, sql);
    }
    QString userName() const override { return QStringLiteral("TESTER"); }

private:
    SqliteServer& s_;
};

class SqliteBackend : public zdb::Backend {
public:
    explicit SqliteBackend(SqliteServer& s) : s_(s) {}
    std::unique_ptr<zdb::ConnectionBackend> connect(const zdb::ParamList&) override {
        return std::make_unique<SqliteConnection>(s_);
    }

private:
    SqliteServer& s_;
};
