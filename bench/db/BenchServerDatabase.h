#pragma once
// A throwaway database on the benchmarks' PostgreSQL cluster holding the demo plant, dropped when it goes out
// of scope (however the benchmark ends short of a crash).
#include <string>

class BenchServerDatabase {
public:
    // CLUSTER is a libpq URI of the cluster's maintenance database (EST_PG_URI); NAME a prefix for the
    // database. Loads BOXES boxes whose production dates end today. Throws std::exception when the server
    // refuses.
    BenchServerDatabase(const std::string& cluster, const std::string& name, long long boxes,
                        const std::string& rolePassword);
    ~BenchServerDatabase();
    BenchServerDatabase(const BenchServerDatabase&) = delete;
    BenchServerDatabase& operator=(const BenchServerDatabase&) = delete;

    const std::string& uri() const { return uri_; }

private:
    std::string cluster_, name_, uri_;
};
