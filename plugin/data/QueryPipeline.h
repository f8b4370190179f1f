#pragma once
#include "report/DataPipeline.h"

namespace zdb {
class Query;
}

// A report's data pipeline over an open query: the report reads the query's rows as they are fetched.
class QueryPipeline : public report::DataPipeline {
public:
    explicit QueryPipeline(zdb::Query& query) : q_(query) {}
    void first() override;
    bool eof() const override;
    void next() override;
    // Unknown fields raise the engine's error; a closed query has no rows.
    QVariant value(const QString& field) const override;

private:
    zdb::Query& q_;
};
