/*
 * Creates a PostgreSQL database under a name of its own, fills it with demo data and drops it
 * again. Creating and dropping go through short-lived connections to the cluster's own URI, while
 * the loading uses the URI derived for the new database. The constructor cleans up after itself if
 * loading fails; otherwise the destructor does.
 */
#include "BenchServerDatabase.h"

#include "Est026EngineRun.h"

#include "libpq/PgLink.h"
#include "suitedb/demo/ServerDemoDatabase.h"

#include <cstdio>
#include <stdexcept>
#include <unistd.h>

namespace {

void admin(const std::string& cluster, const std::string& sql) {
    zdb::libpq::PgLink(cluster).exec(sql);
}

// The same cluster, database DB.
std::string databaseUri(const std::string& cluster, const std::string& db) {
    // The search starts behind "://" so that its slashes are not taken for the path. The path
    // /postgres?sslmode=disable becomes /NAME?sslmode=disable; the URI needs a slash after the
    // host.
    const auto scheme = cluster.find("://");
    const auto slash = cluster.find('/', scheme + 3);
    const auto mark = cluster.find('?', scheme + 3);
    return cluster.substr(0, slash + 1) + db + (mark == std::string::npos ? "" : cluster.substr(mark));
}

} // namespace

// uri_ is built from name_, so name_ must stay declared before it in the class. The process id
// keeps simultaneous benchmarks apart.
BenchServerDatabase::BenchServerDatabase(const std::string& cluster, const std::string& name, long long boxes,
                                         const std::string& rolePassword)
    : cluster_(cluster), name_(name + "_" + std::to_string(::getpid())), uri_(databaseUri(cluster, name_)) {
    admin(cluster_,
          "CREATE DATABASE " + name_ + " TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C'");
    try {
        suitedb::DemoOptions o;
        o.boxes = boxes;
        o.today = todayDayNumber();
        suitedb::createServerDemoDatabase(uri_, o, rolePassword);
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the database is
        // dropped here before the error goes on.
        admin(cluster_, "DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
        throw;
    }
}

BenchServerDatabase::~BenchServerDatabase() {
    try {
        // FORCE ends sessions still open on the database, which would otherwise block the drop. An
        // exception leaving a destructor would end the program, so it is printed instead.
        admin(cluster_, "DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cannot drop %s: %s\n", name_.c_str(), e.what());
    }
}
