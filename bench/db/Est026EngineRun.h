#pragma once
// The EST026 query with the report's default filters through the engine, as the report runs it: Oracle text,
// sections switched, the backend the server name chooses, every field read.
#include <QString>

#include <functional>
#include <optional>
#include <string>

namespace zdb {
class Database;
class Query;
}

struct Result {
    long long rows = 0;
    double boxes = 0, value = 0;
};

// Q holds the report's query, its sections switched and its values bound as the form does for the default
// filters and WAREHOUSE; not opened.
void prepareDefaultRun(zdb::Query& q, int warehouse);

// Today's day number (the demo's production dates end today, so every box is within 0 to 9999 days).
double todayDayNumber();
// The role password setting beside the program; says so on stderr when there is none.
std::optional<std::string> rolePasswordBesideProgram();

// The demo plant in FILE: BOXES boxes in stock and HISTORY shipped ones, produced up to the day number TODAY;
// made when FILE does not exist yet, kept for the next benchmark otherwise. Returns FILE.
std::string demoFile(const std::string& file, long long boxes, long long history, double today,
                     const std::string& rolePassword);

// DB set up to connect to SERVER as the hosts do: the demo login, the application role, the NLS settings.
void connectAsHost(zdb::Database& db, const QString& server, const QString& rolePassword);

// SERVER is a file of the embedded backend or a PostgreSQL URI; the session is set up as the hosts do.
// EACHROW sees the query on every row.
void runEngineRows(const QString& server, int warehouse, const QString& rolePassword,
                   const std::function<void(zdb::Query&)>& eachRow);
// The rows, boxes and value of the same run.
Result runEngine(const QString& server, int warehouse, const QString& rolePassword);
