#pragma once
// A scripted server for the plug-in's tests: each statement sent is recorded and answered by a
// function of the test, which returns the rows of a query or raises the server's error.
#include "DbError.h"
#include "backend/Backend.h"

#include <functional>
#include <memory>
#include <vector>

struct ScriptServer {
    struct Table {
        QStringList columns;
        std::vector<zdb::FieldType> types;
        std::vector<std::vector<QVariant>> rows;
    };
    struct Sent {
        QString sql;
        std::vector<zdb::BoundValue> values;
    };
    std::vector<Sent> sent;
    // Answers a statement (rows for a query, an empty table for anything else); may throw DbError.
    std::function<Table(const QString& sql, const std::vector<zdb::BoundValue>& values)> answer =
        [](const QString&, const std::vector<zdb::BoundValue>&) { return Table{}; };
    // Fetching this row (from 0) raises a server error; -1: never.
    int failAtRow = -1;

    QStringList sentSql() const {
        QStringList l;
        for (const auto& s : sent)
            l << s.sql;
        return l;
    }
};

class ScriptStatement : public zdb::StatementBackend {
public:
    ScriptStatement(ScriptServer& s, QString sql) : s_(s), sql_(std::move(sql)) {}
    void execute(const std::vector<zdb::BoundValue>& values) override {
        s_.sent.push_back({sql_, values});
        table_ = s_.answer(sql_, values);
        row_ = -1;
    }
    bool returnsRows() const override { return !table_.columns.isEmpty(); }
    bool fetch() override {
        if (row_ + 1 >= static_cast<long long>(table_.rows.size())) return false;
        ++row_;
        if (row_ == s_.failAtRow)
            throw zdb::DbError(QStringLiteral("ORA-03113: end-of-file on communication channel"));
        return true;
    }
    int columnCount() const override { return static_cast<int>(table_.columns.size()); }
    QString columnName(int c) const override { return table_.columns[c]; }
    zdb::FieldType columnType(int c) const override { return table_.types[static_cast<size_t>(c)]; }
    QVariant columnValue(int c) const override {
        return table_.rows[static_cast<size_t>(row_)][static_cast<size_t>(c)];
    }
    void close() override {}

private:
    ScriptServer& s_;
    QString sql_;
    ScriptServer::Table table_;
    long long row_ = -1;
};

class ScriptConnection : public zdb::ConnectionBackend {
public:
    explicit ScriptConnection(ScriptServer& s) : s_(s) {}
    std::unique_ptr<zdb::StatementBackend> prepare(const QString& sql) override {
        return std::make_unique<ScriptStatement>(s_, sql);
    }
    QString userName() const override { return QStringLiteral("TESTER"); }

private:
    ScriptServer& s_;
};

class ScriptBackend : public zdb::Backend {
public:
    explicit ScriptBackend(ScriptServer& s) : s_(s) {}
    std::unique_ptr<zdb::ConnectionBackend> connect(const zdb::ParamList&) override {
        return std::make_unique<ScriptConnection>(s_);
    }

private:
    ScriptServer& s_;
};
