// The application role's verifier: salted and slow, the same password giving a verifier of its own each time,
// still matched by the password alone; the bare digests older databases keep still serve.
#include "secrets/RoleVerifier.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>

using namespace zdb::secrets;

namespace {

TEST(RoleVerifier, ANewOneIsSaltedAndMatchesItsPasswordOnly) {
    const QByteArray password = "Sénha com espaço; e 'aspas'";
    const QString a = makeRoleVerifier(password, 1000);
    const QString b = makeRoleVerifier(password, 1000);
    EXPECT_TRUE(a.startsWith(QLatin1String("pbkdf2-sha256$1000$"))) << a.toStdString();
    EXPECT_NE(a, b) << "two verifiers of one password share their salt";
    EXPECT_FALSE(a.contains(QString::fromLatin1(QCryptographicHash::hash(password, QCryptographicHash::Sha256).toHex())));
    for (const QString& v : {a, b}) {
        EXPECT_TRUE(roleVerifierMatches(password, v));
        for (const QByteArray& wrong : {password + "X", password.left(password.size() - 1), QByteArray()})
            EXPECT_FALSE(roleVerifierMatches(wrong, v)) << wrong.toStdString();
    }
    // what a client is given of it derives the very key it keeps
    EXPECT_TRUE(a.endsWith(u'$' + QString::fromLatin1(roleKey(password, roleVerifierParameters(a)))));
    EXPECT_EQ(makeRoleVerifier(password).section(u'$', 1, 1).toInt(), kRoleVerifierIterations);
}

// Verifiers written by hand, the known PBKDF2-HMAC-SHA-256 vector among them (password "password", salt
// "salt", one round), and texts that are no verifier.
TEST(RoleVerifier, WhatIsStoredIsReadAsWritten) {
    const QString known = "pbkdf2-sha256$1$73616c74$120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b";
    const QString bare = QString::fromLatin1(QCryptographicHash::hash("password", QCryptographicHash::Sha256).toHex());
    const struct {
        QString stored;
        bool matches;      // by "password"
        QString parameters; // what a client is given
    } cases[] = {
        {known, true, "pbkdf2-sha256$1$73616c74"},
        {known.toUpper().replace("PBKDF2-SHA256", "pbkdf2-sha256"), true, "pbkdf2-sha256$1$73616c74"},
        {QString(known).replace("$1$", "$2$"), false, "pbkdf2-sha256$2$73616c74"},
        {bare, true, ""},
        {bare.toUpper(), true, ""},
        {"pbkdf2-sha256$0$73616c74$120fb6cf", false, ""},
        {"pbkdf2-sha256$1$zz$120fb6cf", false, ""},
        {"pbkdf2-sha256$1$73616c74$120fb6cf", false, "pbkdf2-sha256$1$73616c74"},
        {"md5$1$73616c74$120fb6cf", false, ""},
        {"", false, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(roleVerifierMatches("password", c.stored), c.matches) << c.stored.toStdString();
        EXPECT_EQ(roleVerifierParameters(c.stored), c.parameters) << c.stored.toStdString();
    }
    EXPECT_TRUE(roleKey("password", "md5$1$73616c74").isEmpty());
}

} // namespace
