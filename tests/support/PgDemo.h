#pragma once
// Test support: demo suite databases on the throwaway PostgreSQL cluster named by EST_PG_URI
// (scripts/pg-test-cluster.sh; the README's test command starts one).

#include <string>

namespace pgtest {

// Whether EST_PG_URI names a cluster; tests that need one skip themselves otherwise.
bool available();
// EST_PG_URI: the maintenance database, as the cluster's administrator.
std::string maintenanceUri();
// The same cluster's database DBNAME as USER (connections over the Unix socket need no password).
std::string uriFor(const std::string& dbname, const std::string& user);
// The URI of a fresh database holding the demo plant of BOXES boxes (seed 1, today 30/06/2025), as USER.
// The plant is loaded once per size into a template database and copied for every call; the copies
// are dropped when the process ends.
std::string demoDatabaseUri(long long boxes = 2000, const std::string& user = "zepra_demo");
// The role password the demo databases were made with (the build's suitedb.conf).
std::string rolePassword();
// What zdb.set_role takes for PASSWORD once the session's zdb.role_challenge() gave CHALLENGE and
// zdb.role_parameters() gave PARAMETERS ("pbkdf2-sha256$ITERATIONS$SALT"): sha256(challenge || key), the key
// PBKDF2-HMAC-SHA-256 of the password (sha256(password) for ""), lower-case hex. Written here apart from the
// engine's, so that the server's check and the engine's answer are each tested against a second hand.
std::string roleAnswer(const std::string& challenge, const std::string& parameters, const std::string& password);
// The statement that asks a suite server for the application role's PARAMETERS.
inline constexpr const char* kRoleParametersSql = "SELECT zdb.role_parameters('ZEPRA_USER')";
// Adds LOGIN as a plant user the way the README has a DBA add one: a NOINHERIT login role (kept if the
// cluster has it already) that is a member of zepra_user and may take it in database DBNAME.
void addPlantUser(const std::string& dbname, const std::string& login);
// The name of the database a URI of this cluster names.
std::string databaseOf(const std::string& uri);

} // namespace pgtest
