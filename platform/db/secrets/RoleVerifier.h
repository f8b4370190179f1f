#pragma once
// What a suite database keeps of the application role's password: a salted, slow verifier,
// "pbkdf2-sha256$ITERATIONS$SALT$KEY" (salt and key in lower-case hex), so that a copied verifier is no
// dictionary's easy prey. A client that answers a server's challenge derives the same KEY from the password
// with the verifier's parameters ("pbkdf2-sha256$ITERATIONS$SALT"), which the server gives without the key.
// Databases made before keep a bare SHA-256 hex digest of the password, which still serves.

#include <QByteArray>
#include <QString>

namespace zdb::secrets {

// The cost of a new verifier: PBKDF2-HMAC-SHA-256 rounds. Each verifier carries its own, so raising it here
// leaves older ones working.
inline constexpr int kRoleVerifierIterations = 100000;

// A new verifier of PASSWORD, with a fresh random salt.
QString makeRoleVerifier(const QByteArray& password, int iterations = kRoleVerifierIterations);

// The verifier's parameters, what a client needs to derive its key ("" for a bare digest or a text that is
// no verifier).
QString roleVerifierParameters(const QString& stored);

// The key PASSWORD gives under PARAMETERS (a verifier's parameters, or a whole verifier), in lower-case hex;
// for "" the bare SHA-256 digest. Empty for parameters that cannot be read. Derived once per process for the
// same password and parameters.
QByteArray roleKey(const QByteArray& password, const QString& parameters);

// Whether PASSWORD is the one STORED (a verifier or a bare digest) was made of. Compared in constant time.
bool roleVerifierMatches(const QByteArray& password, const QString& stored);

} // namespace zdb::secrets
