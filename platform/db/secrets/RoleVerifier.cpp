/*
 * Makes and checks password verifiers with PBKDF2, treating stored text that does not parse as one
 * as a bare SHA-256 digest. The slow derivation goes through derive(), which keeps its results in
 * a process-wide map under a mutex. A failed derivation comes back as an empty key, which
 * makeRoleVerifier turns into an exception and roleVerifierMatches into a mismatch.
 */
#include "secrets/RoleVerifier.h"

#include <QCryptographicHash>
#include <QStringList>

#include <map>
#include <mutex>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <stdexcept>
#include <tuple>

namespace zdb::secrets {

namespace {

const QString kScheme = QStringLiteral("pbkdf2-sha256");
constexpr int kKeyBytes = 32;
constexpr int kSaltBytes = 16;

struct Parameters {
    int iterations = 0;
    QByteArray salt;
};

// "pbkdf2-sha256$ITERATIONS$SALT[$KEY]": nothing when the text is not of that form.
bool readParameters(const QString& text, Parameters& p, QByteArray* key = nullptr) {
    const QStringList parts = text.split(u'$');
    if ((parts.size() != 3 && parts.size() != 4) || parts[0] != kScheme) return false;
    bool ok = false;
    p.iterations = parts[1].toInt(&ok);
    if (!ok || p.iterations < 1) return false;
    p.salt = QByteArray::fromHex(parts[2].toLatin1());
    // fromHex skips characters that are not hex digits, so the bytes are written out again and
    // compared: "0g1f" or the odd-length "abc" does not come back the same and is refused.
    if (p.salt.isEmpty() || p.salt.toHex() != parts[2].toLower().toLatin1()) return false;
    // The key is not validated here, and is empty when the text has only three parts; the caller
    // checks its length.
    if (key) *key = parts.size() == 4 ? parts[3].toLower().toLatin1() : QByteArray();
    return true;
}

QByteArray derive(const QByteArray& password, const Parameters& p) {
    // A host sets the role once per connection, and a test program or a busy host opens many: the slow step
    // is taken once per password and parameters. The key is as secret as the password this process holds.
    static std::mutex lock;
    static std::map<std::tuple<QByteArray, QByteArray, int>, QByteArray> derived;
    const auto id = std::make_tuple(password, p.salt, p.iterations);
    {
        // The lock is not held during the slow derivation, so other threads are not kept waiting.
        // Two threads may then derive the same key at once, which does no harm: emplace keeps the
        // first of two equal results.
        const std::lock_guard<std::mutex> guard(lock);
        if (const auto it = derived.find(id); it != derived.end()) return it->second;
    }
    unsigned char key[kKeyBytes];
    if (PKCS5_PBKDF2_HMAC(password.constData(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char*>(p.salt.constData()), static_cast<int>(p.salt.size()),
                          p.iterations, EVP_sha256(), kKeyBytes, key) != 1)
        return {};
    const QByteArray hex = QByteArray(reinterpret_cast<const char*>(key), kKeyBytes).toHex();
    // Wipes the raw key from the stack with a call that the compiler does not drop, as it may a
    // plain memset.
    OPENSSL_cleanse(key, sizeof key);
    const std::lock_guard<std::mutex> guard(lock);
    derived.emplace(id, hex);
    return hex;
}

} // namespace

QString makeRoleVerifier(const QByteArray& password, int iterations) {
    Parameters p;
    p.iterations = iterations;
    p.salt.resize(kSaltBytes);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(p.salt.data()), kSaltBytes) != 1)
        throw std::runtime_error("no random salt for the role's verifier (the system's random source failed)");
    const QByteArray key = derive(password, p);
    if (key.isEmpty()) throw std::runtime_error("the role's verifier could not be derived");
    return QStringLiteral("%1$%2$%3$%4")
        .arg(kScheme)
        .arg(iterations)
        .arg(QString::fromLatin1(p.salt.toHex()), QString::fromLatin1(key));
}

QString roleVerifierParameters(const QString& stored) {
    Parameters p;
    if (!readParameters(stored, p)) return {};
    return QStringLiteral("%1$%2$%3").arg(kScheme).arg(p.iterations).arg(QString::fromLatin1(p.salt.toHex()));
}

QByteArray roleKey(const QByteArray& password, const QString& parameters) {
    if (parameters.isEmpty()) return QCryptographicHash::hash(password, QCryptographicHash::Sha256).toHex();
    Parameters p;
    if (!readParameters(parameters, p)) return {};
    return derive(password, p);
}

bool roleVerifierMatches(const QByteArray& password, const QString& stored) {
    QByteArray want;
    QByteArray given;
    Parameters p;
    if (readParameters(stored, p, &want)) {
        // 32 key bytes make 64 hex digits. Parameters without a key leave this empty and are
        // refused before any derivation.
        if (want.size() != kKeyBytes * 2) return false;
        given = derive(password, p);
    } else {
        want = stored.toLower().toLatin1();
        given = roleKey(password, QString());
    }
    // Sizes are compared first because CRYPTO_memcmp reads the same number of bytes from both
    // sides.
    return given.size() == want.size() && CRYPTO_memcmp(given.constData(), want.constData(), given.size()) == 0;
}

} // namespace zdb::secrets
