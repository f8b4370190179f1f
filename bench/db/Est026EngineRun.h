#pragma once
// The EST026 query with the report's default filters through the engine, as the report runs it: Oracle text,
// sections switched, the backend the server name chooses, every field read.
#include <QString>

struct Result {
    long long rows = 0;
    double boxes = 0, value = 0;
};

// SERVER is a file of the embedded backend or a PostgreSQL URI; the session is set up as the hosts do.
Result runEngine(const QString& server, int warehouse, const QString& rolePassword);
