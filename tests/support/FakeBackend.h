/*
 * Lets the engine run without a database. Control passes from connect to prepare to execute and
 * fetch, and the backend, its connections and their statements all hold a reference to one
 * FakeServer. A test sets that server up beforehand and reads its counters afterwards, so the
 * server must outlive everything made from it.
 */
#pragma once
// A scripted server for the engine's own rules: it records what it was sent and serves rows made on
// demand, counting how many were fetched.
#include "backend/Backend.h"
#include "DbError.h"

#include <functional>
#include <memory>
#include <vector>

struct FakeServer {
    struct Sent {
        QString sql;
        std::vector<zdb::BoundValue> values;
    };
    std::vector<Sent> sent;
    QStringList columns{QStringLiteral("ID"), QStringLiteral("NAME")};
    // Needs one entry for each name in columns, since both are read with the same index.
    std::vector<zdb::FieldType> types{zdb::FieldType::Float, zdb::FieldType::String};
    long long rowCount = 3;
    // Rows count from 0: row 0 gives 1.0 and "row 1".
    std::function<QVariant(long long row, int col)> cell = [](long long r, int c) {
        return c == 0 ? QVariant(double(r + 1)) : QVariant(QStringLiteral("row %1").arg(r + 1));
    };
    long long fetched = 0;
    int connects = 0;
    QString failWith; // non-empty: the next execute raises it
};

class FakeStatement : public zdb::StatementBackend {
public:
    FakeStatement(FakeServer& s, QString sql) : s_(s), sql_(std::move(sql)) {}
    void execute(const std::vector<zdb::BoundValue>& values) override {
        // Recorded before the failure check, so a statement that fails still appears in the list.
        s_.sent.push_back({sql_, values});
        if (!s_.failWith.isEmpty()) {
            const QString m = s_.failWith;
            // Cleared before throwing, so the failure happens once and a retry succeeds.
            s_.failWith.clear();
            throw zdb::DbError(m);
        }
        row_ = -1;
    }
    bool returnsRows() const override { return sql_.trimmed().startsWith(QStringLiteral("select"), Qt::CaseInsensitive); }
    bool fetch() override {
        // With rowCount 3 the fourth call returns false, and fetched stays at 3.
        if (row_ + 1 >= s_.rowCount) return false;
        ++row_;
        ++s_.fetched;
        return true;
    }
    int columnCount() const override { return static_cast<int>(s_.columns.size()); }
    QString columnName(int c) const override { return s_.columns[c]; }
    zdb::FieldType columnType(int c) const override { return s_.types[static_cast<size_t>(c)]; }
    // Valid only after a successful fetch; until then the row is -1.
    QVariant columnValue(int c) const override { return s_.cell(row_, c); }
    void close() override {}

private:
    FakeServer& s_;
    QString sql_;
    long long row_ = -1;
};

class FakeConnection : public zdb::ConnectionBackend {
public:
    explicit FakeConnection(FakeServer& s) : s_(s) {}
    std::unique_ptr<zdb::StatementBackend> prepare(const QString& sql) override {
        return std::make_unique<FakeStatement>(s_, sql);
    }
    QString userName() const override { return QStringLiteral("TESTER"); }

private:
    FakeServer& s_;
};

class FakeBackend : public zdb::Backend {
public:
    explicit FakeBackend(FakeServer& s) : s_(s) {}
    std::unique_ptr<zdb::ConnectionBackend> connect(const zdb::ParamList& params) override {
        // Thrown before the counter moves, so connects counts successes only.
        if (params.value(QStringLiteral("SERVER NAME")) == QStringLiteral("nowhere"))
            throw zdb::DbError(QStringLiteral("ORA-12154: TNS:could not resolve the connect identifier specified"));
        ++s_.connects;
        return std::make_unique<FakeConnection>(s_);
    }

private:
    FakeServer& s_;
};
