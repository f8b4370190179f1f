/*
 * Hands out fresh copies of a demo plant database on the cluster that EST_PG_URI names.
 * demoDatabaseUri() loads the plant into a template database under a lock shared by the test
 * processes, clones it, and notes the clone in a process-wide list whose destructor drops the
 * clones at exit. The URI helpers take the maintenance URI apart and swap its database and user.
 * The role helpers read the configured password and compute the answer to the server's challenge.
 */
#include "TestDirs.h"
#include "PgDemo.h"

#include "suitedb/demo/ServerDemoDatabase.h"
#include "libpq/PgLink.h"
#include "suitedb/postgres/PgSchema.h"
#include "suitedb/demo/RolePassword.h"

#include <QCryptographicHash>
#include <QList>
#include <openssl/evp.h>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <vector>
#include <unistd.h>

namespace pgtest {
namespace {

// URI parts: "postgresql://authority/" + dbname + "?" + query.
struct UriParts {
    std::string head;  // up to and including the slash before the database name
    std::string dbname;
    std::string query; // without '?'
};

UriParts split(const std::string& uri) {
    const auto scheme = uri.find("://");
    if (scheme == std::string::npos) throw std::runtime_error("EST_PG_URI must be a postgresql:// URI");
    const auto slash = uri.find('/', scheme + 3);
    const auto mark = uri.find('?', scheme + 3);
    UriParts p;
    if (slash == std::string::npos || (mark != std::string::npos && slash > mark)) {
        p.head = uri.substr(0, mark) + "/";
    } else {
        p.head = uri.substr(0, slash + 1);
        p.dbname = uri.substr(slash + 1, mark == std::string::npos ? std::string::npos : mark - slash - 1);
    }
    if (mark != std::string::npos) p.query = uri.substr(mark + 1);
    return p;
}

// Matches the key together with its '=', so removing "user" leaves "username=x" in place. Empty
// parts are dropped, so no stray '&' remains. The loop ends because the last part sets at to size
// + 1.
std::string withoutParameter(const std::string& query, const std::string& key) {
    std::string out;
    size_t at = 0;
    while (at <= query.size()) {
        auto end = query.find('&', at);
        if (end == std::string::npos) end = query.size();
        const std::string part = query.substr(at, end - at);
        if (!part.empty() && part.rfind(key + "=", 0) != 0) out += (out.empty() ? "" : "&") + part;
        at = end + 1;
    }
    return out;
}

std::string quotedIdent(const std::string& name) { return "\"" + name + "\""; }

struct Copies {
    std::mutex lock;
    std::vector<std::string> names;
    ~Copies() {
        // Dropping at exit keeps a developer's long-lived cluster clean; the throwaway one goes anyway.
        if (names.empty() || !available()) return;
        // WITH (FORCE) ends sessions still open on a copy, which would otherwise make the drop
        // fail. An exception must not leave a destructor, so a failure is swallowed and the
        // remaining copies stay.
        try {
            zdb::libpq::PgLink c(maintenanceUri());
            for (const std::string& n : names) c.exec("DROP DATABASE IF EXISTS " + quotedIdent(n) + " WITH (FORCE)");
        } catch (const std::exception&) {
        }
    }
};

Copies& copies() {
    static Copies c;
    return c;
}

} // namespace

std::string roleAnswer(const std::string& challenge, const std::string& parameters, const std::string& password) {
    QByteArray key = QCryptographicHash::hash(QByteArray::fromStdString(password), QCryptographicHash::Sha256).toHex();
    if (!parameters.empty()) {
        // For example, "pbkdf2-sha256$4096$00ff" splits into the scheme, 4096 iterations and a
        // two-byte salt.
        const QList<QByteArray> p = QByteArray::fromStdString(parameters).split('$');
        if (p.size() != 3 || p[0] != "pbkdf2-sha256") throw std::runtime_error("unreadable parameters: " + parameters);
        const QByteArray salt = QByteArray::fromHex(p[2]);
        unsigned char out[32];
        if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                              reinterpret_cast<const unsigned char*>(salt.constData()), static_cast<int>(salt.size()),
                              p[1].toInt(), EVP_sha256(), sizeof out, out) != 1)
            throw std::runtime_error("PBKDF2 failed");
        key = QByteArray(reinterpret_cast<const char*>(out), sizeof out).toHex();
    }
    // The key enters this hash as its 64 lower-case hex characters, not as 32 raw bytes, and comes
    // after the challenge; the server must combine them in the same way.
    return QCryptographicHash::hash(QByteArray::fromStdString(challenge) + key, QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

std::string rolePassword() {
    const auto p = suitedb::rolePasswordSetting(std::filesystem::path(testdirs::binDir().toStdString()));
    if (!p) throw std::runtime_error("no role password in suitedb.conf");
    return *p;
}

bool available() {
    const char* uri = std::getenv("EST_PG_URI");
    return uri && *uri;
}

std::string maintenanceUri() {
    if (!available()) throw std::runtime_error("EST_PG_URI is not set: start a cluster with scripts/pg-test-cluster.sh");
    return std::getenv("EST_PG_URI");
}

std::string uriFor(const std::string& dbname, const std::string& user) {
    const UriParts p = split(maintenanceUri());
    std::string query = withoutParameter(p.query, "user");
    query += (query.empty() ? "" : "&") + std::string("user=") + user;
    return p.head + dbname + "?" + query;
}

std::string databaseOf(const std::string& uri) { return split(uri).dbname; }

void addPlantUser(const std::string& dbname, const std::string& login) {
    // The login goes into the SQL below unquoted, so this check has to come before the first
    // statement.
    if (login.empty() || login.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") != std::string::npos)
        throw std::runtime_error("a plant user's login is lower-case letters, digits and underscores: " + login);
    zdb::libpq::PgLink admin(maintenanceUri());
    // Test programs run side by side; one of them makes the role.
    admin.exec("DO $$ BEGIN CREATE ROLE " + login +
               " LOGIN NOINHERIT; EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL; END $$");
    admin.exec("GRANT zepra_user TO " + login);
    const UriParts p = split(maintenanceUri());
    // Roles and their memberships belong to the whole cluster, but grants on functions belong to
    // one database, hence a second connection, to DBNAME.
    zdb::libpq::PgLink db(p.head + dbname + "?" + p.query);
    db.exec("GRANT EXECUTE ON FUNCTION zdb.role_challenge(), zdb.role_parameters(text), zdb.set_role(text, text) TO " + login);
}

std::string demoDatabaseUri(long long boxes, const std::string& user) {
    // The template's name carries a digest of the scripts, so a long-lived cluster never serves a stale plant.
    const std::string scripts = std::string(suitedb::pg::tablesSql()) + suitedb::pg::routinesSql() +
                                suitedb::pg::grantsSql() + suitedb::pg::indexesSql();
    char digest[24];
    // Keeps the low 32 bits of the hash as eight hex digits, so 2000 boxes give a name of the form
    // est_tpl_2000_0012ab34.
    std::snprintf(digest, sizeof digest, "%08zx", std::hash<std::string>{}(scripts) & 0xffffffffu);
    const std::string tpl = "est_tpl_" + std::to_string(boxes) + "_" + digest;

    // Held to the end of the call, since it guards both the counter and the list of names between
    // threads.
    std::lock_guard guard(copies().lock);
    static int counter = 0;
    const std::string copy = "est_" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
    zdb::libpq::PgLink admin(maintenanceUri());
    // Test programs run side by side: one makes the template while the others wait.
    admin.exec("SELECT pg_advisory_lock(260016)");
    try {
        if (admin.query("SELECT 1 FROM pg_database WHERE datname = $1", {tpl}).empty()) {
            // The plant is loaded under a temporary name and renamed only when complete, so a load
            // that broke off never passes for a finished template. Its remains are dropped here
            // before the next try.
            const std::string building = tpl + "_partial";
            admin.exec("DROP DATABASE IF EXISTS " + quotedIdent(building) + " WITH (FORCE)");
            // As the README has it: a database of the suite's owner, who is no superuser, loaded by that owner.
            admin.exec("CREATE DATABASE " + quotedIdent(building) +
                       " OWNER zepra_owner TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C'");
            suitedb::DemoOptions o;
            o.boxes = boxes;
            suitedb::createServerDemoDatabase(uriFor(building, "zepra_owner"), o, rolePassword());
            admin.exec("ALTER DATABASE " + quotedIdent(building) + " RENAME TO " + quotedIdent(tpl));
        }
        admin.exec("CREATE DATABASE " + quotedIdent(copy) + " OWNER zepra_owner TEMPLATE " + quotedIdent(tpl));
    } catch (...) {
        // A session-level advisory lock outlives a failed statement, so it is released by hand
        // before the exception goes on.
        admin.exec("SELECT pg_advisory_unlock(260016)");
        throw;
    }
    admin.exec("SELECT pg_advisory_unlock(260016)");
    // Recorded only once the copy exists. The template is not listed, so it stays for later
    // processes.
    copies().names.push_back(copy);
    return uriFor(copy, user);
}

} // namespace pgtest
